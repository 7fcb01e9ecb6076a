// The settings document: strict reading, writing in the prescribed order,
// normalization, and the settings file; see settings.h.
#include "commands/settings.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <set>

#include "platform/files.h"
#include "shells/detect.h"
#include "shells/profile_json.h"
#include "shells/profile_list.h"
#include "support/json_reader.h"

namespace tevra::commands {

namespace jr = json_reader;

// Reads, writes and normalizes the settings document. File text and already parsed JSON both
// become jr::Node trees and meet in settings_from_node, which checks the members the host owns and
// keeps the others unread in extra; the first error ends the read. settings_to_json puts both
// kinds back in a fixed order. load_settings falls back to detected shell profiles when the file
// is missing or unusable. save_settings writes what it is given, so normalize_settings has to come
// first.
Settings default_settings() { return Settings{}; }

namespace {

// Places the error at the end of the value, whereas duplicate uses the end of the key.
HostError invalid_type(const jr::Node& n, const char* expected) {
    return HostError::config(jr::located("invalid type: " + n.describe() + ", expected " + expected, n.end));
}

HostError duplicate(const jr::Member& m) {
    return HostError::config(jr::located("duplicate field `" + m.key + "`", m.key_end));
}

// Sets out only on success. A number held as a float is a wrong type, while -1 or 4294967296 is an
// integer outside the range and gets the invalid value error. Signed and unsigned storage are both
// accepted, each with its own range check.
std::optional<HostError> read_version(const jr::Node& v, std::uint32_t& out) {
    if (v.kind != jr::Kind::Number || v.scalar.is_number_float()) return invalid_type(v, "u32");
    if (v.scalar.is_number_unsigned()) {
        const auto u = v.scalar.get<std::uint64_t>();
        if (u <= std::numeric_limits<std::uint32_t>::max()) {
            out = static_cast<std::uint32_t>(u);
            return std::nullopt;
        }
    } else if (const auto i = v.scalar.get<std::int64_t>(); i >= 0 && i <= std::numeric_limits<std::uint32_t>::max()) {
        out = static_cast<std::uint32_t>(i);
        return std::nullopt;
    }
    return HostError::config(jr::located("invalid value: " + v.describe() + ", expected u32", v.end));
}

std::optional<HostError> read_general(const jr::Node& v, GeneralSettings& out) {
    if (v.kind != jr::Kind::Object) return invalid_type(v, "struct GeneralSettings");
    std::set<std::string> seen;
    for (const jr::Member& m : v.members) {
        if (m.key == "defaultProfile" || m.key == "confirmCloseRunning") {
            // Only the two host-owned names are checked for repeats; any other repeated name
            // overwrites its earlier value in extra, so the last one wins.
            if (!seen.insert(m.key).second) return duplicate(m);
            if (m.key == "defaultProfile") {
                if (m.value.kind != jr::Kind::String) return invalid_type(m.value, "a string");
                out.default_profile = m.value.scalar.get<std::string>();
            } else {
                if (m.value.kind != jr::Kind::Boolean) return invalid_type(m.value, "a boolean");
                out.confirm_close_running = m.value.scalar.get<bool>();
            }
        } else {
            out.extra[m.key] = jr::to_json(m.value);
        }
    }
    return std::nullopt;
}

Result<Settings> settings_from_node(const jr::Node& root) {
    if (root.kind != jr::Kind::Object) return invalid_type(root, "struct Settings");
    // Starts from the defaults, so members left out keep them: an empty object reads as version 1,
    // powershell as default profile, close confirmation on and no profiles.
    Settings s;
    std::set<std::string> seen;
    for (const jr::Member& m : root.members) {
        const bool host_owned = m.key == "version" || m.key == "general" || m.key == "profiles";
        if (!host_owned) {
            s.extra[m.key] = jr::to_json(m.value);
            continue;
        }
        if (!seen.insert(m.key).second) return duplicate(m);
        if (m.key == "version") {
            // read_version and read_general return an error or nothing, so a value here means
            // failure.
            if (auto e = read_version(m.value, s.version)) return *e;
        } else if (m.key == "general") {
            if (auto e = read_general(m.value, s.general)) return *e;
        } else {
            if (m.value.kind != jr::Kind::Array) return invalid_type(m.value, "a sequence");
            for (const jr::Node& item : m.value.items) {
                auto p = shells::profile_from_node(item);
                // One bad profile refuses the whole document; none is skipped.
                if (!p) return p.error();
                s.profiles.push_back(std::move(p).value());
            }
        }
    }
    return s;
}

// Object members in byte order of name at every level (nlohmann::json's own order).
nlohmann::ordered_json ordered(const nlohmann::json& v) {
    if (v.is_object()) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (const auto& [k, x] : v.items()) o[k] = ordered(x);
        return o;
    }
    if (v.is_array()) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& x : v) a.push_back(ordered(x));
        return a;
    }
    return nlohmann::ordered_json(v);
}

}  // namespace

