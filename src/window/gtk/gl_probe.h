// Asks the display for an OpenGL context and reads its renderer's name.
#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>

namespace tevra::window {

struct GlProbe {
    std::optional<std::string> renderer;
    std::string failure;  // why there is none
};

// Runs on the main thread; the context and its window are dropped at once.
GlProbe probe_gl();

}  // namespace tevra::window
