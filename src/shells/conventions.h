// Conventions: the few rules that differ between the Windows and the POSIX way of
// naming things (search path list, executable candidates, variable-name case, the
// user folder variable). Rules shared by both take one of these values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tevra::shells {

struct Conventions {
    bool is_windows = false;
    char path_separator = ':';            // between search path entries
    char dir_separator = '/';             // used to join a folder and a name
    bool quoted_path_entries = false;     // '"' toggles quoting inside the search path
    bool exe_candidate = false;           // try "name.exe" before "name"
    bool require_executable = true;       // a candidate must carry execute permission
    bool case_insensitive_names = false;  // variable names compare without regard to case
    std::string_view home_variable = "HOME";

    static Conventions posix();
    static Conventions windows();
    // The conventions of the system this host was built for.
    static const Conventions& native();

    bool is_dir_separator(char c) const { return c == '/' || (is_windows && c == '\\'); }
    // Rooted: needs no current folder in front of it ("/x"; "C:\x", "\\server\x").
    bool is_rooted(std::string_view path) const;
    // folder + separator + name; an empty folder gives the name alone, and a folder that
    // already ends in a separator gets no second one.
    std::string join(std::string_view folder, std::string_view name) const;
    // The comparison key of a variable name: upper case where names ignore case.
    std::string env_key(std::string_view name) const;
};

// Reads one environment variable: its value when set and valid UTF-8, nothing otherwise.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Environment variables as (name, value) pairs in the order they were given.
using EnvPairs = std::vector<std::pair<std::string, std::string>>;

// The host process's environment as it is now (every call reads it again).
EnvPairs host_environment();

// A lookup into the host process's environment, read at the moment of each call.
EnvLookup host_env(const Conventions& conv = Conventions::native());

// A lookup into fixed pairs (names compared as `conv` says; the last pair wins).
EnvLookup env_from(EnvPairs pairs, const Conventions& conv);


}  // namespace tevra::shells
