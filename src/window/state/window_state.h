// The window-state store: the main window's size, position and maximized state, kept in
// `.window-state.json` in the configuration folder, saved when the window closes and
// applied when it is created. Only these three aspects are stored.
#pragma once

#include <filesystem>
#include <optional>

#include "support/result.h"

namespace tevra::window {

inline constexpr const char* kWindowStateFile = ".window-state.json";

struct WindowState {
    int width = 1100;   // logical pixels, the unmaximized size
    int height = 700;
    std::optional<int> x;  // unmaximized position; none = centre
    std::optional<int> y;
    bool maximized = false;

    bool operator==(const WindowState&) const = default;
};

// Reads the saved state. None when there is no file or it cannot be used (unreadable,
// not the expected JSON, sizes out of range): the window then opens with its defaults.
std::optional<WindowState> load_window_state(const std::filesystem::path& config_dir);

// Writes the state atomically (a ".tmp" sibling renamed over the file), creating the
// folder when missing.
Status save_window_state(const std::filesystem::path& config_dir, const WindowState& state);

}  // namespace tevra::window
