#include "gui/drawing/software/shapes/KPolygonFill.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/shapes/KShapePixel.h"

#include <algorithm>

namespace kshape {

namespace {

__extension__ typedef __int128 Wide;

int64_t EdgeXAt(const KPolygonEdge& e, int64_t y) {
    const Wide step = static_cast<Wide>(e.bottomX - e.topX) * (y - e.topY) * 65536;
    return static_cast<int64_t>(step / (e.bottomY - e.topY)) + e.topX * 65536;
}

int64_t CeilColumn(int64_t x) { return (x + 0xFFFF) >> 16; }
int64_t FloorColumn(int64_t x) { return x >> 16; }

template <class Op>
void FillEdges(KBitmap& target, std::vector<KPolygonEdge>& edges, const Op& op) {
    const KRect clip = target.Clip();
    if (clip.IsEmpty()) return;
    int64_t lastRow = clip.bottom, firstRow = INT64_MAX;
    int64_t outlineBottom = INT64_MIN;
    for (const KPolygonEdge& e : edges) {
        firstRow = std::min(firstRow, e.topY);
        outlineBottom = std::max(outlineBottom, e.bottomY);
    }
    lastRow = std::min(lastRow, outlineBottom);
    // Rows above the clip are never filled, and each row's x is taken from
    // the edge's end points alone, so the walk may begin at the clip's top.
    const int64_t startRow = std::max<int64_t>(firstRow, clip.top);
    if (startRow > lastRow) return;
    // Edges enter the active list in this order; it is kept sorted by x.
    std::stable_sort(edges.begin(), edges.end(), [](const KPolygonEdge& a, const KPolygonEdge& b) {
        if (a.topY != b.topY) return a.topY < b.topY;
        if (a.x != b.x) return a.x < b.x;
        if (a.bottomX != b.bottomX) return a.bottomX < b.bottomX;
        return a.topX < b.topX;
    });
    std::vector<KPolygonEdge> active;
    size_t next = 0;
    auto sortActive = [&] {
        // Insertion sort: stable, and the list is nearly sorted from row to row.
        for (size_t i = 1; i < active.size(); ++i) {
            const KPolygonEdge e = active[i];
            size_t j = i;
            for (; j > 0 && active[j - 1].x > e.x; --j) active[j] = active[j - 1];
            active[j] = e;
        }
    };
    for (; next < edges.size() && edges[next].topY <= startRow; ++next) {
        if (edges[next].bottomY < startRow) continue;
        KPolygonEdge e = edges[next];
        e.x = EdgeXAt(e, startRow);
        active.push_back(e);
    }
    if (startRow != firstRow) sortActive();
    for (int64_t y = startRow; y <= lastRow && (!active.empty() || next < edges.size()); ++y) {
        KColor* row = target.Row(static_cast<int32_t>(y));
        int64_t minStart = clip.left;
        for (size_t k = 0; k < active.size();) {
            auto weight = [y](const KPolygonEdge& e) {
                return (y == e.topY || y == e.bottomY) ? e.direction : 2 * e.direction;
            };
            const int64_t start = std::max(CeilColumn(active[k].x), minStart);
            if (start > clip.right) break;
            int32_t sum = weight(active[k]);
            size_t close = k + 1;
            for (; close < active.size(); ++close) {
                sum += weight(active[close]);
                if (sum == 0) break;
            }
            // An unclosed span (an outline that is not closed) ends at the last edge.
            if (close == active.size()) close = active.size() - 1;
            const int64_t end = FloorColumn(active[close].x);
            if (end >= clip.left) {
                const int64_t last = std::max(start, std::min<int64_t>(end, clip.right));
                op.Span(row, start, last);
                minStart = last + 1;
            }
            k = close + 1;
        }
        // Advance to the next row: ended edges leave, new ones enter.
        size_t kept = 0;
        for (KPolygonEdge& e : active) {
            if (y >= e.bottomY) continue;
            e.x = EdgeXAt(e, y + 1);
            active[kept++] = e;
        }
        active.resize(kept);
        for (; next < edges.size() && edges[next].topY == y + 1; ++next) active.push_back(edges[next]);
        sortActive();
    }
}

}  // namespace

void KPolygonEdges::Add(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (y0 == y1) return;
    if (y0 < y1)
        edges_.push_back(KPolygonEdge{x0 * 65536, x0, y0, x1, y1, 1});
    else
        edges_.push_back(KPolygonEdge{x1 * 65536, x1, y1, x0, y0, -1});
}

void FillPolygonEdges(KBitmap& target, std::vector<KPolygonEdge>& edges, KColor colour, KDrawMode mode) {
    if (edges.empty()) return;
    WithModePixel(mode, colour, [&](const auto& op) { FillEdges(target, edges, op); });
}

}  // namespace kshape
