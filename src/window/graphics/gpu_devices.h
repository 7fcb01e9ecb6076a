// Whether this machine offers the display any GPU at all. Without a DRM device or the
// NVIDIA driver's nodes, OpenGL can only be a software rasterizer, and asking for a GL
// context just to read that name costs the start a few hundred milliseconds (the
// rasterizer and its compiler are loaded and set up).
#pragma once

#include <filesystem>

namespace tevra::window {

// dev: the device folder (/dev). True when dev/dri holds a render or card node, or dev
// holds an nvidia node.
bool has_gpu_device(const std::filesystem::path& dev);

}  // namespace tevra::window
