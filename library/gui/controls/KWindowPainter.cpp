#include "gui/controls/KWindowPainter.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/windows/KWindowPaintData.h"

bool KWindowPainter::AddDirtyRect(KControl* control, const KRect& rect) {
    KControlPaintState& paint = control->paint_;
    if (paint.dirtyFlag && paint.dirtyRect.Contains(rect)) return false;
    paint.dirtyRect = paint.dirtyRect.United(rect);
    paint.dirtyFlag = 1;
    KControl* window = control->GetWindow();
    KRect inWindow = KRect::Empty();
    if (IsEnabled() && window && window != control) {
        const KPoint origin = control->GetOriginInWindow();
        inWindow = rect.Moved(origin.x, origin.y).Intersected(window->GetVisibleRect());
    }
    if (inWindow.IsEmpty()) {
        // Only the control knows of this change: the pass paints it from there.
        paint.dirtyAlone = 1;
        return true;
    }
    // The window's region keeps distant changes apart, so the pass repaints
    // each where it is and not the box around them all.
    window->paint_.dirtyRects.Add(inWindow);
    window->paint_.dirtyFlag = 1;
    return true;
}

void KWindowPainter::PaintControl(KControl* control, const KRect& rect) {
    if (control->GetControlType() == 0) return;  // "empty": nothing to draw
    KDrawer* drawer = KWindowPaintData::WindowDrawerOf(control->GetWindow());
    if (!drawer) return;
    const KPoint origin = control->GetOriginInWindow();
    painted_.Add(rect.Moved(origin.x, origin.y));
    KOffsetDrawer placed(*drawer, origin, rect.Moved(origin.x, origin.y));
    // The control's own surface size and style context.
    const KSize size = control->GetEffectiveSize();
    placed.fixedWidth = size.width;
    placed.fixedHeight = size.height;
    placed.SetStyleContext(control, control->GetWindowStyle(), control->GetPaintState());
    if (control->Paint(placed) && !control->IsCollapsed()) control->PaintContent(placed);
}
