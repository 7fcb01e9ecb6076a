// The theme file store: one JSON file per theme id in the themes folder, and the
// bodies of the commands `themes_list`, `themes_read_file`, `themes_save`, `themes_delete`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/result.h"

namespace tevra::commands {

inline constexpr std::uintmax_t kThemeFileLimit = 1048576;

// True for 1 to 64 characters of a-z, 0-9 and "-": such an id never leaves the folder.
bool is_valid_theme_id(const std::string& id);

// Reads one theme file: size limit, leading byte-order marks skipped, strict JSON. Also
// the body of `themes_read_file` (any file the user picked).
// The file is opened without waiting and must be a regular file (not a FIFO or a device).
// Errors: Io (system text, or "not a regular file"), Config "arquivo grande demais para ser um tema",
// Config "<description> at line L column C".
Result<nlohmann::json> read_theme_file(const std::filesystem::path& path);

// The parsing half of read_theme_file: leading byte-order marks skipped, strict JSON.
Result<nlohmann::json> parse_theme_text(std::string_view text);

// `themes_list`: every readable "*.json" theme, in byte order of file names. Never fails.
nlohmann::json themes_list(const std::filesystem::path& themes_dir);

// `themes_save`: answers null when stored. Config "tema sem id válido (use a-z, 0-9 e -)"
// for a value without a valid `id`; Io errors for the folder, the write or the rename.
// The folder is made private when it is created; a file keeps its mode when replaced.
Result<nlohmann::json> themes_save(const std::filesystem::path& themes_dir, const nlohmann::json& theme);

// `themes_delete`: answers null when no file with that id is left. Config
// "id de tema inválido" for an invalid id; a missing file is not an error.
Result<nlohmann::json> themes_delete(const std::filesystem::path& themes_dir, const std::string& id);

}  // namespace tevra::commands
