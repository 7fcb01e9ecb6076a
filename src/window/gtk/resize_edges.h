// Where the undecorated window can be resized from: a thin band along every edge, with
// corners that reach a little further along the edges so they are easy to hit, each with
// the window manager's edge and the cursor that shows it.
#pragma once

#include <optional>

#include <gdk/gdk.h>

namespace tevra::window {

inline constexpr int kResizeBand = 6;     // pixels along each edge
inline constexpr int kResizeCorner = 16;  // pixels from a corner, along the band, that resize both ways

struct ResizeEdge {
    GdkWindowEdge edge;
    const char* cursor;  // a CSS cursor name

    bool operator==(const ResizeEdge& other) const;
};

// The edge under the point (x, y) of a window of width x height (window coordinates),
// or nothing inside the band's border and outside the window.
std::optional<ResizeEdge> resize_edge_at(int x, int y, int width, int height);

}  // namespace tevra::window
