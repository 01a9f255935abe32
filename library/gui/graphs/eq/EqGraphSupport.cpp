#include "gui/graphs/eq/EqGraphSupport.h"

#include "core/text/KStringFormatter.h"
#include "dsp/eq/FormatValue2.h"
#include "dsp/eq/KEqBand.h"
#include "gui/drawing/masks/KAlphaMask.h"

#include <algorithm>
#include <cmath>

KString FormatBandQ(const KEqBand& band) {
    KString q;
    FormatValue2(q, band.q);
    KString text("Q ");
    text.Append(q);
    return text;
}

KString FormatDynamicGain(const KEqBand& band) {
    return KStringFormatter::Format("Dynamic gain {0;+.2} dB", band.dynamics ? band.dynamics->depth : 0.0);
}

void FillMaskCircle(KAlphaMask& mask, KPoint centre, int32_t radius, uint8_t value) {
    const KRect& clip = mask.Clip();
    const int64_t cx = centre.x, cy = centre.y, r = std::max(radius, 1);
    if (cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top) return;
    const int32_t v1 = value + 1;
    const auto inner = static_cast<uint8_t>((v1 * 255) >> 8);
    auto coverage = [&](int64_t dx, int64_t dy) {
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        const float c = std::min(1.0f, std::max(0.0f, static_cast<float>(r) + 1.0f - d));
        const int32_t level = static_cast<int32_t>(std::nearbyint(255.0f * c)) & 255;
        return static_cast<uint8_t>((v1 * level) >> 8);
    };
    const int64_t dy0 = std::max<int64_t>(clip.top - cy, -r), dy1 = std::min<int64_t>(clip.bottom - cy, r);
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        const float e = static_cast<float>(dy < 0 ? -dy : dy) - 0.5f;
        const float q = static_cast<float>(r * r) - e * e;
        const auto h = static_cast<int64_t>(std::sqrt(std::max(q, 0.0f)) + 0.5f);
        const int64_t dx0 = std::max<int64_t>(clip.left - cx, -h), dx1 = std::min<int64_t>(clip.right - cx, h);
        if (dx0 > dx1) continue;
        uint8_t* row = mask.Row(static_cast<int32_t>(cy + dy));
        const bool whole = (dy == dy0 && dy < 0) || dy == dy1;
        for (int64_t dx = dx0; dx <= dx1; ++dx) {
            const bool edge = whole || dx == dx0 || dx == dx1;
            row[cx + dx] = edge ? coverage(dx, dy) : inner;
        }
    }
}
