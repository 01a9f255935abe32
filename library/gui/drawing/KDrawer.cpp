#include "gui/drawing/KDrawer.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t ScaledAlpha(uint8_t alpha, float factor) {
    const float scaled = static_cast<float>(alpha) * factor;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? uint8_t{255} : static_cast<uint8_t>(scaled);
}
int32_t RoundEdge(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

void KColorSource::ScaleAlpha(float factor) {
    first_.SetAlpha(ScaledAlpha(first_.Alpha(), factor));
    second_.SetAlpha(ScaledAlpha(second_.Alpha(), factor));
}

const char* DrawModeName(KDrawMode mode) {
    static const char* const kNames[kDrawModeCount] = {"None",
                                                       "AlphaBlend",
                                                       "Combine",
                                                       "Modulate",
                                                       "Screen",
                                                       "ModulateScreen",
                                                       "ScreenModulate",
                                                       "Color",
                                                       "ColorWithSaturation",
                                                       "ColorMulSaturation",
                                                       "CopyS",
                                                       "CopyV",
                                                       "Copy",
                                                       "Overlay",
                                                       "Invert",
                                                       "Add",
                                                       "Subtract",
                                                       "Average",
                                                       "Min",
                                                       "Max",
                                                       "Lighten",
                                                       "Darken",
                                                       "Difference",
                                                       "IncContrast",
                                                       "DecContrast",
                                                       "LightenByContrast",
                                                       "DarkenByContrast"};
    const auto index = static_cast<int32_t>(mode);
    return index >= 0 && index < kDrawModeCount ? kNames[index] : "";
}

void KDrawer::StretchBlt(const KRectF& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha, KDrawMode mode) {
    StretchBlt(KRect{RoundEdge(dest.left), RoundEdge(dest.top), RoundEdge(dest.right), RoundEdge(dest.bottom)}, source,
               sourceRect, alpha, mode);
}

void KDrawer::AlphaMask(const KRect& dest, KAlphaMask* mask, KPoint maskPosition, KColor colour, KDrawMode mode) {
    KRect copy = dest;
    const KColor c = colour;
    AlphaMask(copy, mask, maskPosition, c, mode);
}

void KDrawer::BitBlt(const KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KRect copy = dest;
    BitBlt(copy, source, sourcePosition, alpha, mode);
}

// ---- clip scope

KDrawerClipScope::KDrawerClipScope(KDrawer& drawer, const KRect& rect, bool intersect) : drawer_(drawer) {
    saved_ = drawer_.GetClipRect();
    const KRect clip = intersect ? rect.Intersected(saved_) : rect;
    if (clip.IsEmpty()) {
        empty_ = true;
        return;
    }
    active_ = true;
    drawer_.SetClipRect(clip);
}

void KDrawerClipScope::Set(const KRect& rect, bool intersect) {
    const KRect clip = intersect ? rect.Intersected(saved_) : rect;
    if (clip.IsEmpty()) {
        empty_ = true;
        return;
    }
    empty_ = false;
    active_ = true;
    drawer_.SetClipRect(clip);
}

void KDrawerClipScope::Restore() {
    if (!active_) return;
    drawer_.SetClipRect(saved_);
    active_ = false;
}
