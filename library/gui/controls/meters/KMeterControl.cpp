#include "gui/controls/meters/KMeterControl.h"

#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/meters/KMeterBar.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <algorithm>
#include <cmath>

namespace {

// (alpha + 1) x factor / 256 of a colour's alpha.
void ScaleAlpha(KColor& colour, int32_t factor) {
    colour.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1) * factor) >> 8));
}

// The shade of a segment's far edge: light colours darker, dark ones lighter, hue kept.
KColor SegmentColor(KColor colour) {
    const int32_t d = std::max({colour.Red(), colour.Green(), colour.Blue()});
    KColor s = colour;
    if (d == 0) {
        s.SetRed(32);
        s.SetGreen(32);
        s.SetBlue(32);
        return s;
    }
    const int32_t k = d >= 128 ? d - 32 : d + 32;
    s.SetRed(static_cast<uint8_t>(colour.Red() * k / d));
    s.SetGreen(static_cast<uint8_t>(colour.Green() * k / d));
    s.SetBlue(static_cast<uint8_t>(colour.Blue() * k / d));
    return s;
}

}  // namespace

KMeterControl::KMeterControl(KControl* parent, const KString& name, bool hasCaption, bool captionAtSide,
                             int32_t captionFont, int32_t captionWidth, int32_t captionHeight)
    : KControl(parent, name) {
    SetControlType(1);  // "nobackground"
    if (!hasCaption) return;
    caption_ = new KButton(this, KString("text"), KTextLabel(KString(" "), 24), this, &KMeterControl::OnCaptionClick);
    caption_->SetControlType(1);
    caption_->SetFontIndex(captionFont);
    caption_->SetLayoutRatio(KPoint{0, 0});
    if (captionAtSide) {
        caption_->SetMinimalClientSize(KSize{captionWidth, caption_->GetMinimalClientSize().height});
        (new KSideLayout(this, 1))->AddControl(caption_);
    } else {
        caption_->SetMinimalClientSize(KSize{caption_->GetMinimalClientSize().width, captionHeight});
        (new KSideLayout(this, 3))->AddControl(caption_);
    }
}

void KMeterControl::OnCaptionClick(const KMouseEventArgs& args) { ClickEvent.ExecuteImmediately(&args); }

KColor KMeterControl::BarColor(KDrawer& drawer, int32_t index, uint32_t colorOverride) {
    KColor colour(0);
    if (KStyleInterface* style = index == 1 ? GetWindowStyle() : nullptr) colour = style->GetBarMeterColor(this);
    // A style without a bar-meter colour of its own (the base style answers
    // a transparent one) paints with its colour of the index.
    if (colour.Alpha() == 0) colour = drawer.GetStyleColor(index);
    const KColor over(colorOverride);
    if (over.Alpha() == 0) return colour;
    KColor result = over;
    result.SetAlpha(static_cast<uint8_t>(((over.Alpha() + 1) * colour.Alpha()) >> 8));
    return result;
}

void KMeterControl::PaintContent(KDrawer& drawer) {
    KColor background = drawer.GetStyleColor(1);
    const int32_t v = drawer.GetStyleMetric(kBackgroundAlphaMetric);
    if (v > 0)
        ScaleAlpha(background, v & 0xFF);
    else
        background.SetAlpha(static_cast<uint8_t>((background.Alpha() + 1) >> 3));
    PaintRange(drawer, minimum_, maximum_, background);
    for (KMeterBar* bar : bars_)
        if (bar->enabled) bar->Refresh();
    for (KMeterBar* bar : bars_)
        if (bar->enabled) bar->Paint(*this, drawer);
}

void KMeterControl::PaintRange(KDrawer& drawer, double from, double to, KColor& colour) {
    if (to - 1e-6 < from) return;
    const double span = maximum_ - minimum_;
    // A range without extent (or not a number) has no place for any value.
    if (!(std::fabs(span) > 0.0) || !std::isfinite(span)) return;
    double a = (from - minimum_) / span;
    double b = (to - minimum_) / span;
    if (a - 1e-10 > 1.0 || b <= 1e-10) return;
    a = std::clamp(a, 0.0, 1.0);
    b = std::clamp(b, 0.0, 1.0);
    const KRect& client = GetClientRect();
    const int32_t left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    const bool horizontal = orientation_ == 1 || (orientation_ == 0 && bottom - top + 1 < right - left + 1);
    const int32_t units = lineSize_ > 0 ? lineSize_ : std::max(drawer.GetStyleMetric(kLineSizeMetric), 1);
    const int32_t m = units < 2 ? 1 : std::max(drawer.StyleUnitsToPixelsY(units), 1);
    const int32_t alpha = drawer.GetStyleMetric(kAlphaMetric);
    if (alpha > 0)
        ScaleAlpha(colour, alpha & 0xFF);
    else if (m == 1)
        ScaleAlpha(colour, 200);
    const KColor shade = SegmentColor(colour);
    const KDrawMode mode = KDrawMode::AlphaBlend;
    if (horizontal) {
        const double n = static_cast<double>((right - left) / m);
        const int32_t x0 = left + m * static_cast<int32_t>(std::nearbyint(a * n));
        const int32_t x1 = left + m * static_cast<int32_t>(std::nearbyint(b * n));
        if (x1 - x0 > 9999) return;
        if (m == 1) {
            drawer.FillRectangle(KRect{x0, top, x1, bottom}, colour, mode);
        } else if (m == 2) {
            for (int32_t x = x0; x <= x1; x += 2)
                drawer.FillRectangle(KRect{x, std::min(top, bottom), x, std::max(top, bottom)}, colour, mode);
        } else {
            for (int32_t x = x0; x <= x1; x += m)
                drawer.FillRectangleGradient(KRect{x, top, x + m - 2, bottom}, colour, shade, 1, mode);
        }
        return;
    }
    const double n = static_cast<double>((bottom - top) / m);
    const int32_t y0 = bottom - m * static_cast<int32_t>(std::nearbyint(a * n));
    const int32_t y1 = bottom - m * static_cast<int32_t>(std::nearbyint(b * n));
    if (y0 - y1 > 9999) return;
    const int32_t x0 = std::min(left, right), x1 = std::max(left, right);
    if (m == 1) {
        drawer.FillRectangle(KRect{left, y1, right, y0}, colour, mode);
    } else if (m == 2) {
        for (int32_t y = y1; y <= y0; y += 2) drawer.FillRectangle(KRect{x0, y, x1, y}, colour, mode);
    } else if (m == 4) {
        for (int32_t y = y1; y <= y0; y += 4) {
            drawer.FillRectangle(KRect{x0, y - 2, x1, y - 2}, shade, mode);
            drawer.FillRectangle(KRect{x0, y - 1, x1, y - 1}, colour, mode);
            drawer.FillRectangle(KRect{x0, y, x1, y}, shade, mode);
        }
    } else {
        for (int32_t y = y1; y <= y0; y += m)
            drawer.FillRectangleGradient(KRect{left, y - m + 2, right, y}, colour, shade, 2, mode);
    }
}
