/*
 * Turns a launch's arguments and folder into one line of JSON and reads such a line back,
 * tolerating entries of the wrong type.
 */
#include "platform/handoff_message.h"

#include <nlohmann/json.hpp>

#include "support/bounded_json.h"

namespace tevra::platform {

std::string handoff_line(const std::vector<std::string>& argv, const std::string& cwd) {
    const nlohmann::json msg{{"argv", argv}, {"cwd", cwd}};
    // Indent -1 puts no line breaks in the JSON, and a line feed inside an argument is escaped, so
    // the only raw one ends the message.
    return msg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<HandoffMessage> read_handoff_line(const std::string& line) {
    const auto msg = bounded_json::parse<nlohmann::json>(line).value;
    if (msg.is_discarded() || !msg.is_object() || !msg.contains("argv") || !msg["argv"].is_array()) return std::nullopt;
    HandoffMessage out;
    for (const auto& a : msg["argv"])
        if (a.is_string()) out.argv.push_back(a.get<std::string>());
    if (msg.contains("cwd") && msg["cwd"].is_string()) out.cwd = msg["cwd"].get<std::string>();
    return out;
}

}  // namespace tevra::platform
