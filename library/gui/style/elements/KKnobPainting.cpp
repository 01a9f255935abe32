// Painting knobs and measuring their texts.
#include "gui/controls/values/KParameterControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KElementSets.h"
#include "gui/style/elements/KKnobElement.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The name and value colours follow the control's colorize colour when the
// record asks for it, else the style's main colours.
KColor KnobTextColor(const KStyleColorChange& record, KColor colour, const KStyle& style, KColor colorize) {
    const int32_t s = record.colorizeStrength;
    const int32_t a = colorize.Alpha();
    if (s > 0 && a != 0) {
        KColor tint = colorize;
        tint.SetAlpha(static_cast<uint8_t>(((a + 1) * (s % 256)) / 256));
        colour.Colorize(tint, record.colorizeWithSaturation != 0, record.withBrightness != 0, record.algorithm);
        return colour;
    }
    return ApplyColorTransforms(record, colour, style, 0);
}

// Restores the control's upper-case flag however the texts end.
class KnobUpperCaseScope {
public:
    explicit KnobUpperCaseScope(KControl& control) : control_(control), saved_(control.IsUpperCase()) {}
    ~KnobUpperCaseScope() { control_.SetUpperCase(saved_); }
    KnobUpperCaseScope(const KnobUpperCaseScope&) = delete;
    KnobUpperCaseScope& operator=(const KnobUpperCaseScope&) = delete;
    bool Saved() const { return saved_; }

private:
    KControl& control_;
    bool saved_;
};

}  // namespace

KKnobElement::Geometry KKnobElement::Layout(const KStyle& style, int32_t width, int32_t height) const {
    Geometry g;
    const KStateImage& normal = image.images[kStateNormal];
    if (normal.entries.Count() > 0)
        g.side = normal.firstEntrySize.width / std::max(1, normal.entries[0]->layout.oversampling);
    const int32_t kh = LimitElementPixels(style.ToPixelsY(g.side));
    const int32_t top = (height - kh) / 2;
    const int32_t bottom = top + kh - 1;
    g.centerY = (top + bottom) / 2;
    if (enableValueButton) {
        g.box = KRect{0, top, kh - 1, bottom};
        const int32_t vbh = LimitElementPixels(style.ToPixelsY(valueButton.images[kStateNormal].rectangle.height));
        g.valueButton.left = kh - 1 + valueButtonOffsetX;
        g.valueButton.top = g.centerY - vbh / 2 + valueButtonOffsetY;
        g.valueButton.right = width - 1;
        g.valueButton.bottom = g.valueButton.top + vbh - 1;
    } else {
        const int32_t left = (width - kh) / 2;
        g.box = KRect{left, top, left + kh - 1, bottom};
    }
    const int32_t bw = g.box.right - g.box.left + 1;
    g.fitted = g.side;
    if (g.side != 0 && kh > 0 && bw > 0) {
        const double f = 1.0 / std::max(static_cast<double>(g.side) / bw, static_cast<double>(g.side) / kh);
        g.fitted = static_cast<int32_t>(g.side * f);
    }
    const int32_t pictureTop = std::max(g.centerY - g.fitted / 2, top);
    g.picture = KRect{g.box.left, pictureTop, g.box.right, pictureTop + g.fitted - 1};
    return g;
}

