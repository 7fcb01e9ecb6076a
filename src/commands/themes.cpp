// The theme file store; see themes.h.
#include "commands/themes.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/files.h"
#include "support/json_reader.h"

namespace tevra::commands {

namespace {

// Two saves of one id would otherwise write the same ".json.tmp" at once and could
// rename a mix of both into place.
std::mutex& theme_save_mutex() {
    static std::mutex m;
    // Created on first use, which C++ makes safe between threads. One mutex serves all ids, so
    // saves of different themes also wait for each other.
    return m;
}

// Looks only at the text after the last dot, with regard to case: "dark.json" passes, while
// "dark.JSON", a bare ".json" and a leftover "dark.json.tmp" do not.
bool has_json_extension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot != std::string::npos && dot != 0 && name.compare(dot + 1, std::string::npos, "json") == 0;
}

}  // namespace

// Without dots or slashes an id such as "../x" is refused, so callers can append ".json" and join
// it to the folder. Capitals are refused too.
bool is_valid_theme_id(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

Result<nlohmann::json> read_theme_file(const std::filesystem::path& path) {
    // A file over the limit is refused before a byte is read, a FIFO or a device (the user
    // may pick any file) without waiting: a worker is never held by one.
    const auto content = platform::files::read_regular(path, kThemeFileLimit);
    if (content.too_large) return HostError::config("arquivo grande demais para ser um tema");
    if (!content.ok()) return HostError::io(content.failure_text());

    return parse_theme_text(content.data);
}

// A loop, because a file may start with several marks in a row. Only the view moves; the text is
// not copied.
Result<nlohmann::json> parse_theme_text(std::string_view text) {
    while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto node = json_reader::parse(text);
    if (!node) return node.error();
    return json_reader::to_json(*node);
}

nlohmann::json themes_list(const std::filesystem::path& themes_dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw on a file system error: a folder that is missing or cannot
    // be opened gives an empty list, and an error midway ends the walk with the names found so
    // far.
    for (std::filesystem::directory_iterator it(themes_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (has_json_extension(name)) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting makes the answer the same from call to call.
    std::sort(names.begin(), names.end());
    nlohmann::json out = nlohmann::json::array();
    for (const auto& name : names) {
        auto theme = read_theme_file(themes_dir / name);
        // A theme that cannot be read or parsed is left out, so one broken file does not hide the
        // others.
        if (theme) out.push_back(std::move(theme).value());
    }
    return out;
}

Result<nlohmann::json> themes_save(const std::filesystem::path& themes_dir, const nlohmann::json& theme) {
    const auto id = theme.is_object() ? theme.find("id") : theme.end();
    if (!theme.is_object() || id == theme.end() || !id->is_string() || !is_valid_theme_id(id->get<std::string>()))
        return HostError::config("tema sem id válido (use a-z, 0-9 e -)");
    const std::string name = id->get<std::string>() + ".json";

    std::string text;
    try {
        // nlohmann::json keeps members in byte order of name at every level.
        text = theme.dump(2, ' ', false, nlohmann::json::error_handler_t::strict) + "\n";
    } catch (const nlohmann::json::exception& e) {
        return HostError::config(e.what());
    }

    std::lock_guard lock(theme_save_mutex());
    if (auto made = platform::files::create_private_folders(themes_dir); !made) return made.error();
    if (auto saved = platform::files::replace_atomically(themes_dir / name, themes_dir / (name + ".tmp"), text); !saved)
        return saved.error();
    return nlohmann::json(nullptr);
}

Result<nlohmann::json> themes_delete(const std::filesystem::path& themes_dir, const std::string& id) {
    if (!is_valid_theme_id(id)) return HostError::config("id de tema inválido");
    const auto path = themes_dir / (id + ".json");
    if (auto removed = platform::files::remove_if_present(path); !removed) return removed.error();
    return nlohmann::json(nullptr);
}

}  // namespace tevra::commands
