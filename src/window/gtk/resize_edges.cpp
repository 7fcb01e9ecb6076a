// The resize band of the undecorated window; see resize_edges.h.
#include "window/gtk/resize_edges.h"

#include <string_view>

namespace tevra::window {

// Finds the window edge a point would resize, by arithmetic on the point, the window size and the
// two band constants. It first tests which sides' bands hold the point, then whether a corner is
// close enough to add a second side. Cursors are compared as text, not by address.
bool ResizeEdge::operator==(const ResizeEdge& other) const {
    return edge == other.edge && std::string_view(cursor) == other.cursor;
}

std::optional<ResizeEdge> resize_edge_at(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const bool on_left = x < kResizeBand;
    // In a window narrower than two bands, left wins over right, and likewise top over bottom, so
    // opposite sides are not both set.
    const bool on_right = !on_left && x >= width - kResizeBand;
    const bool on_top = y < kResizeBand;
    const bool on_bottom = !on_top && y >= height - kResizeBand;
    if (!on_left && !on_right && !on_top && !on_bottom) return std::nullopt;

    // Along the band, near a corner, the corner's other edge joins in.
    const bool west = on_left || ((on_top || on_bottom) && x < kResizeCorner);
    // At width 800, the point (790, 3) is in the top band and 790 >= 784, so it gives north-east;
    // (400, 3) gives plain north.
    const bool east = !west && (on_right || ((on_top || on_bottom) && x >= width - kResizeCorner));
    const bool north = on_top || ((on_left || on_right) && y < kResizeCorner);
    const bool south = !north && (on_bottom || ((on_left || on_right) && y >= height - kResizeCorner));

    if (north && west) return ResizeEdge{GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize"};
    if (north && east) return ResizeEdge{GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize"};
    if (south && west) return ResizeEdge{GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize"};
    if (south && east) return ResizeEdge{GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize"};
    if (north) return ResizeEdge{GDK_WINDOW_EDGE_NORTH, "n-resize"};
    if (south) return ResizeEdge{GDK_WINDOW_EDGE_SOUTH, "s-resize"};
    if (west) return ResizeEdge{GDK_WINDOW_EDGE_WEST, "w-resize"};
    return ResizeEdge{GDK_WINDOW_EDGE_EAST, "e-resize"};
}

}  // namespace tevra::window
