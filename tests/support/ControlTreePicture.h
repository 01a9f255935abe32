#pragma once
// A whole control tree painted as its window paints it: each visible control
// through an offset drawer at its place (its Paint, then its content when
// Paint asks for it), parents before children. Used for full-editor pictures
// and repaint benchmarks with any drawer.
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

namespace testsupport {

inline void PaintControlTree(KDrawer& drawer, KControl& control, KPoint origin) {
    const KSize size = control.GetEffectiveSize();
    {
        KOffsetDrawer placed(drawer, origin,
                             KRect{origin.x, origin.y, origin.x + size.width - 1, origin.y + size.height - 1});
        placed.fixedWidth = size.width;
        placed.fixedHeight = size.height;
        placed.SetStyleContext(&control, control.GetWindowStyle(), control.GetPaintState());
        if (control.Paint(placed)) control.PaintContent(placed);
    }
    // A window clips children to their parent: nothing of a parent without
    // room shows (a hidden caption band, for one).
    if (size.width <= 0 || size.height <= 0) return;
    for (int32_t i = 0; i < control.ChildCount(); ++i) {
        KControl* child = control.Child(i);
        if (!child->IsVisible()) continue;
        const KPoint at = child->GetOriginInParent();
        PaintControlTree(drawer, *child, KPoint{origin.x + at.x, origin.y + at.y});
    }
}

// The tree's picture at the root's size, by the software drawer.
inline KBitmap PaintControlTreePicture(KControl& root) {
    const KSize size = root.GetEffectiveSize();
    KBitmap picture(size);
    KDrawerToKBitmap drawer(&picture);
    drawer.SetClipRect(KRect{0, 0, size.width - 1, size.height - 1});
    PaintControlTree(drawer, root, KPoint{0, 0});
    return picture;
}

}  // namespace testsupport
