// Layering of a child's environment: host, registry system and user variables,
// terminal variables, profile pairs.
#include "shells/environment.h"

#include "shells/expand.h"
#include "support/utf8.h"

namespace tevra::shells {

// Builds a child's environment by writing layers into one EnvironmentMap, where a later set
// replaces both the value and the spelling of an earlier one. base_environment writes the host
// pairs and then the registry variables; child_environment adds the terminal variables and the
// profile pairs on top. References in registry and profile values are expanded against the host
// pairs, not against the map being filled, so they do not see values from earlier layers.
void EnvironmentMap::set(std::string_view name, std::string_view value) {
    entries_[conv_.env_key(name)] = {std::string(name), std::string(value)};
}

std::optional<std::string> EnvironmentMap::get(std::string_view name) const {
    const auto it = entries_.find(conv_.env_key(name));
    if (it == entries_.end()) return std::nullopt;
    return it->second.second;
}

std::vector<std::pair<std::string, std::string>> EnvironmentMap::entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) out.push_back(entry);
    return out;
}

std::vector<std::string> EnvironmentMap::block() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    // Uses the stored spelling, not the key. Under Windows conventions, setting "Path" to a and
    // then "PATH" to b leaves the single text "PATH=b".
    for (const auto& [key, entry] : entries_) out.push_back(entry.first + "=" + entry.second);
    return out;
}

namespace {

// Registry value names ignore case whatever conventions the map uses, so this comparison does not
// go through env_key.
bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// The text of a registry value as a variable value, or nothing for types that do not
// hold one. Text ends at the first NUL; REG_EXPAND_SZ is expanded against the host.
std::optional<std::string> variable_text(const platform::RegistryValue& v, const EnvLookup& host) {
    using T = platform::RegistryValueType;
    if (v.type == T::Other) return std::nullopt;
    std::u16string_view data(v.data);
    // Without a NUL, find gives npos and substr keeps the whole text.
    data = data.substr(0, data.find(u'\0'));
    auto text = utf8::from_utf16(data);
    if (v.type == T::ExpandString) text = expand_env_vars(text, host);
    return text;
}

}  // namespace

EnvironmentMap base_environment(const EnvPairs& host, const platform::Registry* registry, const Conventions& conv) {
    EnvironmentMap map(conv);
    for (const auto& [name, value] : host) map.set(name, value);
    if (registry == nullptr) return map;

    const auto host_lookup = env_from(host, conv);
    using platform::RegistryHive;
    // A key that cannot be read yields no values, and the layers already in the map stay as they
    // are.
    if (auto values = registry->values(RegistryHive::LocalMachine, kSystemEnvironmentKey)) {
        for (const auto& v : *values) {
            // The signed-in user's name is the host's own, never the machine's.
            if (same_name_ignoring_case(v.name, "USERNAME")) continue;
            // Replaces the host's value, so a system PATH also drops folders that were added to
            // PATH only in the host process.
            if (auto text = variable_text(v, host_lookup)) map.set(v.name, *text);
        }
    }
    if (auto values = registry->values(RegistryHive::CurrentUser, kUserEnvironmentKey)) {
        for (const auto& v : *values) {
            auto text = variable_text(v, host_lookup);
            if (!text) continue;
            // As at a fresh logon: system PATH first, then the user's.
            if (same_name_ignoring_case(v.name, "PATH")) {
                // With system PATH "C:\Windows" and user PATH "C:\Tools" the result is
                // "C:\Windows;C:\Tools". If the system key supplied no PATH, the user's is
                // appended to the host's.
                if (auto existing = map.get("PATH")) text = *existing + ";" + *text;
            }
            map.set(v.name, *text);
        }
    }
    return map;
}

EnvironmentMap child_environment(const std::map<std::string, std::string>& profile_env, const EnvPairs& host,
                                 const platform::Registry* registry, const Conventions& conv) {
    auto map = base_environment(host, registry, conv);
    // Set after the base so that inherited values do not win, and before the profile pairs so that
    // a profile still can.
    map.set("TERM", "xterm-256color");
    map.set("COLORTERM", "truecolor");
    const auto host_lookup = env_from(host, conv);
    // A profile's "%PATH%;C:\X" therefore starts from the host's PATH, not from the one merged
    // with the registry.
    for (const auto& [name, value] : profile_env) map.set(name, expand_env_vars(value, host_lookup));
    return map;
}

EnvironmentMap child_environment(const std::map<std::string, std::string>& profile_env) {
    const auto& conv = Conventions::native();
    return child_environment(profile_env, host_environment(), platform::system_registry(), conv);
}

}  // namespace tevra::shells
