// The saved session document: writing and lenient reading.
#include "app/saved_session.h"

#include <cerrno>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace tevra::app {

namespace {

using Json = nlohmann::json;

constexpr int kVersion = 1;

std::optional<std::string> text_member(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

Json optional_json(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

std::string session_text(const SavedSession& session) {
    Json tabs = Json::array();
    for (const auto& tab : session.tabs) {
        tabs.push_back({{"profileId", optional_json(tab.profile_id)},
                        {"cwd", optional_json(tab.cwd)},
                        {"title", optional_json(tab.title)},
                        {"scrollback", tab.scrollback}});
    }
    // Invalid UTF-8 in a scroll-back is replaced rather than refused: the rest is still worth keeping.
    return Json{{"version", kVersion}, {"tabs", std::move(tabs)}, {"activeIndex", session.active}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
}

SessionReading read_session_text(std::string_view text, const KnownProfile& known) {
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) return {{}, "not JSON"};
    if (!document.is_object()) return {{}, "not a JSON object"};
    auto tabs = document.find("tabs");
    if (tabs == document.end() || !tabs->is_array()) return {{}, "no list of tabs"};
    SessionReading reading;
    for (const auto& item : *tabs) {
        if (!item.is_object()) continue;
        SavedTab tab;
        tab.profile_id = text_member(item, "profileId");
        if (tab.profile_id && !known(*tab.profile_id)) tab.profile_id.reset();
        tab.cwd = text_member(item, "cwd");
        tab.title = text_member(item, "title");
        tab.scrollback = text_member(item, "scrollback").value_or("");
        reading.session.tabs.push_back(std::move(tab));
    }
    auto active = document.find("activeIndex");
    if (active != document.end() && active->is_number_unsigned() &&
        active->get<std::size_t>() < reading.session.tabs.size())
        reading.session.active = active->get<std::size_t>();
    return reading;
}

SessionReading load_session_file(const std::filesystem::path& path, const KnownProfile& known) {
    auto read = platform::files::read_regular(path, kSessionFileLimit);
    if (read.error == ENOENT) return {};
    SessionReading reading = read.ok() ? read_session_text(read.data, known) : SessionReading{{}, read.failure_text()};
    if (reading.damage) {
        std::filesystem::path backup = path;
        backup += ".bak";
        std::error_code ec;
        std::filesystem::rename(path, backup, ec);
        if (ec) *reading.damage += "; not kept as " + platform::files::path_to_utf8(backup) + ": " + ec.message();
    }
    return reading;
}

}  // namespace tevra::app
