// Argument reading with the bridge-level rejection texts.
#include "bridge/args.h"

#include <cmath>

#include <fmt/format.h>

#include "support/utf8.h"

namespace tevra::bridge {

namespace {
// Gives any() and value() something lasting to refer to after a failed read. Being static, it
// outlives the reader.
const Json& null_json() {
    static const Json n;
    return n;
}
}  // namespace

std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        // The parser stores non-negative integers as unsigned and negative ones as signed; both
        // read as integer here.
        case Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
        case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
        // By default dump() throws on invalid UTF-8. The replace handler substitutes the bad
        // bytes, so building a complaint cannot fail on them.
        case Json::value_t::string: return "string " + v.dump(-1, ' ', false, Json::error_handler_t::replace);
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "value";
    }
}

// Keeps a reference to args, which must outlive the reader and the references that any() and
// value() return.
ArgReader::ArgReader(std::string_view command, const Json& args) : command_(command), args_(args) {
    // Recorded at once, so the later reads stop at their error check and do not look up keys in a
    // non-object.
    if (!args_.is_object()) error_ = "invalid args for command `" + command_ + "`: expected an object";
}

void ArgReader::reject(std::string_view key, const std::string& reason) { invalid(key, reason); }

void ArgReader::invalid(std::string_view key, const std::string& reason) {
    // Keeps the first error and ignores later ones, so the order in which a command reads its
    // arguments decides which problem is reported.
    if (!error_) error_ = "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

// Shared entry for the readers that require their key. It returns null once an error is recorded,
// whether earlier or by this lookup, and the caller then returns its placeholder value.
const Json* ArgReader::find(std::string_view key, bool null_ok) {
    if (error_) return nullptr;
    auto it = args_.find(key);
    if (it == args_.end()) {
        error_ = "command " + command_ + " missing required key " + std::string(key);
        return nullptr;
    }
    if (it->is_null() && !null_ok) {
        invalid(key, "invalid type: null, expected a value");
        return nullptr;
    }
    // Points into the caller's JSON; nothing is copied.
    return &*it;
}

std::string ArgReader::text(std::string_view key) {
    const Json* v = find(key, false);
    if (!v) return {};
    if (!v->is_string()) {
        invalid(key, "invalid type: " + describe(*v) + ", expected a string");
        return {};
    }
    return v->get<std::string>();
}

std::string ArgReader::bytes(std::string_view key) {
    const std::string utf8_text = text(key);
    std::string out;
    out.reserve(utf8_text.size());
    for (char32_t c : utf8::to_u32(utf8_text)) {
        if (c > 0xFF) {
            invalid(key, fmt::format("invalid value: character U+{:04X}, expected bytes (characters U+0000 to U+00FF)",
                                     static_cast<std::uint32_t>(c)));
            return {};
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::optional<std::string> ArgReader::text_or_null(std::string_view key) {
    // Does its own lookup because find() would treat an absent key as an error. The check must
    // come first, since args may not be an object.
    if (error_) return std::nullopt;
    auto it = args_.find(key);
    if (it == args_.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) {
        invalid(key, "invalid type: " + describe(*it) + ", expected a string or null");
        return std::nullopt;
    }
    return it->get<std::string>();
}

bool ArgReader::boolean(std::string_view key) {
    const Json* v = find(key, false);
    if (!v) return false;
    if (!v->is_boolean()) {
        invalid(key, "invalid type: " + describe(*v) + ", expected a boolean");
        return false;
    }
    return v->get<bool>();
}

std::uint16_t ArgReader::u16(std::string_view key) {
    const Json* v = find(key, false);
    if (!v) return 0;
    // A float such as 80.0 fails this test and gets the type complaint below, while an integer
    // outside the range gets the value complaint.
    if (v->is_number_integer()) {  // signed or unsigned
        // Each storage form is compared in its own type: 65536 fails the unsigned test and -1 the
        // signed one, while 0 and 65535 pass.
        bool in_range = v->is_number_unsigned() ? v->get<std::uint64_t>() <= 65535
                                                : v->get<std::int64_t>() >= 0 && v->get<std::int64_t>() <= 65535;
        // The range is already checked, so the narrowing loses nothing.
        if (in_range) return static_cast<std::uint16_t>(v->get<std::int64_t>());
        invalid(key, "invalid value: " + describe(*v) + ", expected u16");
        return 0;
    }
    invalid(key, "invalid type: " + describe(*v) + ", expected u16");
    return 0;
}

std::vector<std::string> ArgReader::texts(std::string_view key) {
    const Json* v = find(key, false);
    if (!v) return {};
    return texts_of(key, *v);
}

std::optional<std::vector<std::string>> ArgReader::texts_or_null(std::string_view key) {
    if (error_) return std::nullopt;
    auto it = args_.find(key);
    if (it == args_.end() || it->is_null()) return std::nullopt;
    auto out = texts_of(key, *it);
    if (error_) return std::nullopt;
    return out;
}

std::vector<std::string> ArgReader::texts_of(std::string_view key, const Json& v) {
    if (!v.is_array()) {
        invalid(key, "invalid type: " + describe(v) + ", expected a sequence");
        return {};
    }
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        if (!item.is_string()) {
            invalid(key, "invalid type: " + describe(item) + ", expected a string");
            return {};
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

const Json& ArgReader::any(std::string_view key) {
    // Differs from value() in this flag alone: an explicit null is accepted, but an absent key is
    // still an error. A returned null can therefore also mean a failed read, which failed() tells
    // apart.
    const Json* v = find(key, true);
    return v ? *v : null_json();
}

const Json& ArgReader::value(std::string_view key) {
    const Json* v = find(key, false);
    return v ? *v : null_json();
}

std::optional<std::string> ArgReader::one_of(std::string_view key, const std::vector<std::string>& names) {
    const Json* v = find(key, false);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        invalid(key, "invalid type: " + describe(*v) + ", expected a string");
        return std::nullopt;
    }
    auto s = v->get<std::string>();
    // The match is exact, including case.
    for (const auto& n : names)
        if (n == s) return s;
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "or", the earlier ones with commas. Two names take "or" at
        // i = 1, since 1 + 1 equals the size; three names read as a, b or c.
        if (i) expected += i + 1 == names.size() ? " or " : ", ";
        expected += "`" + names[i] + "`";
    }
    invalid(key, "unknown variant `" + s + "`, expected " + expected);
    return std::nullopt;
}

}  // namespace tevra::bridge
