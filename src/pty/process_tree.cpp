// Depth-first walk over parent links in a process snapshot.
#include "pty/process_tree.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace tevra::pty {

// Decides from a process snapshot whether a non-shell runs below a given shell, using a stack of
// pids still to expand. Names on the platform's list are descended through, and the first other
// name ends the walk.
const std::vector<std::string>& shell_process_names() {
#if defined(_WIN32)
    static const std::vector<std::string> names = {
        "sh.exe",   "zsh.exe",     "cmd.exe",     "wsl.exe",        "bash.exe",       "pwsh.exe",
        "conhost.exe", "wslhost.exe", "wslrelay.exe", "powershell.exe", "openconsole.exe"};
#else
    static const std::vector<std::string> names = {"sh",   "bash", "zsh",  "fish", "dash", "ksh",
                                                   "mksh", "tcsh", "csh",  "pwsh", "nu",   "login"};
#endif
    return names;
}

bool has_program_below(std::uint32_t shell_pid, const std::vector<platform::ProcessEntry>& processes,
                       const std::vector<std::string>& shell_names) {
    std::vector<std::uint32_t> todo{shell_pid};
    // Reused pids can make parent links loop; visiting each pid once guarantees the walk ends.
    std::unordered_set<std::uint32_t> seen{shell_pid};
    while (!todo.empty()) {
        const std::uint32_t parent = todo.back();
        todo.pop_back();
        for (const auto& p : processes) {
            if (p.parent_pid != parent || p.pid == parent || seen.contains(p.pid)) continue;
            seen.insert(p.pid);
            std::string name = p.name;
            // The list is lower case and compared exactly, so "Bash.exe" must become "bash.exe"
            // first.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // With shell 100, bash 200 under it and vim 300 under that, 200 is pushed and 300
            // returns true.
            if (std::find(shell_names.begin(), shell_names.end(), name) == shell_names.end()) return true;
            todo.push_back(p.pid);
        }
    }
    return false;
}

}  // namespace tevra::pty
