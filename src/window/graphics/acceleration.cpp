/*
 * Turns the result of an OpenGL probe into a yes or no for GPU compositing, with the sentence to
 * log for it. A missing renderer name and a software renderer both give no; any other name gives
 * yes.
 */
#include "window/graphics/acceleration.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tevra::window {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

bool is_software_renderer(std::string_view gl_renderer) {
    // Entries must be lower case, since they are searched for anywhere inside the lower-cased
    // name: "LLVMpipe (256 bits)" contains "llvmpipe" and so counts as software.
    static constexpr std::array<std::string_view, 7> kSoftware{
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe", "basic render driver"};
    const std::string name = lower(gl_renderer);
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

Acceleration choose_acceleration(const std::optional<std::string>& renderer, std::string_view failure) {
    if (!renderer) return {false, "aceleração por hardware desligada: sem OpenGL (" + std::string(failure) + ")"};
    if (is_software_renderer(*renderer)) {
        return {false, "aceleração por hardware desligada: OpenGL por software (" + *renderer + ")"};
    }
    return {true, "aceleração por hardware: " + *renderer};
}

}  // namespace tevra::window
