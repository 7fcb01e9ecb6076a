// The two naming conventions, and reading the host's environment at the moment of use.
#include "shells/conventions.h"

#include <cstdlib>

#include "platform/environment.h"
#include "support/utf8.h"

namespace tevra::shells {

Conventions Conventions::posix() { return Conventions{}; }

Conventions Conventions::windows() {
    Conventions c;
    c.is_windows = true;
    c.path_separator = ';';
    c.dir_separator = '\\';
    c.quoted_path_entries = true;
    c.exe_candidate = true;
    c.require_executable = false;
    c.case_insensitive_names = true;
    c.home_variable = "USERPROFILE";
    return c;
}

const Conventions& Conventions::native() {
#ifdef _WIN32
    static const Conventions c = windows();
#else
    static const Conventions c = posix();
#endif
    return c;
}

bool Conventions::is_rooted(std::string_view path) const {
    if (!path.empty() && is_dir_separator(path[0])) return true;
    if (!is_windows) return false;
    // A drive letter: "C:" (with or without a separator after it).
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string Conventions::join(std::string_view folder, std::string_view name) const {
    std::string out(folder);
    if (!out.empty() && !is_dir_separator(out.back())) out.push_back(dir_separator);
    out.append(name);
    return out;
}

std::string Conventions::env_key(std::string_view name) const {
    std::string key(name);
    // A name that is not valid Unicode is its own key.
    if (!case_insensitive_names || !utf8::is_valid(name)) return key;
    for (char& ch : key) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return key;
}

EnvPairs host_environment() { return platform::process_environment(); }

EnvLookup host_env(const Conventions& conv) {
    if (!conv.case_insensitive_names) {
        return [](std::string_view name) -> std::optional<std::string> {
            // getenv would match only the part before a NUL, or the start of a value
            // after '=': such names name no variable here.
            if (name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos) return std::nullopt;
            const std::string n(name);
            const char* v = std::getenv(n.c_str());
            if (v == nullptr || !utf8::is_valid(v)) return std::nullopt;
            return std::string(v);
        };
    }
    return [conv](std::string_view name) { return env_from(host_environment(), conv)(name); };
}

EnvLookup env_from(EnvPairs pairs, const Conventions& conv) {
    return [pairs = std::move(pairs), conv](std::string_view name) -> std::optional<std::string> {
        const std::string key = conv.env_key(name);
        std::optional<std::string> found;
        for (const auto& [n, v] : pairs) {
            if (conv.env_key(n) == key) found = v;
        }
        if (found && !utf8::is_valid(*found)) return std::nullopt;
        return found;
    };
}

}  // namespace tevra::shells
