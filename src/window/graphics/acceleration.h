// Whether the web view composites with the GPU. The engine's default keeps accelerated
// compositing on even when the only OpenGL is a software rasterizer, where it costs
// throughput and memory and buys nothing: then it is turned off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevra::window {

// True for the names Mesa, SwiftShader and Windows give their software renderers.
bool is_software_renderer(std::string_view gl_renderer);

struct Acceleration {
    bool hardware = false;
    std::string reason;  // for the log, in the host's language
};

// renderer: the OpenGL renderer's name, or nullopt with why none could be had.
Acceleration choose_acceleration(const std::optional<std::string>& renderer, std::string_view failure);

}  // namespace tevra::window
