#include "gui/controls/pickers/KColorField.h"

#include "gui/controls/KInputEvent.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/colors/KColorHSV.h"

#include <algorithm>

namespace {

KColor OpaqueHSV(int32_t h, int32_t s, int32_t v) {
    KColor colour(0xFF000000u);
    HSVToColor(colour, static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
    return colour;
}

}  // namespace

KColorField::KColorField(KControl* parent, const KString& name) : KControl(parent, name) {
    SetControlType(kControlTypeNoBackground);
    UpdateStrip();
    UpdatePlane();
}

void KColorField::UpdateStrip() {
    for (int32_t j = 0; j < 256; ++j) {
        const KColor colour = strip_ == 0   ? OpaqueHSV(j, 255, 255)
                              : strip_ == 1 ? OpaqueHSV(h_, j, v_)
                                            : OpaqueHSV(h_, s_, j);
        std::fill_n(stripBitmap_.Row(255 - j), 24, colour);
    }
    stripBitmap_.SetChanged();
}

void KColorField::UpdatePlane() {
    for (int32_t r = 0; r < 256; ++r) {
        const int32_t y = 255 - r;
        KColor* row = planeBitmap_.Row(r);
        for (int32_t x = 0; x < 256; ++x)
            row[x] = strip_ == 0 ? OpaqueHSV(h_, x, y) : strip_ == 1 ? OpaqueHSV(x, s_, y) : OpaqueHSV(x, y, v_);
    }
    planeBitmap_.SetChanged();
}

void KColorField::PaintContent(KDrawer& drawer) {
    const KRect r = GetClientRect();
    drawer.BitBlt(KRect{r.left, r.top, r.left + 255, r.top + 255}, &planeBitmap_, KPoint{0, 0}, 255, KDrawMode::Copy);

    int32_t mx = s_;
    int32_t my = v_;
    if (strip_ == 1) mx = h_;
    if (strip_ == 2) {
        mx = h_;
        my = s_;
    }
    const KPoint marker{mx, 255 - my};
    const KColor under = planeBitmap_.PixelAt(marker.x, marker.y);
    // Black on light colours, white on dark ones, so the marker stays visible.
    const uint32_t luminance = 19595u * under.Red() + 38469u * under.Green() + 7471u * under.Blue();
    KColor markerColour = luminance >= (1u << 23) ? KColor(0xFF000000u) : KColor(0xFFFFFFFFu);
    markerColour.SetAlpha(under.Alpha());
    drawer.Circle(KPoint{r.left + marker.x, r.top + marker.y}, 4, markerColour, KDrawMode::AlphaBlend);

    drawer.BitBlt(KRect{r.left + 272, r.top, r.left + 295, r.top + 255}, &stripBitmap_, KPoint{0, 0}, 255,
                  KDrawMode::Copy);
    const int32_t c = strip_ == 0 ? h_ : strip_ == 1 ? s_ : v_;
    const KPen tick{KColor(GetStyleColor(1)), 1, KDrawMode::AlphaBlend};
    const int32_t row = r.top + 255 - c;
    drawer.Line(KPoint{r.left + 264, row}, KPoint{r.left + 271, row}, tick);
    drawer.Line(KPoint{r.left + 296, row}, KPoint{r.left + 304, row}, tick);
}

int32_t KColorField::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftUp) pressed_ = false;
    if (event.code != kInputLeftDown && event.code != kInputMouseMove) return KControl::OnEvent(event);
    if (event.code == kInputLeftDown) pressed_ = true;
    if (!pressed_) return 1;
    const int32_t lx = event.x - GetWindowPosition().x;
    const int32_t ly = event.y - GetWindowPosition().y;
    const auto t = static_cast<uint8_t>(255 - std::clamp(ly, 0, 255));
    if (lx > 263) {
        (strip_ == 0 ? h_ : strip_ == 1 ? s_ : v_) = t;
        UpdatePlane();
    } else {
        const auto s = static_cast<uint8_t>(std::clamp(lx, 0, 255));
        if (strip_ == 0) {
            s_ = s;
            v_ = t;
        } else if (strip_ == 1) {
            h_ = s;
            v_ = t;
        } else {
            h_ = s;
            s_ = t;
        }
        UpdateStrip();
    }
    Invalidate();
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
    return 1;
}
