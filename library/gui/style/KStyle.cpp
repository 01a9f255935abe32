#include "gui/style/KStyle.h"

#include "gui/controls/KControl.h"

#include <cmath>

void KStylePainter::ComputeRectangles(KControl* control, KRect& frame, KRect& client) {
    const KSize size = control->GetEffectiveSize();
    frame = KRect{0, 0, size.width - 1, size.height - 1};
    client = frame;
}

KSize KStylePainter::GetCollapsedSize(KControl* control) { return KSize{control->GetWidth(), 0}; }

int32_t KStylePainter::UnitsToPixelsX(int32_t units) const {
    return static_cast<int32_t>(std::nearbyint(units * scale_));
}

int32_t KStylePainter::UnitsToPixelsY(int32_t units) const {
    return static_cast<int32_t>(std::nearbyint(units * scale_));
}

int32_t KStylePainter::ScalePixels(int32_t pixels) const {
    return static_cast<int32_t>(std::nearbyint(pixels * scale_));
}

int32_t KStylePainter::GetMetric(int32_t metric) const {
    // The system's usual double-tap distance and a finger's width for the
    // two-finger tap.
    switch (metric) {
    case 16: return ScalePixels(8);
    case 150: return ScalePixels(40);
    default: return 0;
    }
}

KStyle& KStyle::Neutral() {
    static KStyle style;
    return style;
}
