// Launch-time text rules: %NAME% expansion, executable lookup along the search path,
// "is this command installed", and the choice of a shell's starting folder.
// Nothing here fails: an error while looking at the file system counts as "not found".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shells/conventions.h"

namespace tevra::shells {

// Replaces each %NAME% whose variable is set by its value. Unset names, "%%" and a lone
// "%" stay as written; inserted values are not expanded again.
std::string expand_env_vars(std::string_view text, const EnvLookup& env);
// Against the host's environment, read now.
std::string expand_env_vars(std::string_view text);

// The folders of a search path value, in order. Empty entries stay empty (they stand
// for the host's current folder); with quoted entries, '"' toggles quoting and is dropped.
std::vector<std::string> split_search_path(std::string_view path, const Conventions& conv);

// The files tried for a path: under Windows conventions "P.exe" then "P" unless the last
// component has an extension; otherwise P alone.
std::vector<std::string> candidate_files(std::string_view path, const Conventions& conv);

// Whether a path names something that counts as an executable file.
using FileTest = std::function<bool(const std::string& path)>;
// Whether a path names an existing folder (links followed).
using FolderTest = std::function<bool(const std::string& path)>;

// The real file system: an existing object that is not a folder (links followed), and
// under POSIX conventions a file this process may execute.
FileTest real_file_test(const Conventions& conv);
FolderTest real_folder_test();

// The file a command names, directly (it contains a folder separator) or along
// `search_path`. Relative results are completed with the host's current folder.
std::optional<std::string> find_executable(std::string_view command, std::string_view search_path,
                                           const Conventions& conv, const FileTest& is_file);

// Expands the command, then looks it up along the PATH that `env` gives.
bool command_exists(std::string_view command, const EnvLookup& env, const Conventions& conv,
                    const FileTest& is_file);
// Native conventions, the host's environment and the real file system.
bool command_exists(std::string_view command);

// The starting folder of a launch: the requested folder when `is_folder` says it is one (otherwise a
// warning line is logged and it is dropped), else the profile's non-blank `cwd`, with
// "~" forms and %NAME% resolved; with neither, the user folder. Nothing when no
// candidate and no user folder. The result is not checked for existence.
std::optional<std::string> resolve_cwd(const std::optional<std::string>& requested,
                                       const std::optional<std::string>& profile_cwd, const EnvLookup& env,
                                       const Conventions& conv, const FolderTest& is_folder);

}  // namespace tevra::shells
