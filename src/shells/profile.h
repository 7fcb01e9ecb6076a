// The shell profile record. Reading/writing rules, the list rules, detection and the
// merge live beside it in this folder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tevra::shells {

enum class ProfileSource { Detected, Custom };

struct Profile {
    std::string id;
    std::string name;
    std::string icon = "terminal";
    std::string command;
    std::vector<std::string> args;
    std::optional<std::string> cwd;
    std::map<std::string, std::string> env;  // sorted by name (byte order)
    bool hidden = false;
    ProfileSource source = ProfileSource::Custom;

    bool operator==(const Profile&) const = default;
};

}  // namespace tevra::shells
