// Pictures of the standard controls that draw themselves, made headless by
// the software drawer and compared bit for bit with checked-in pictures
// (support/PictureCompare.h says how to make them anew): the order control
// with its current item framed, a grey item in the style's colour and a
// switched-off item faded, dragged to the right; the X/Y pad with its point
// lines in four corners and on a circle of five points.
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/values/KOrderControl.h"
#include "gui/controls/values/KXYPad.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

namespace {

KBitmap Background(int32_t width, int32_t height) {
    KBitmap picture(KSize{width, height});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.PixelAt(x, y) = KColor(0xFF202830u + uint32_t((x / 10 + y / 10) % 2) * 0x080808u);
    return picture;
}

void PaintInto(KBitmap& picture, KControl& control) {
    KDrawerToKBitmap drawer(&picture, control.GetWindowStyle(), &control, control.GetPaintState());
    drawer.SetClipRect(KRect{0, 0, picture.Width() - 1, picture.Height() - 1});
    control.PaintContent(drawer);
}

}  // namespace

TEST(ControlPictures, OrderControl) {
    KValueDouble bound(0.0, 0.0, 1.0);
    KOrderControl order(nullptr, KString("Order"), &bound);
    const uint32_t colours[] = {0xFFC04030u, 0xFF808080u, 0xFF30A050u, 0xFF3060C0u};
    for (uint32_t colour : colours) order.AddItem(KTextLabel(), colour);
    order.SetItemCount(4);
    KParameterDoubleOf<KValueDouble> off(0.0, 0.0, 1.0);
    order.AddEnableParameter(nullptr);
    order.AddEnableParameter(nullptr);
    order.AddEnableParameter(&off);
    order.SetSize(220, 30);
    order.UpdateRectangles();
    order.LayOutItems();
    KInputEvent event{};
    event.code = kInputLeftDown;
    event.x = 20;
    event.y = 10;
    order.OnEvent(event);
    event.code = kInputMouseMove;
    event.modifiers = kModifierLeftButton;
    event.x = 40;
    order.OnEvent(event);
    KBitmap picture = Background(220, 30);
    PaintInto(picture, order);
    vexholt_test::ExpectMatchesPicture(picture, "controls_order");
}

TEST(ControlPictures, XYPad) {
    KBitmap picture = Background(130, 60);
    KValueDouble x(0.3, 0.0, 1.0), y(0.7, 0.0, 1.0);
    {
        KXYPad corners(nullptr, KString("Pad"), KString(), &x, KString(), &y, 0, false, 4);
        corners.SetSize(60, 60);
        corners.UpdateRectangles();
        PaintInto(picture, corners);
    }
    KBitmap circle = Background(60, 60);
    KXYPad five(nullptr, KString("Pad"), KString(), &x, KString(), &y, 0, false, 5);
    five.SetSize(60, 60);
    five.UpdateRectangles();
    PaintInto(circle, five);
    for (int32_t py = 0; py < 60; ++py)
        for (int32_t px = 0; px < 60; ++px) picture.PixelAt(70 + px, py) = circle.PixelAt(px, py);
    vexholt_test::ExpectMatchesPicture(picture, "controls_xy_pad");
}
