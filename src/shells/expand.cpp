// %NAME% expansion, executable lookup, command_exists and the starting-folder choice.
#include "shells/expand.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "support/utf8.h"
#include "support/log.h"

namespace tevra::shells {

namespace fs = std::filesystem;

// Holds the lookup and text rules applied before a shell starts. find_executable cuts the search
// path with split_search_path, joins each folder to the command, gets the names to try from
// candidate_files and lets the caller's FileTest accept one. command_exists expands the command
// before the same lookup, and resolve_cwd picks a starting folder and resolves its "~" and %NAME%
// forms. The environment and file tests arrive as functions, so a caller can substitute its own.
std::string expand_env_vars(std::string_view text, const EnvLookup& env) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto open = text.find('%', i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        const auto close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(open));
            break;
        }
        if (close == open + 1) {
            // "%%" is no escape: keep one and look at the second again.
            out.push_back('%');
            // With B set to x, "%%B%" keeps the first '%' and then reads "%B%", giving "%x".
            i = close;
            continue;
        }
        const auto name = text.substr(open + 1, close - open - 1);
        if (auto value = env(name)) {
            out.append(*value);
            i = close + 1;
        } else {
            // Unset: keep "%NAME" and let the closing '%' start the next reference.
            out.push_back('%');
            out.append(name);
            // With A unset and B set to x, "%A%B%" first yields "%A"; scanning resumes at the
            // second '%', which opens "%B%", and the result is "%Ax".
            i = close;
        }
    }
    return out;
}

std::string expand_env_vars(std::string_view text) { return expand_env_vars(text, host_env()); }

std::vector<std::string> split_search_path(std::string_view path, const Conventions& conv) {
    std::vector<std::string> entries;
    std::string current;
    bool quoted = false;
    for (char c : path) {
        if (conv.quoted_path_entries && c == '"') {
            // A separator between quotes belongs to the folder name: "C:\a;b";C:\c gives the two
            // entries C:\a;b and C:\c.
            quoted = !quoted;
        } else if (c == conv.path_separator && !quoted) {
            entries.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next entry
            // is collected.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // Added even when empty, so an empty search path gives one empty entry, not an empty list.
    entries.push_back(std::move(current));
    return entries;
}

std::vector<std::string> candidate_files(std::string_view path, const Conventions& conv) {
    if (!conv.exe_candidate) return {std::string(path)};
    std::size_t start = 0;
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (conv.is_dir_separator(path[k])) start = k + 1;
    }
    const auto last = path.substr(start);
    // Searching from index 1 keeps a leading dot from counting as an extension. "pwsh" and ".tool"
    // are tried with ".exe" first, "git.exe" only as written; ".." has a dot at index 1 and is
    // excluded by name below.
    const auto dot = last.find('.', 1);
    if (last != ".." && last.size() > 1 && dot != std::string_view::npos) return {std::string(path)};
    return {std::string(path) + ".exe", std::string(path)};
}

FileTest real_file_test(const Conventions& conv) {
    if (conv.require_executable) return platform::files::is_executable;
    return [](const std::string& path) {
        // The error_code overload does not throw, so a path that cannot be examined counts as no
        // file.
        std::error_code ec;
        const auto st = fs::status(path, ec);
        return !ec && fs::exists(st) && !fs::is_directory(st);
    };
}

FolderTest real_folder_test() {
    return [](const std::string& path) {
        std::error_code ec;
        return fs::is_directory(path, ec);
    };
}

namespace {

// Relative results are made whole with the host's current folder, so they stay right
// when the child starts in another folder.
std::string completed(const std::string& path, const Conventions& conv) {
    if (conv.is_rooted(path)) return path;
    std::error_code ec;
    const auto cwd = fs::current_path(ec);
    // Without a readable current folder the relative path is tested and returned as it is.
    if (ec) return path;
    return conv.join(cwd.string(), path);
}

std::optional<std::string> first_file(std::string_view path, const Conventions& conv, const FileTest& is_file) {
    for (const auto& candidate : candidate_files(path, conv)) {
        const auto whole = completed(candidate, conv);
        // Returns the completed path that passed the test, so the caller gets exactly the file
        // that was checked.
        if (is_file(whole)) return whole;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_executable(std::string_view command, std::string_view search_path,
                                           const Conventions& conv, const FileTest& is_file) {
    if (command.empty()) return std::nullopt;
    for (char c : command) {
        // One separator anywhere in the command switches the search path off, even if the file is
        // then not found.
        if (conv.is_dir_separator(c)) return first_file(command, conv, is_file);
    }
    for (const auto& entry : split_search_path(search_path, conv)) {
        // Each folder is tried with all its candidates before the next one, so a bare "tool" in an
        // earlier folder beats "tool.exe" in a later one.
        if (auto found = first_file(conv.join(entry, command), conv, is_file)) return found;
    }
    return std::nullopt;
}

bool command_exists(std::string_view command, const EnvLookup& env, const Conventions& conv,
                    const FileTest& is_file) {
    const auto expanded = expand_env_vars(command, env);
    const auto path = env("PATH").value_or("");
    return find_executable(expanded, path, conv, is_file).has_value();
}

bool command_exists(std::string_view command) {
    const auto& conv = Conventions::native();
    return command_exists(command, host_env(conv), conv, real_file_test(conv));
}

std::optional<std::string> resolve_cwd(const std::optional<std::string>& requested,
                                       const std::optional<std::string>& profile_cwd, const EnvLookup& env,
                                       const Conventions& conv, const FolderTest& is_folder) {
    std::optional<std::string> candidate;
    if (requested) {
        // Tested as written, before "~" or %NAME% is resolved. A failed test falls through to the
        // profile's folder.
        if (is_folder(*requested)) {
            candidate = requested;
        } else {
            log::get(log::kPtyTarget)->warn("pasta inicial inexistente ignorada: {}", *requested);
        }
    }
    if (!candidate && profile_cwd && !utf8::trim_space(*profile_cwd).empty()) candidate = profile_cwd;

    const auto home = env(conv.home_variable);
    if (!candidate) return home;

    const auto t = utf8::trim_space(*candidate);
    if (home && t == "~") return home;
    // With home "/home/u", "~/src" becomes "/home/u/src". This form returns without %NAME%
    // expansion, and "~name" does not match, so it keeps its tilde.
    if (home && t.size() >= 2 && t[0] == '~' && conv.is_dir_separator(t[1])) return *home + std::string(t.substr(1));
    return expand_env_vars(*candidate, env);
}

}  // namespace tevra::shells
