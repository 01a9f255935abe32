// The textured style's measuring answers: borders from the control type
// table, caption heights from the caption elements, and the content and
// outer sizes of the controls whose pictures set their own proportions
// (knobs, sliders with a value button, scroll bars, progress bars).
#include "gui/controls/KControl.h"
#include "gui/style/textured/KTexturedElements.h"
#include "gui/style/textured/KTexturedStyle.h"

#include <algorithm>

int32_t KTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionType, bool withoutTopBorder) {
#ifdef VEXHOLT_STYLE_ELEMENTS
    const KCaptionElement* caption = GetCaptionElement(controlType, captionType);
    if (!caption) return 0;
    return caption->captionHeight + (withoutTopBorder ? 0 : caption->topBorder);
#else
    (void)controlType;
    (void)captionType;
    (void)withoutTopBorder;
    return 0;
#endif
}

void KTexturedStyle::GetInnerRects(KControl* control, KRect& frame, KRect& client) {
    KStyle::GetInnerRects(control, frame, client);
    const KControlTypeEntry& entry = GetControlTypeEntry(control->GetControlType());
    const KPoint offset{entry.contentOffsetX, entry.contentOffsetY};
    frame = frame.Moved(offset.x, offset.y);
    client = client.Moved(offset.x, offset.y);
}

KSize KTexturedStyle::GetCollapsedSize(KControl* control) { return KStyle::GetCollapsedSize(control); }

KSize KTexturedStyle::GetOuterSize(KControl* control, KSize inner, int32_t borderKind) {
    return KStyle::GetOuterSize(control, inner, borderKind);
}
