#include "gui/controls/standard/KColorBox.h"

#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"

KColorBox::KColorBox(KControl* parent, const KString& name, uint32_t colour) : KControl(parent, name), colour_(colour) {
    SetControlType(kControlTypeDisplay);
    SetStateBit(1, 1, false);
    SetClickable(false);
}

void KColorBox::SetColour(uint32_t colour) {
    if (colour == colour_) return;
    colour_ = colour;
    Invalidate();
}

uint32_t KColorBox::GetShownColour() const {
    if ((colour_ >> 24) != 0) return colour_;
    return GetWindowStyle()->GetColor(1, this, GetPaintState()).argb;
}

void KColorBox::PaintContent(KDrawer& drawer) {
    drawer.FillRectangle(GetClientRect(), KColor(GetShownColour()), KDrawMode::AlphaBlend);
}

void KColorBox::SetClickable(bool on) {
    clickable_ = on;
    SetStateBit(5, 3, !on);
}

int32_t KColorBox::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    if (clickable_) return 4;
    return KControl::GetCursorAt(point, bitmap);
}
