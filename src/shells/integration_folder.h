// The folder the shell integration's scripts are read from: a private folder under the
// runtime folder, written at each start from the texts compiled into the host, so the
// scripts always match the host that starts the shells.
#pragma once

#include <filesystem>

#include "support/result.h"

namespace tevra::shells {

inline constexpr const char* kIntegrationFolderName = "tevra-terminal-shell-integration";

// Writes every script (shell_integration.h) into `runtime_dir`/kIntegrationFolderName,
// each folder created private to its owner and each file replaced atomically, and
// answers that folder.
Result<std::filesystem::path> write_integration_folder(const std::filesystem::path& runtime_dir);

}  // namespace tevra::shells
