#pragma once
// The clipping and coordinate mapping that the stretched copies of bitmaps
// and masks share. The destination's first and last pixels map exactly onto
// the source's first and last coordinates; clipping the destination moves the
// source coordinates by the same number of pixels times the step, so the
// visible part of a clipped copy is the same as that of an unclipped one.
#include "gui/drawing/geometry/KRect.h"

#include <cmath>
#include <cstdint>

struct KStretchPlan {
    int32_t left = 0, top = 0, right = -1, bottom = -1;  // destination pixels to write
    float sourceLeft = 0.0f, sourceTop = 0.0f;           // source point of (left, top)
    float stepX = 0.0f, stepY = 0.0f;                    // source step per destination pixel

    // The source point of destination pixel (x, y).
    float SourceX(int32_t x) const { return sourceLeft + static_cast<float>(x - left) * stepX; }
    float SourceY(int32_t y) const { return sourceTop + static_cast<float>(y - top) * stepY; }
};

// Clips dest in place against clip and the source's size (width x height).
// False when nothing is to be drawn (then dest may be left partly clipped).
bool PlanStretch(KRect& dest, const KRect& clip, int32_t sourceWidth, int32_t sourceHeight, float sourceLeft,
                 float sourceTop, float sourceRight, float sourceBottom, KStretchPlan& plan);

// The nearest source index of a coordinate: rounded to nearest with ties to
// even, kept within 0 .. size - 1.
inline int32_t NearestIndex(float v, int32_t size) {
    const float r = std::nearbyint(v);
    if (!(r > 0.0f)) return 0;
    if (r >= static_cast<float>(size - 1)) return size - 1;
    return static_cast<int32_t>(r);
}
