#include "gui/drawing/opengl/KCoverageShapes.h"

#include "gui/drawing/masks/KAlphaMask.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t Partial(uint8_t value, double coverage) {
    const double c = std::clamp(coverage, 0.0, 1.0);
    return static_cast<uint8_t>(((value + 1) * static_cast<int32_t>(std::nearbyint(255.0 * c))) >> 8);
}

struct Writer {
    KAlphaMask& mask;
    KRect clip;
    void Put(int32_t x, int32_t y, uint8_t v) {
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
        mask.Row(y)[x] = v;
    }
};

}  // namespace

void FillMaskRoundRectangle(KAlphaMask& mask, const KRect& rect, int32_t radius, uint8_t value) {
    Writer out{mask, mask.Clip().Intersected(mask.Bounds())};
    const auto full = static_cast<uint8_t>((value * 255 + 255) >> 8);
    const int32_t rho = std::max(0, std::min({radius, (rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2}));
    const int32_t cl = rect.left + rho, cr = rect.right - rho, ct = rect.top + rho, cb = rect.bottom - rho;
    for (int32_t y = rect.top; y <= rect.bottom; ++y) {
        const bool middle = y >= ct && y < cb;
        for (int32_t x = middle ? rect.left : cl; x <= (middle ? rect.right : cr - 1); ++x) out.Put(x, y, full);
    }
    auto cornerRow = [&](int32_t y, int32_t d) {
        const double ad = std::abs(d);
        const auto n =
            static_cast<int32_t>(std::floor(std::sqrt(std::max(0.0, rho * rho - (ad - 0.5) * (ad - 0.5))) + 0.99));
        if (std::abs(d) < rho) {
            const uint8_t edge = Partial(value, rho + 1 - std::sqrt(double(n) * n + double(d) * d));
            out.Put(cl - n, y, edge);
            out.Put(cr + n, y, edge);
            for (int32_t x = cl - n + 1; x <= cl - 1; ++x) out.Put(x, y, full);
            for (int32_t x = cr; x <= cr + n - 1; ++x) out.Put(x, y, full);
        } else {
            for (int32_t k = -n; k <= -1; ++k)
                out.Put(cl + k, y, Partial(value, rho + 1 - std::sqrt(double(rho) * rho + double(k) * k)));
            for (int32_t k = 0; k <= n; ++k)
                out.Put(cr + k, y, Partial(value, rho + 1 - std::sqrt(double(rho) * rho + double(k) * k)));
        }
    };
    for (int32_t d = -rho; d <= -1; ++d) cornerRow(ct + d, d);
    for (int32_t d = 0; d <= rho; ++d) cornerRow(cb + d, d);
    mask.SetChanged();
}

void FillMaskCircle(KAlphaMask& mask, KPoint centre, int32_t radius, uint8_t value) {
    const KRect clip = mask.Clip().Intersected(mask.Bounds());
    const int32_t r = radius;
    if (clip.IsEmpty() || centre.x + r < clip.left || centre.x - r > clip.right || centre.y + r < clip.top ||
        centre.y - r > clip.bottom)
        return;
    Writer out{mask, clip};
    const auto full = static_cast<uint8_t>(((value + 1) * 255) >> 8);
    const int32_t first = std::max(-r, clip.top - centre.y);
    const int32_t last = std::min(r, clip.bottom - centre.y);
    auto coverage = [&](int32_t k, int32_t d) {
        return Partial(value, r + 1 - std::sqrt(double(k) * k + double(d) * d));
    };
    for (int32_t d = first; d <= last; ++d) {
        const double ad = std::abs(d);
        const auto n =
            static_cast<int32_t>(std::floor(std::sqrt(std::max(0.0, r * r - (ad - 0.5) * (ad - 0.5))) + 0.5));
        const int32_t y = centre.y + d;
        if (d == first || d == last) {
            for (int32_t k = -n; k <= n; ++k) out.Put(centre.x + k, y, coverage(k, d));
            continue;
        }
        const int32_t kl = std::max(-n, clip.left - centre.x);
        const int32_t kr = std::min(n, clip.right - centre.x);
        if (kl > kr) continue;
        out.Put(centre.x + kl, y, coverage(kl, d));
        out.Put(centre.x + kr, y, coverage(kr, d));
        for (int32_t k = kl + 1; k < kr; ++k) out.Put(centre.x + k, y, full);
    }
    mask.SetChanged();
}
