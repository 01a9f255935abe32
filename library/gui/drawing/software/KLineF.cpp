// The antialiased line: samples one unit of length apart along the segment,
// each spread over the four pixels around it by 8-bit weights.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KBlendOps.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <cmath>

namespace {

// The smallest normal single-precision value: the walk's tolerance.
constexpr double kWalkTolerance = 1.2e-38;

template <class Op>
void Plot(KBitmap& target, const KRect& clip, double x, double y, KColor colour, const Op& op) {
    const auto xi = static_cast<int32_t>(x), yi = static_cast<int32_t>(y);
    const auto fx = static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int32_t>((x - xi) * 255)));
    const auto fy = static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int32_t>((y - yi) * 255)));
    const uint32_t alpha1 = uint32_t{colour.Alpha()} + 1;
    auto touch = [&](int32_t px, int32_t py, uint32_t weight) {
        if (weight < 256 || !clip.Contains(KPoint{px, py})) return;
        const uint32_t a = (alpha1 * (weight >> 8)) >> 8;
        op(target.PixelAt(px, py), px, py, colour, a);
    };
    touch(xi + 1, yi + 1, (fx + 1) * fy);
    touch(xi + 1, yi, (fx + 1) * (255 - fy));
    touch(xi, yi + 1, (256 - fx) * fy);
    touch(xi, yi, (256 - fx) * (255 - fy));
}

}  // namespace

void DrawLineF(KBitmap& target, KPoint2D& p1, KPoint2D& p2, KColor colour, KDrawMode mode) {
    if (target.IsEmpty() || target.IsPalettized()) return;
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y)) return;
    const KRect clip = target.Clip();
    const KRectF bounds{static_cast<double>(clip.left), static_cast<double>(clip.top), static_cast<double>(clip.right),
                        static_cast<double>(clip.bottom)};
    if (!ClipLineD(bounds, p1, p2)) return;
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = len == 0.0 ? 1.0 : dx / len;
    const double uy = len == 0.0 ? dy : dy / len;
    kblend::DispatchOp(mode, [&](const auto& op) {
        if (std::fabs(ux) >= 0.001) {
            for (double x = p1.x, y = p1.y; x <= p2.x + kWalkTolerance; x += ux, y += uy)
                Plot(target, clip, x, y, colour, op);
        } else if (p2.y >= p1.y) {
            for (double x = p1.x, y = p1.y; y <= p2.y + kWalkTolerance; x += ux, y += uy)
                Plot(target, clip, x, y, colour, op);
        } else {
            for (double x = p2.x, y = p2.y; y <= p1.y + kWalkTolerance; x -= ux, y -= uy)
                Plot(target, clip, x, y, colour, op);
        }
    });
    target.SetChanged();
}
