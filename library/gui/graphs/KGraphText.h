#pragma once
// Text output for graphs: AlignedTextOut takes its rectangle as given, so a
// graph painting through offset drawers (an overlay inside a window's
// control drawer) moves the rectangle by every origin on the way down.
#include "gui/drawing/KDrawer.h"

inline KPoint GraphTextOrigin(const KDrawer& drawer) {
    KPoint at;
    for (const KDrawer* d = &drawer; d; d = d->inner) {
        at.x += d->originOffset.x;
        at.y += d->originOffset.y;
    }
    return at;
}

inline void GraphTextOut(KDrawer& drawer, KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                         KColor colour) {
    if (!font || colour.Alpha() == 0) return;
    const KPoint at = GraphTextOrigin(drawer);
    drawer.AlignedTextOut(font, rect.Moved(at.x, at.y), text, flags, colour, KDrawMode::AlphaBlend);
}
