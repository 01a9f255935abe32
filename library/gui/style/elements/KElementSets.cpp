#include "gui/style/elements/KElementSets.h"

#include "gui/style/KStyle.h"

#include <algorithm>
#include <cmath>

void ClearStateImageSet(KStateImageSet& set) {
    for (KStateImage& image : set.images) {
        image.entries.Clear(false, true);
        image.present = 0;
    }
    set.borderX = 0;
    set.borderY = 0;
    set.contentOffsetX = 0;
    set.contentOffsetY = 0;
    set.defLayoutBorderX = 0;
    set.defLayoutBorderY = 0;
    set.invertClicked = 0;
}

void WidenValueButton(KStateImageSet& set, const KStyle& style) {
    KStateImage& normal = set.images[kStateNormal];
    if (normal.entries.Count() > 0) {
        int32_t& minw = normal.entries[0]->layout.minw;
        if (minw <= 60) minw = style.ToPixelsX(60);
    }
    if (normal.rectangle.width <= 60) normal.rectangle.width = style.ToPixelsX(60);
}

int32_t LimitElementPixels(int32_t value) { return std::clamp(value, -kElementPixelLimit, kElementPixelLimit); }

int32_t TruncateElementValue(double value) {
    if (!std::isfinite(value)) return value > 0 ? (1 << 24) : value < 0 ? -(1 << 24) : 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), -16777216.0, 16777216.0));
}