void KKnobElement::Paint(KStyle& style, KDrawer& drawer, KParameterControl* control, uint8_t paintState) {
    if (!control) return;
    const KRangedValue* value = control->GetValue();
    const double v = value ? value->GetNormalizedStepped() : 0.0;
    const KSize size = control->GetEffectiveSize();
    const Geometry g = Layout(style, size.width, size.height);
    if (enableValueButton) valueButton.Paint(control, drawer, g.valueButton, paintState, 1);
    if (hasBackground) backgroundImage.Paint(control, drawer, g.box, paintState, 1);

    paintValue = v;
    paintOrigin = value ? value->GetCenterNormalized() : 0.0;
    const bool centred = value && hasCenterImage && std::fabs(paintOrigin - 0.5) < 0.00001;
    (centred ? centerImage : image).Paint(control, drawer, g.picture, paintState, 1);
    if (hasArc) arcImage.Paint(control, drawer, g.picture, paintState, 1);

    if (enablePointer) {
        const double t = baseAngle - std::numbers::pi / 2 + (2 * std::numbers::pi - 2 * baseAngle) * v;
        const int32_t cx = (g.box.left + g.box.right) / 2;
        const KSize p = selector.images[kStateNormal].entries.Count() > 0 ? selector.images[kStateNormal].firstEntrySize
                                                                          : KSize{0, 0};
        const int32_t half = g.fitted / 2;
        const int32_t dx = TruncateElementValue(std::nearbyint(std::trunc(-std::cos(t) * half) * selectorRatio));
        const int32_t dy = TruncateElementValue(std::nearbyint(std::trunc(-std::sin(t) * half) * selectorRatio));
        KRect q;
        q.left = cx - p.width / 2 + dx;
        q.top = g.centerY - p.height / 2 + dy;
        q.right = q.left + p.width - 1;
        q.bottom = q.top + p.height - 1;
        selector.Paint(control, drawer, q, paintState, 1);
    }

    control->UpdateFromParameter();
    const KSize whole = control->GetEffectiveSize();
    KRect inner = control->GetFrameRect();
    if (inner.IsEmpty()) inner = KRect{0, 0, whole.width - 1, whole.height - 1};
    // The labels are copies taken under the control's label lock, so a
    // label replaced meanwhile cannot change under the painting.
    const KTextLabel name = control->GetCaptionLabel();
    const KTextLabelData* nameData = name.Data();
    const int32_t border = nameData ? nameData->GetBorderX(drawer) : drawer.GetStyleMetric(2);
    const KColor k(control->GetColorize());
    const KColor base = drawer.GetStyleColor(1);
    const uint8_t align = centerText ? 25 : 24;
    const int32_t middle = (inner.top + inner.bottom) / 2;

    KnobUpperCaseScope upper(*control);
    control->SetUpperCase(upper.Saved() && upperCaseName);
    // The drawer's text entry takes target coordinates: a drawer placed at an
    // origin (a control inside its window) has it added here.
    const KPoint at = drawer.originOffset;
    const KRect nameRect{inner.left + border, inner.top, inner.right - border, middle};
    drawer.AlignedTextOut(drawer.GetStyleFont(fontLabel), nameRect.Moved(at.x, at.y), name.GetText(), align,
                          KnobTextColor(labelTransforms, base, style, k), KDrawMode::AlphaBlend);

    control->SetUpperCase(false);
    KColor colour = base;
    colour.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1) * valueAlpha) / 256));
    if (valueLightness != 0) {
        uint8_t h = 0, s = 0, bright = 0;
        ColorToHSV(colour, h, s, bright);
        HSVToColor(colour, h, s, static_cast<uint8_t>(std::clamp(bright + valueLightness, 0, 255)));
    }
    colour.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1) * 180) / 256));
    colour = KnobTextColor(unitsTransforms, colour, style, k);
    const KRect valueRect{inner.left + border, middle, inner.right - border, inner.bottom};
    const KString text = value ? value->GetDisplayText() : KString();
    if ((control->GetLookFlags() & kLookSizesValueText) != 0) {
        drawer.AlignedTextOut(drawer.GetStyleFont(fontUnits), valueRect.Moved(at.x, at.y), text, align, colour,
                              KDrawMode::AlphaBlend);
    } else {
        KDrawerClipScope clip(drawer, valueRect, true);
        if (!clip.IsEmpty())
            drawer.AlignedTextOut(drawer.GetStyleFont(fontUnits), valueRect.Moved(at.x, at.y), text, align, colour,
                                  KDrawMode::AlphaBlend);
    }
}

void KKnobElement::MeasureTexts(KParameterControl* control, int32_t& width, int32_t& height) {
    if (!control) return;
    KDrawerToKBitmap drawer(nullptr, control->GetWindowStyle(), control, control->GetPaintState());
    control->Invalidate();
    control->UpdateFromParameter();
    if ((control->GetLookFlags() & kLookSizesValueText) != 0) {
        control->SetFontIndex(fontUnits);
        control->UpdateFromParameter();
        if (const KRangedValue* value = control->GetValue()) {
            if (KFont* font = drawer.GetStyleFont(fontUnits)) {
                // Room for the text now and at both ends of the range, so
                // that turning the knob never runs its text into the next.
                for (const KString& shown :
                     {value->GetDisplayText(), value->FormatValue(0.0), value->FormatValue(1.0)}) {
                    const KSize text = font->GetTextSize(shown);
                    width = std::max(width, text.width);
                    height = std::max(height, text.height);
                }
            }
        }
    }
    KnobUpperCaseScope upper(*control);
    control->SetUpperCase(upper.Saved() && upperCaseName);
    control->SetFontIndex(fontLabel);
    const KTextLabel name = control->GetCaptionLabel();
    if (const KTextLabelData* data = name.Data()) {
        int32_t w = 0, h = 0;
        data->GetSize(drawer, w, h);
        width = std::max(width, w);
        height = std::max(height, h);
    }
}
