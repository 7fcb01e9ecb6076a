// Reading the named arguments of one call. The first problem found becomes the call's
// rejection text; the command does not run then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatcher.h"

namespace tevra::bridge {

class ArgReader {
public:
    // args should be an object; anything else rejects every read.
    ArgReader(std::string_view command, const Json& args);

    std::string text(std::string_view key);
    // Bytes carried in a string, one character U+0000 to U+00FF for each byte (JSON has no
    // byte strings); any other character rejects the call.
    std::string bytes(std::string_view key);
    std::optional<std::string> text_or_null(std::string_view key);  // absent counts as null
    bool boolean(std::string_view key);
    std::uint16_t u16(std::string_view key);
    std::vector<std::string> texts(std::string_view key);
    std::optional<std::vector<std::string>> texts_or_null(std::string_view key);  // absent counts as null
    const Json& any(std::string_view key);          // present; null allowed
    const Json& value(std::string_view key);        // present and not null
    std::optional<std::string> one_of(std::string_view key, const std::vector<std::string>& names);
    // The whole argument value, for commands whose options are read leniently.
    const Json& args() const { return args_; }

    void reject(std::string_view key, const std::string& reason);
    bool failed() const { return error_.has_value(); }
    const std::optional<std::string>& error() const { return error_; }

private:
    const Json* find(std::string_view key, bool null_ok);
    void invalid(std::string_view key, const std::string& reason);
    std::vector<std::string> texts_of(std::string_view key, const Json& v);

    std::string command_;
    const Json& args_;
    std::optional<std::string> error_;
};

// How a JSON value is described in a type complaint ("integer `-1`", "string \"x\"").
std::string describe(const Json& v);

}  // namespace tevra::bridge