Result<Settings> read_settings_document(std::string_view text) {
    auto root = jr::parse(text);
    if (!root) return root.error();
    return settings_from_node(*root);
}

Result<Settings> settings_from_json(const nlohmann::ordered_json& value) {
    // The same nesting limit as for the file, which also bounds the conversion's recursion.
    if (jr::deeper_than(value)) return HostError::config("recursion limit exceeded");
    return settings_from_node(jr::from_json(value));
}

nlohmann::ordered_json settings_to_json(const Settings& s) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the order of these assignments is the member order in
    // the file, and moving one changes the written document.
    j["version"] = s.version;
    nlohmann::ordered_json general = nlohmann::ordered_json::object();
    general["defaultProfile"] = s.general.default_profile;
    general["confirmCloseRunning"] = s.general.confirm_close_running;
    if (s.general.extra.is_object()) {
        for (const auto& [k, v] : s.general.extra.items()) general[k] = ordered(v);
    }
    j["general"] = std::move(general);
    nlohmann::ordered_json profiles = nlohmann::ordered_json::array();
    for (const auto& p : s.profiles) profiles.push_back(shells::profile_to_json(p));
    j["profiles"] = std::move(profiles);
    if (s.extra.is_object()) {
        // A document from the reader never has version, general or profiles in extra, so this adds
        // members after the fixed ones and overwrites none.
        for (const auto& [k, v] : s.extra.items()) j[k] = ordered(v);
    }
    return j;
}

Result<std::string> write_settings_document(const Settings& settings) {
    try {
        // The strict handler throws on a string that is not valid UTF-8, and the catch below turns
        // that into a Config error for the caller.
        return settings_to_json(settings).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::strict) + "\n";
    } catch (const nlohmann::json::exception& e) {
        return HostError::config(e.what());
    }
}

Settings normalize_settings(Settings settings) {
    shells::apply_profile_list_rules(settings.profiles, settings.general.default_profile);
    // Only 0 is raised; a version above 1 is kept.
    if (settings.version == 0) settings.version = 1;
    return settings;
}

std::filesystem::path settings_file_path(const std::filesystem::path& config_dir) {
    return config_dir / "settings.json";
}

Status save_settings(const std::filesystem::path& config_dir, const Settings& settings) {
    // Serialize first: a document that cannot be written touches no file.
    auto text = write_settings_document(settings);
    if (!text) return text.error();
    // A file the next start would refuse to read is never written.
    if (text->size() > kSettingsFileLimit)
        return HostError::config(platform::files::too_large_text(text->size(), kSettingsFileLimit));

    if (auto made = platform::files::create_private_folders(config_dir); !made) return made;

    const auto target = settings_file_path(config_dir);
    // An existing file is replaced only when it is a valid document or a whole copy of it
    // was kept as settings.json.bak, so the user's hand edits are never lost: a file that
    // cannot be read (no permission, not a regular file) refuses the save.
    const auto existing = platform::files::read_regular(target, kSettingsFileLimit);
    const bool backup = existing.ok() ? !read_settings_document(existing.data).ok() : existing.too_large;
    if (!existing.ok() && !existing.too_large && existing.error != ENOENT)
        return HostError::io(existing.failure_text());
    if (backup) {
        auto bak = target;
        bak += ".bak";
        auto bak_tmp = bak;
        bak_tmp += ".tmp";
        if (auto copied = platform::files::copy_atomically(target, bak, bak_tmp); !copied) return copied;
    }

    auto tmp = target;
    tmp += ".tmp";
    return platform::files::replace_atomically(target, tmp, *text);
}

namespace {

// The defaults with the shells installed here, as a first start offers them; also what is
// used when the file cannot be read, so every tab still finds a shell.
Settings detected_defaults(const ProfileDetector& detect) {
    Settings s = default_settings();
    // An empty std::function tests false, and that is the default argument of load_settings, so
    // detect_profiles runs then.
    shells::merge_detected(s.profiles, detect ? detect() : shells::detect_profiles());
    return normalize_settings(std::move(s));
}

}  // namespace

LoadedSettings load_settings(const std::filesystem::path& config_dir, const ProfileDetector& detect) {
    const auto path = settings_file_path(config_dir);
    const auto content = platform::files::read_regular(path, kSettingsFileLimit);
    if (content.error == ENOENT) {
        // First start: offer the installed shells and write the first file.
        Settings s = detected_defaults(detect);
        (void)save_settings(config_dir, s);  // a failed first save leaves the document in memory
        return {std::move(s), std::nullopt};
    }
    // An unusable file stays as it is until the next save.
    // A file too large is kept as the backup at the next save; one that cannot be read
    // refuses it (save_settings).
    if (!content.ok())
        return {detected_defaults(detect), path.string() + ": " + content.failure_text(), !content.too_large};
    auto doc = read_settings_document(content.data);
    if (!doc) return {detected_defaults(detect), path.string() + ": " + doc.error().detail};
    return {normalize_settings(std::move(doc).value()), std::nullopt};
}

}  // namespace tevra::commands
