#pragma once
// Pictures of controls drawn headless by the software drawer: the control's
// content (and its children's, each at its place) on a dark ground, with
// DejaVu fonts and a fixed pair of colours, so the picture depends on the
// control's own drawing and the style's icons and metrics only. Make the
// fonts (ControlPictureFonts) inside a FontTestHome and before the windows.
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

class ControlPictureFonts {
public:
    ControlPictureFonts() {
        KFontDescription d;
        d.faceName = KString("DejaVu Sans Book");
        d.height = 13;
        normal.Assign(d);
        d.faceName = KString("DejaVu Sans");
        d.bold = 1;
        bold.Assign(d);
    }
    KFont normal;
    KFont bold;
};

// The window style's icons, bitmaps and metrics; the test's fonts and colours.
class ControlPictureStyle final : public KDrawerStyle {
public:
    ControlPictureStyle(KStyleInterface& base, ControlPictureFonts& fonts) : base_(base), fonts_(fonts) {}
    KAlphaMask* GetIcon(int32_t index) override { return base_.GetIcon(index); }
    KBitmap* GetBitmap(int32_t index) override { return base_.GetBitmap(index); }
    KFont* GetFont(int32_t index, const KControl*, uint8_t) override {
        return index == 1 ? &fonts_.bold : &fonts_.normal;
    }
    KColor GetColor(int32_t index, const KControl*, uint8_t) override {
        return KColor(index == 1 ? 0xFF4A90D9u : 0xFFE8E8E8u);
    }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t index) override { return base_.GetMetric(index); }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }

private:
    KStyleInterface& base_;
    ControlPictureFonts& fonts_;
};

// The control's picture at its size, the given children painted at their places.
inline KBitmap DrawControlPicture(KControl& control, ControlPictureFonts& fonts, bool withChildren) {
    const KSize size = control.GetEffectiveSize();
    KBitmap picture(size);
    ControlPictureStyle style(*control.GetWindowStyle(), fonts);
    KDrawerToKBitmap drawer(&picture, &style, &control, control.GetPaintState());
    drawer.FillRectangle(KRect{0, 0, size.width - 1, size.height - 1}, KColor(0xFF23272Eu));
    control.PaintContent(drawer);
    if (!withChildren) return picture;
    const KPoint origin = control.GetWindowPosition();
    for (int32_t i = 0; i < control.ChildCount(); ++i) {
        KControl* child = control.Child(i);
        if (!child->IsVisible()) continue;
        const KPoint at{child->GetWindowPosition().x - origin.x, child->GetWindowPosition().y - origin.y};
        const KSize childSize = child->GetEffectiveSize();
        KOffsetDrawer offset(drawer, at, KRect{at.x, at.y, at.x + childSize.width - 1, at.y + childSize.height - 1});
        child->PaintContent(offset);
    }
    return picture;
}
