#include "gui/windows/KWindowPainter.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/windows/KWindowPaintData.h"

bool KWindowPainter::AddDirtyRect(KControl* control, const KRect& rect) {
    if (control->dirtyFlag && control->dirtyRect.Contains(rect)) return false;
    control->dirtyRect = control->dirtyRect.United(rect);
    control->dirtyFlag = 1;
    if (IsEnabled()) {
        KControl* window = control->GetWindow();
        if (window && window != control) {
            const KPoint origin = control->GetOriginInWindow();
            const KRect inWindow = rect.Moved(origin.x, origin.y).Intersected(window->GetVisibleRect());
            if (!inWindow.IsEmpty()) {
                window->dirtyRect = window->dirtyRect.United(inWindow);
                window->dirtyFlag = 1;
            }
        }
    }
    return true;
}

void KWindowPainter::PaintControl(KControl* control, const KRect& rect) {
    if (control->GetControlType() == 0) return;  // "empty": nothing to draw
    KDrawer* drawer = KWindowPaintData::WindowDrawerOf(control->GetWindow());
    if (!drawer) return;
    const KPoint origin = control->GetOriginInWindow();
    KOffsetDrawer placed(*drawer, origin, rect.Moved(origin.x, origin.y));
    // The control's own surface size and style context.
    const KSize size = control->GetEffectiveSize();
    placed.fixedWidth = size.width;
    placed.fixedHeight = size.height;
    placed.SetStyleContext(control, control->GetWindowStyle(), control->GetPaintState());
    if (control->Paint(placed) && !control->IsCollapsed()) control->PaintContent(placed);
}
