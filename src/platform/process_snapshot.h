// A snapshot of every process of the system: executable name, id and parent id. Used to
// tell whether a shell has a program running below it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevra::platform {

struct ProcessEntry {
    std::string name;  // the executable's file name as the system reports it
    std::uint32_t pid = 0;
    std::uint32_t parent_pid = 0;
};

// Empty when the snapshot cannot be taken.
std::vector<ProcessEntry> process_snapshot();

}  // namespace tevra::platform
