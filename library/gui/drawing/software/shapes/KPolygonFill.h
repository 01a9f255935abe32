#pragma once
// The scan-line fill of the software drawer's triangles, polygons and graph
// strips: the outline's non-horizontal edges, walked row by row, filled by
// the non-zero winding rule with whole pixels (no antialiasing). Positions
// are 64-bit so that outlines far outside the bitmap neither overflow the
// 16.16 edge positions nor cost rows outside the clip.
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>
#include <vector>

class KBitmap;

namespace kshape {

struct KPolygonEdge {
    int64_t x;  // on the current row, 16.16 fixed point
    int64_t topX;
    int64_t topY;
    int64_t bottomX;
    int64_t bottomY;    // always greater than topY
    int32_t direction;  // +1 when the outline runs downward along the edge
};

// The edges of the closed outline through the vertices (last to first, then
// in order); horizontal ones are left out.
class KPolygonEdges {
public:
    void Add(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    template <class Vertex>
    void Close(int32_t count, Vertex&& vertex) {
        if (count < 1) return;
        auto [px, py] = vertex(count - 1);
        for (int32_t i = 0; i < count; ++i) {
            auto [x, y] = vertex(i);
            Add(px, py, x, y);
            px = x;
            py = y;
        }
    }
    std::vector<KPolygonEdge>& List() { return edges_; }

private:
    std::vector<KPolygonEdge> edges_;
};

// Fills the outline into the target within its clip in the mode (nothing for
// modes outside 1..26 or an empty list); sorts the list in place.
void FillPolygonEdges(KBitmap& target, std::vector<KPolygonEdge>& edges, KColor colour, KDrawMode mode);

}  // namespace kshape
