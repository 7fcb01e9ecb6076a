// Whether the web view composites with the GPU: every software rasterizer by name turns it
// off, a hardware renderer keeps it on, no OpenGL turns it off, and the reason names why.
#include "window/graphics/acceleration.h"

#include <gtest/gtest.h>

namespace tevra::window {
namespace {

TEST(Acceleration, SoftwareRenderersTurnItOff) {
    struct Case {
        const char* renderer;
        bool hardware;
    };
    // The last row has LLVMPIPE in capitals inside another renderer's name, so matching ignores
    // case and looks past the start. The AMD row mentions LLVM too and still counts as hardware.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"softpipe", false},
        {"Mesa DRI swrast", false},
        {"Software Rasterizer", false},
        {"Google SwiftShader", false},
        {"Microsoft Basic Render Driver", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", true},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", true},
        {"virgl (LLVMPIPE (LLVM 15.0.6, 256 bits))", false},
    };
    for (const auto& c : cases) {
        const auto chosen = choose_acceleration(std::string(c.renderer), "");
        EXPECT_EQ(chosen.hardware, c.hardware) << c.renderer;
        // Both outcomes quote the renderer name in full.
        EXPECT_NE(chosen.reason.find(c.renderer), std::string::npos) << chosen.reason;
    }
}

TEST(Acceleration, NoOpenGlTurnsItOffAndSaysWhy) {
    const auto chosen = choose_acceleration(std::nullopt, "GLX is not supported");
    EXPECT_FALSE(chosen.hardware);
    EXPECT_EQ(chosen.reason, "aceleração por hardware desligada: sem OpenGL (GLX is not supported)");
}

}  // namespace
}  // namespace tevra::window
