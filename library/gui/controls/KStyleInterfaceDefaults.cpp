// The style interface's answers that are the control's own geometry (a
// style without a frame of its own gives the whole control as frame and
// client, and collapses it to no height; a scroll bar without arrows of the
// style's own steps and drags by its own). They live with the controls, so
// the style interface includes nothing of the control tree.
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/lists/KScrollBar.h"

void KStyleInterface::GetInnerRects(KControl* control, KRect& frame, KRect& client) {
    const KSize size = control->GetEffectiveSize();
    frame = KRect{0, 0, size.width - 1, size.height - 1};
    client = frame;
}

KSize KStyleInterface::GetCollapsedSize(KControl* control) { return KSize{control->GetWidth(), 0}; }

void KStyleInterface::HandleScrollBarMouse(KControl* scrollBar, KInputEvent& event) {
    if (auto* bar = dynamic_cast<KScrollBar*>(scrollBar)) bar->OnArrowMouse(event, 0, 0);
}

int32_t KStyleInterface::HitTestScrollBar(KControl* scrollBar, KPoint point) {
    const auto* bar = dynamic_cast<const KScrollBar*>(scrollBar);
    return bar ? bar->GetCursorForArrows(point, 0, 0) : 0;
}
