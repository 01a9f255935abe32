#include "gui/drawing/bitmaps/KBlitClip.h"

#include <algorithm>
#include <cstdint>

bool ClipBlit(KRect& dest, const KRect& clip, KSize sourceSize, KPoint& sourcePosition) {
    if (dest.IsEmpty()) return true;
    int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
    int64_t sx = sourcePosition.x, sy = sourcePosition.y;
    if (left < clip.left) {
        sx += clip.left - left;
        left = clip.left;
    }
    if (top < clip.top) {
        sy += clip.top - top;
        top = clip.top;
    }
    if (sx < 0) {
        left -= sx;
        sx = 0;
    }
    if (sy < 0) {
        top -= sy;
        sy = 0;
    }
    right = std::min<int64_t>(right, clip.right);
    bottom = std::min<int64_t>(bottom, clip.bottom);
    right = std::min<int64_t>(right, left + sourceSize.width - sx - 1);
    bottom = std::min<int64_t>(bottom, top + sourceSize.height - sy - 1);
    const bool empty = right < left || bottom < top;
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    dest = {clamp32(left), clamp32(top), clamp32(right), clamp32(bottom)};
    sourcePosition = {clamp32(sx), clamp32(sy)};
    return empty;
}
