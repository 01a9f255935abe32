#pragma once
// KColorBox: a rectangle filled with its colour, or with the style's
// colour 1 when that colour's alpha is 0. A box that is not clickable lets
// the mouse through to what lies below it; a clickable one takes it and
// raises the control's click event like any control.
#include "gui/controls/KControl.h"

class KColorBox : public KControl {
public:
    KColorBox(KControl* parent, const KString& name, uint32_t colour);
    uint32_t GetColour() const { return colour_; }
    void SetColour(uint32_t colour);
    // The colour painted (0xAARRGGBB).
    uint32_t GetShownColour() const;
    bool IsClickable() const { return clickable_; }
    void SetClickable(bool on);

    void PaintContent(KDrawer& drawer) override;
    // A clickable box shows the hand over all of it.
    int32_t GetCursorAt(KPoint point, struct KCursorImage*& bitmap) override;

private:
    uint32_t colour_ = 0;
    bool clickable_ = false;
};
