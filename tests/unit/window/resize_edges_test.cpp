// The resize band of the undecorated window: which edge, and which cursor, where.
#include <optional>

#include <gtest/gtest.h>

#include "window/gtk/resize_edges.h"

namespace tevra::window {
namespace {

TEST(ResizeEdges, EdgesCornersAndTheInside) {
    constexpr int w = 800;
    constexpr int h = 600;
    const ResizeEdge nw{GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize"};
    const ResizeEdge n{GDK_WINDOW_EDGE_NORTH, "n-resize"};
    const ResizeEdge ne{GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize"};
    const ResizeEdge west{GDK_WINDOW_EDGE_WEST, "w-resize"};
    const ResizeEdge east{GDK_WINDOW_EDGE_EAST, "e-resize"};
    const ResizeEdge sw{GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize"};
    const ResizeEdge s{GDK_WINDOW_EDGE_SOUTH, "s-resize"};
    const ResizeEdge se{GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize"};
    const struct {
        int x;
        int y;
        std::optional<ResizeEdge> edge;
    } cases[] = {
        {0, 0, nw}, {5, 5, nw}, {15, 0, nw}, {0, 15, nw},        // the corner reaches 16 pixels along the band
        {16, 0, n}, {400, 5, n}, {w - 17, 0, n},                  // the top edge between the corners
        {w - 1, 0, ne}, {w - 16, 2, ne}, {w - 1, 15, ne},
        {0, 16, west}, {5, 300, west}, {0, h - 17, west},
        {w - 1, 300, east}, {w - 6, 300, east},
        {0, h - 1, sw}, {3, h - 16, sw}, {15, h - 1, sw},
        {400, h - 1, s}, {400, h - 6, s},
        {w - 1, h - 1, se}, {w - 6, h - 6, se}, {w - 16, h - 1, se}, {w - 1, h - 16, se},
        {6, 300, std::nullopt}, {w - 7, 300, std::nullopt},       // just inside the band
        {400, 6, std::nullopt}, {400, h - 7, std::nullopt},
        {10, 10, std::nullopt}, {400, 300, std::nullopt},         // inside the corner's reach, off the band
        {-1, 0, std::nullopt}, {0, -1, std::nullopt}, {w, 300, std::nullopt}, {400, h, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto edge = resize_edge_at(c.x, c.y, w, h);
        EXPECT_EQ(edge, c.edge) << c.x << "," << c.y << ": " << (edge ? edge->cursor : "none");
    }
}

}  // namespace
}  // namespace tevra::window
