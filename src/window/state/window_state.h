// The window-state store: the main window's size, position and maximized state, kept in
// `.window-state.json` in the configuration folder, saved when the window closes and
// applied when it is created. Only these three aspects are stored.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/result.h"

namespace tevra::window {

inline constexpr const char* kWindowStateFile = ".window-state.json";
// The largest window-state file read: the file holds a few numbers, so anything near
// this is not one the window wrote.
inline constexpr std::size_t kWindowStateFileLimit = 64u << 10;

struct WindowState {
    int width = 1100;   // logical pixels, the unmaximized size
    int height = 700;
    std::optional<int> x;  // unmaximized position; none = centre
    std::optional<int> y;
    bool maximized = false;

    bool operator==(const WindowState&) const = default;
};

// A screen's usable area, in the same coordinates as the window position.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Whether the saved position still puts the window's top edge, where it is dragged
// from, on one of the screens (a screen may have gone since it was saved). When not,
// the window is centred instead of opening where nobody can reach it.
bool position_on_screen(const WindowState& state, const std::vector<ScreenArea>& screens);

// Reads the saved state. None when there is no file or it cannot be used (unreadable, not
// a regular file, over kWindowStateFileLimit, not the expected JSON, sizes out of range):
// the window then opens with its defaults, and a file that could not be read is logged.
// Reading never waits (a FIFO is refused at once).
std::optional<WindowState> load_window_state(const std::filesystem::path& config_dir);

// Writes the state atomically (a ".tmp" sibling renamed over the file, which keeps its
// mode; a new one is owner-only), creating the folder (private) when missing.
Status save_window_state(const std::filesystem::path& config_dir, const WindowState& state);

}  // namespace tevra::window
