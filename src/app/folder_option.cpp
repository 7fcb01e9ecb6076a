// Folder option scan, trimming, quote stripping and the join with the base folder; the
// launch's folder when it names none.
#include "app/folder_option.h"

#include <algorithm>

#include "app/command_line.h"
#include "support/utf8.h"

namespace tevra::app {

namespace {

bool is_sep(char c, const shells::Conventions& conv) { return c == '/' || (conv.is_windows && c == '\\'); }

bool has_drive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Windows path joining as a path buffer's push does it: an absolute path (drive or
// UNC prefix with a root) replaces the base, a rooted path keeps only the base's drive,
// a drive-relative path ("C:x") replaces the base, anything else is appended.
std::string join_windows(std::string_view base, std::string_view path, const shells::Conventions& conv) {
    bool unc = path.size() >= 2 && is_sep(path[0], conv) && is_sep(path[1], conv);
    bool drive_rooted = has_drive(path) && path.size() >= 3 && is_sep(path[2], conv);
    if (unc || drive_rooted || has_drive(path)) return std::string(path);
    if (!path.empty() && is_sep(path[0], conv)) return std::string(has_drive(base) ? base.substr(0, 2) : "") + std::string(path);
    if (base.empty()) return std::string(path);
    bool need_sep = !is_sep(base.back(), conv) && !(base.size() == 2 && has_drive(base));
    return std::string(base) + (need_sep ? "\\" : "") + std::string(path);
}

std::string join_posix(std::string_view base, std::string_view path) {
    if ((!path.empty() && path[0] == '/') || base.empty()) return std::string(path);
    return std::string(base) + (base.back() == '/' ? "" : "/") + std::string(path);
}

}  // namespace

std::optional<std::string> folder_option(const std::vector<std::string>& argv, std::string_view base,
                                         const shells::Conventions& conv) {
    constexpr std::string_view kLong = "--directory=";
    constexpr std::string_view kOtherLong = "--working-directory=";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        if (arg == "-d" || arg == "--directory" || arg == "--working-directory") {
            if (i + 1 >= argv.size()) return std::nullopt;
            value = argv[++i];
        } else if (arg.substr(0, kLong.size()) == kLong) {
            value = arg.substr(kLong.size());
        } else if (arg.substr(0, kOtherLong.size()) == kOtherLong) {
            value = arg.substr(kOtherLong.size());
        } else {
            continue;
        }
        value = utf8::trim_space(value);
        if (value.empty()) continue;
        while (!value.empty() && value.front() == '"') value.remove_prefix(1);
        while (!value.empty() && value.back() == '"') value.remove_suffix(1);
        std::string folder = conv.is_windows ? join_windows(base, value, conv) : join_posix(base, value);
        return utf8::to_valid(folder);
    }
    return std::nullopt;
}

std::optional<std::string> launch_folder(const std::vector<std::string>& argv, std::string_view cwd,
                                         std::string_view home, const shells::Conventions& conv) {
    if (auto folder = folder_option(argv, cwd, conv)) return folder;
    // Trailing separators aside, so that HOME=/home/ana/ still names /home/ana.
    auto bare = [&conv](std::string_view p) {
        while (p.size() > 1 && is_sep(p.back(), conv)) p.remove_suffix(1);
        return p;
    };
    const auto folder = bare(cwd);
    if (folder.empty() || (folder.size() == 1 && is_sep(folder[0], conv)) || folder == bare(home)) return std::nullopt;
    return utf8::to_valid(folder);
}

std::optional<std::string> tab_folder(const std::vector<std::string>& argv, std::string_view cwd,
                                      const TabFolderRule& rule, const shells::Conventions& conv) {
    const auto end = static_cast<std::ptrdiff_t>(std::min(options_end(argv), argv.size()));
    const std::vector<std::string> own(argv.begin(), argv.begin() + end);
    return rule.launch_folder ? launch_folder(own, cwd, rule.home, conv) : folder_option(own, cwd, conv);
}

}  // namespace tevra::app
