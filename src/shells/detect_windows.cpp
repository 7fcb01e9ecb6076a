// Windows shell detection: one step per shell, each independent; a failure in one
// leaves only that shell out and is not reported.
#include "shells/detect_windows.h"

#include <future>
#include <limits>
#include <thread>

#include "shells/conventions.h"
#include "shells/expand.h"
#include "shells/slug.h"
#include "support/utf8.h"

namespace tevra::shells {

namespace {

using platform::MachineView;
using platform::RegistryHive;
using platform::RegistryValueType;

// Probes a machine through a MachineView and turns what it finds into shell profiles in a fixed
// order. detect_windows_profiles reads the system folder and the search path, then passes the
// search path to find_pwsh and find_git_bash, which each give back one executable path or nothing.
// list_wsl runs the WSL listing under a deadline and hands its raw bytes to wsl_distributions,
// which decodes and filters the names. Path joining and separator tests share one Windows
// Conventions object, so they follow Windows rules whatever system the code runs on.
const Conventions& windows_conventions() {
    static const Conventions c = Conventions::windows();
    return c;
}

std::string join(std::string_view folder, std::string_view name) { return windows_conventions().join(folder, name); }

// Folds only A to Z, so the bytes of multi-byte UTF-8 characters pass through unchanged. That is
// enough for the ASCII folder names and prefixes it is compared with.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A variable that is set, valid Unicode and not empty.
std::optional<std::string> nonempty_env(const MachineView& m, std::string_view name) {
    auto v = m.env(name);
    if (!v || v->empty() || !utf8::is_valid(*v)) return std::nullopt;
    return v;
}

Profile detected(std::string id, std::string name, std::string icon, std::string command,
                 std::vector<std::string> args) {
    Profile p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.icon = std::move(icon);
    p.command = std::move(command);
    p.args = std::move(args);
    p.source = ProfileSource::Detected;
    return p;
}

// The number written by the leading ASCII digits; 0 without digits or when too large.
std::uint32_t leading_number(std::string_view name) {
    std::uint64_t n = 0;
    std::size_t i = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        n = n * 10 + static_cast<std::uint64_t>(name[i] - '0');
        // Checked after every digit, so n is at most 4294967295 before the next multiplication and
        // the 64-bit sum cannot overflow. "7-preview" gives 7, while "4294967296" gives 0.
        if (n > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(n);
}

std::optional<std::string> find_pwsh(const MachineView& m, const std::string& search_path) {
    const auto& conv = windows_conventions();
    const FileTest is_file = [&m](const std::string& p) { return m.is_file(p); };
    // An application alias under WindowsApps is never used.
    if (auto found = find_executable("pwsh.exe", search_path, conv, is_file);
        found && found->find("WindowsApps") == std::string::npos) {
        return found;
    }
    // Reached when the search path gives no match or its first match is an alias; later path
    // entries are not tried in that second case.
    const auto program_files = nonempty_env(m, "ProgramFiles");
    if (!program_files) return std::nullopt;
    const auto folder = join(*program_files, "PowerShell");
    const auto entries = m.list_folder(folder);
    if (!entries) return std::nullopt;

    // Stable before preview, then the higher major; on a tie the later entry wins.
    std::optional<std::pair<bool, std::uint32_t>> best_key;
    std::optional<std::string> best;
    for (const auto& entry : *entries) {
        if (!utf8::is_valid(entry)) continue;
        auto exe = join(join(folder, entry), "pwsh.exe");
        if (!m.is_file(exe)) continue;
        // Pairs compare by the stable flag first, then by the number. "7" gives {true, 7},
        // "8-preview" gives {false, 8} and "6" gives {true, 6}, so "7" wins even though the
        // preview has a higher number.
        const std::pair<bool, std::uint32_t> key{entry.find("preview") == std::string::npos, leading_number(entry)};
        if (!best_key || key >= *best_key) {
            best_key = key;
            best = std::move(exe);
        }
    }
    return best;
}

// Registry text: REG_SZ, REG_EXPAND_SZ (not expanded) or REG_MULTI_SZ (inner NULs as
// line feeds), trailing NULs removed.
std::optional<std::string> registry_root(const MachineView& m, RegistryHive hive) {
    const auto v = m.registry().value(hive, "SOFTWARE\\GitForWindows", "InstallPath");
    if (!v || v->type == RegistryValueType::Other) return std::nullopt;
    std::u16string data = v->data;
    while (!data.empty() && data.back() == u'\0') data.pop_back();
    // The terminators are already gone here, so only the NULs between strings become line feeds,
    // with none left at the end.
    if (v->type == RegistryValueType::MultiString) {
        for (auto& u : data) {
            if (u == u'\0') u = u'\n';
        }
    }
    return utf8::from_utf16(data);
}

// Collects possible roots in order of preference: machine registry, user registry, three
// variables, then the folder of git.exe. The first root that really holds bin\bash.exe wins, so a
// stale registry entry merely passes the choice on to the next root.
std::optional<std::string> find_git_bash(const MachineView& m, const std::string& search_path) {
    std::vector<std::optional<std::string>> roots;
    roots.push_back(registry_root(m, RegistryHive::LocalMachine));
    roots.push_back(registry_root(m, RegistryHive::CurrentUser));
    for (const auto& [var, sub] : {std::pair{"ProgramFiles", "Git"}, std::pair{"ProgramW6432", "Git"},
                                   std::pair{"LOCALAPPDATA", "Programs\\Git"}}) {
        auto base = nonempty_env(m, var);
        roots.push_back(base ? std::optional(join(*base, sub)) : std::nullopt);
    }
    const FileTest is_file = [&m](const std::string& p) { return m.is_file(p); };
    if (auto git = find_executable("git.exe", search_path, windows_conventions(), is_file)) {
        // A layout that git_root_from does not recognise adds an empty root, which the loop below
        // skips like an unset variable.
        roots.push_back(git_root_from(*git));
    }
    for (const auto& root : roots) {
        if (!root) continue;
        auto bash = join(*root, "bin\\bash.exe");
        if (m.is_file(bash)) return bash;
    }
    return std::nullopt;
}

// A missing wsl.exe, a failed start, a timeout, an exception while waiting and a non-zero exit
// code all give the same empty list, so the caller needs no error handling.
std::vector<std::string> list_wsl(const MachineView& m, const std::string& wsl) {
    if (!m.is_file(wsl)) return {};
    const auto process = m.start_captured(wsl, {"-l", "-q"});
    if (!process) return {};

    // The waiting thread owns the process and the sending side; when detection gives
    // up, it ends on its own once the listing ends and its result is dropped.
    auto handover = std::make_shared<std::promise<std::optional<platform::ProcessResult>>>();
    // A future taken from a promise does not block when destroyed, unlike one from std::async, so
    // returning after a timeout does not wait for the thread. The shared pointer keeps the promise
    // alive for as long as the thread needs it.
    auto result = handover->get_future();
    // Fixed before the thread starts, so the time taken to start it counts towards the limit.
    const auto deadline = std::chrono::steady_clock::now() + kWslListingLimit;
    std::thread([process, handover] {
        std::optional<platform::ProcessResult> outcome;
        // An exception leaving a thread function would terminate the program. Turning it into an
        // empty outcome also lets set_value run, so the waiting side wakes at once instead of at
        // the deadline.
        try {
            outcome = process->wait();
        } catch (...) {
            outcome.reset();
        }
        handover->set_value(std::move(outcome));
    }).detach();

    if (result.wait_until(deadline) != std::future_status::ready) {
        (void)m.run("taskkill", {"/PID", std::to_string(process->pid()), "/F"});
        return {};
    }
    const auto outcome = result.get();
    if (!outcome || outcome->exit_code != 0) return {};
    return wsl_distributions(outcome->output);
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<std::string> wsl_distributions(std::string_view output) {
    // wsl.exe writes UTF-16LE; recognised by a NUL second byte, or by its byte-order
    // mark, since a listing that starts with one has FE as its second byte.
    const bool bom = output.size() >= 2 && static_cast<unsigned char>(output[0]) == 0xFF &&
                     static_cast<unsigned char>(output[1]) == 0xFE;
    std::u32string text;
    // Code units take two bytes, so output of odd length is read as UTF-8 whatever its second byte
    // is. This also keeps the i + 1 access below within range.
    if (output.size() >= 2 && output.size() % 2 == 0 && (output[1] == '\0' || bom)) {
        std::u16string units;
        for (std::size_t i = 0; i < output.size(); i += 2) {
            // The low byte comes first. The casts to unsigned char prevent sign extension: bytes
            // E9 00 must give 00E9, not FFE9 where char is signed.
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(output[i]) |
                                                  (static_cast<unsigned char>(output[i + 1]) << 8)));
        }
        text = utf8::utf16_to_u32(units);
    } else {
        text = utf8::to_u32(output);
    }

    const auto trimmed = [](char32_t c) { return utf8::is_space(c) || c == 0 || c == 0xFEFF; };
    std::vector<std::string> names;
    std::size_t start = 0;
    // The bound includes text.size() so that empty text and text ending in a line feed get one
    // last, empty pass, which the e > b test drops. Setting end to text.size() without a further
    // line feed then moves start past the bound and ends the loop.
    while (start <= text.size()) {
        auto end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::size_t b = start;
        std::size_t e = end;
        while (b < e && trimmed(text[b])) ++b;
        while (e > b && trimmed(text[e - 1])) --e;
        if (e > b) {
            auto name = utf8::from_u32(std::u32string_view(text).substr(b, e - b));
            const auto lower = ascii_lower(name);
            // Matching by prefix also drops longer names such as "docker-desktop-data".
            if (!starts_with(lower, "docker-desktop") && !starts_with(lower, "rancher-desktop")) {
                names.push_back(std::move(name));
            }
        }
        start = end + 1;
    }
    return names;
}

// Works on the text alone and does not look at the disk. "C:\Git\cmd\git.exe" and
// "C:\Git\mingw64\bin\git.exe" both give "C:\Git", while "D:\tools\git.exe" gives nothing. The
// pieces are views into git_exe, so the result is copied into a string of its own.
std::optional<std::string> git_root_from(std::string_view git_exe) {
    const auto& conv = windows_conventions();
    // Splits off the last component: (folder, name).
    const auto split = [&conv](std::string_view p) -> std::optional<std::pair<std::string_view, std::string_view>> {
        for (std::size_t i = p.size(); i > 0; --i) {
            if (conv.is_dir_separator(p[i - 1])) return std::pair{p.substr(0, i - 1), p.substr(i)};
        }
        return std::nullopt;
    };
    const auto file = split(git_exe);
    if (!file) return std::nullopt;
    const auto holder = split(file->first);  // (folder above D, D)
    if (!holder) return std::nullopt;
    const auto d = ascii_lower(holder->second);
    if (d == "cmd") return std::string(holder->first);
    if (d != "bin") return std::nullopt;
    // A bin folder may sit directly in the root or one level deeper, so the folder above it
    // decides. When that is none of the three known names, or there is no further separator, the
    // folder above bin is itself the root.
    if (const auto above = split(holder->first)) {
        const auto g = ascii_lower(above->second);
        if (g == "usr" || g == "mingw64" || g == "mingw32") return std::string(above->first);
    }
    return std::string(holder->first);
}

std::vector<Profile> detect_windows_profiles(const MachineView& m) {
    const auto windows = nonempty_env(m, "SystemRoot").value_or("C:\\Windows");
    const auto search_path = nonempty_env(m, "PATH").value_or("");
    std::vector<Profile> profiles;

    const auto powershell = join(windows, "System32\\WindowsPowerShell\\v1.0\\powershell.exe");
    if (m.is_file(powershell)) {
        profiles.push_back(detected("powershell", "Windows PowerShell", "powershell", powershell, {"-NoLogo"}));
    }
    if (auto pwsh = find_pwsh(m, search_path)) {
        profiles.push_back(detected("pwsh", "PowerShell 7", "powershell", *pwsh, {"-NoLogo"}));
    }
    const auto cmd = nonempty_env(m, "ComSpec").value_or(join(windows, "System32\\cmd.exe"));
    // Added without a file test, unlike the other shells, so the list holds this profile even when
    // nothing else is found.
    profiles.push_back(detected("cmd", "Prompt de Comando", "cmd", cmd, {}));
    if (auto bash = find_git_bash(m, search_path)) {
        auto p = detected("git-bash", "Git Bash", "git", *bash, {"--login", "-i"});
        // Tells the login shell's startup scripts to stay in the starting folder instead of
        // changing to the home folder.
        p.env = {{"CHERE_INVOKING", "1"}};
        profiles.push_back(std::move(p));
    }
    const auto wsl = join(windows, "System32\\wsl.exe");
    for (const auto& name : list_wsl(m, wsl)) {
        // The slug serves only the id; the "-d" argument carries the name as listed, because
        // wsl.exe looks the distribution up by it.
        profiles.push_back(detected("wsl-" + slug(name), name + " (WSL)", "linux", wsl, {"-d", name}));
    }
    return profiles;
}

}  // namespace tevra::shells
