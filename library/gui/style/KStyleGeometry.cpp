// The base style's answers to measuring and colour questions, shared by every
// style: they rest on the caption height, the border size and the metrics
// that a painting style supplies.
#include "gui/controls/KControl.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/style/KStyle.h"

#include <algorithm>

namespace {

uint8_t LargestChannel(KColor colour) {
    return static_cast<uint8_t>(std::max({colour.Red(), colour.Green(), colour.Blue()}));
}

KColor WithAlpha(KColor colour, uint32_t alpha) {
    return KColor((colour.argb & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24));
}

// The tint laid over the colour by the tint's alpha; the colour keeps its alpha.
KColor LayOver(KColor colour, KColor tint) {
    const uint32_t t = tint.Alpha();
    if (t == 0) return colour;
    if (t == 255) return KColor((colour.argb & 0xFF000000u) | (tint.argb & 0x00FFFFFFu));
    auto mix = [t](uint32_t c, uint32_t k) { return (c * (255u - t) + k * t) >> 8; };
    return KColor((colour.argb & 0xFF000000u) | mix(colour.Red(), tint.Red()) << 16 |
                  mix(colour.Green(), tint.Green()) << 8 | mix(colour.Blue(), tint.Blue()));
}

// A colour with its own hue and saturation at the value of another.
KColor TintAt(KColor tint, uint8_t value) {
    uint8_t h, s, v;
    ColorToHSV(tint, h, s, v);
    HSVToColor(tint, h, s, value);
    return tint;
}

// Hue kept, saturation and value raised to at least the floors.
KColor Raised(KColor colour, uint8_t saturationFloor, uint8_t valueFloor) {
    uint8_t h, s, v;
    ColorToHSV(colour, h, s, v);
    HSVToColor(colour, h, std::max(s, saturationFloor), std::max(v, valueFloor));
    return colour;
}

}  // namespace

uint8_t KStyle::ScaleAlphaForState(uint32_t alpha, uint8_t paintState) const {
    double f = (paintState & kPaintEnabled) != 0 ? 1.0 : stateAlphas_[0];
    if ((paintState & kPaintFocused) != 0) f *= stateAlphas_[1];
    if ((paintState & kPaintHighlighted) != 0) f *= stateAlphas_[2];
    if ((paintState & kPaintClicked) != 0) f *= stateAlphas_[3];
    const double scaled = static_cast<double>(alpha) * f;
    // NaN factors from a broken document count as 0.
    if (!(scaled > 0.0)) return 0;
    return static_cast<uint8_t>(std::min(255.0, scaled));
}

KColor KStyle::GetColor(int32_t index, const KControl* control, uint8_t paintState) {
    if (index < 0 || index >= kStyleColorCount || !control) {
        if (index < 0 || index >= 2 * kStyleColorCount) return KColor(0);
        return colours_[static_cast<size_t>(index)];
    }
    const bool inverted = IsInverted(control, paintState);
    const KColor colour = colours_[static_cast<size_t>(inverted ? index + kStyleColorCount : index)];
    return WithAlpha(colour, ScaleAlphaForState(colour.Alpha(), paintState));
}

// A style without a look (the neutral style of windows whose module has
// none) keeps the interface's neutral colour answers.

KColor KStyle::AdjustColorForState(KColor colour, const KControl* control, uint8_t paintState) {
    if (!HasResourceLibrary()) return KStyleInterface::AdjustColorForState(colour, control, paintState);
    colour = WithAlpha(colour, ScaleAlphaForState(colour.Alpha(), paintState));
    const bool lightShape = LargestChannel(colours_[1]) >= 129;
    const int32_t target = IsInverted(control, paintState) != lightShape ? 255 : 0;
    if (std::abs(LargestChannel(colour) - target) >= 140) {
        uint8_t h, s, v;
        ColorToHSV(colour, h, s, v);
        HSVToColor(colour, h, std::min<uint8_t>(s, 128), target == 255 ? 255 : 96);
    }
    return colour;
}

namespace {

KColor ValueColour(KStyle& style, KControl* control, int32_t alphaField, int32_t colorizeField, bool alwaysAlpha) {
    KColor colour(control->GetStyleColor(1));
    const int32_t k = colorizeField < 0 ? style.GetMetric(37) : colorizeField;
    if (k > 0) {
        colour = Raised(colour, 64, 64);
        const KColor main = style.GetMainColor(3);
        KColor tint = WithAlpha(main, ((main.Alpha() + 1u) * (static_cast<uint32_t>(k) & 255u)) >> 8);
        tint = TintAt(tint, LargestChannel(colour));
        colour = LayOver(colour, tint);
    }
    const KColor z(control->GetColorize());
    if (z.Alpha() != 0) {
        uint8_t zh, zs, zv, ch, cs, cv;
        ColorToHSV(z, zh, zs, zv);
        ColorToHSV(colour, ch, cs, cv);
        KColor tint = z;
        HSVToColor(tint, zh, static_cast<uint8_t>(((zs + 1u) * cs) >> 8), LargestChannel(colour));
        colour = LayOver(colour, tint);
    }
    if (alphaField == 0 && !alwaysAlpha) return colour;
    const uint32_t a =
        alphaField < 0 ? static_cast<uint32_t>(style.GetMetric(36)) & 255u : static_cast<uint32_t>(alphaField) & 255u;
    return WithAlpha(colour, ((colour.Alpha() + 1u) * a) >> 8);
}

}  // namespace

KColor KStyle::GetValueControlColor(KControl* control) {
    if (!control || !HasResourceLibrary()) return KStyleInterface::GetValueControlColor(control);
    const KControl::ValueLook& look = control->GetValueLook();
    return ValueColour(*this, control, look.alpha, look.colorize, false);
}

KColor KStyle::GetSelectorColor(KControl* control) {
    if (!control || !HasResourceLibrary()) return KStyleInterface::GetSelectorColor(control);
    const KControl::ValueLook& look = control->GetValueLook();
    return ValueColour(*this, control, look.selectorAlpha, look.selectorColorize, true);
}

KColor KStyle::GetBarMeterColor(KControl* control) {
    if (!control || !HasResourceLibrary()) return KStyleInterface::GetBarMeterColor(control);
    KColor colour(control->GetStyleColor(1));
    const int32_t g = GetMetric(32);
    if (g == 0) return colour;
    colour = Raised(colour, 64, static_cast<uint8_t>(std::clamp(GetMetric(33), 0, 255)));
    const KColor main = GetMainColor(0);
    KColor tint = WithAlpha(main, ((main.Alpha() + 1u) * static_cast<uint32_t>(g)) >> 8);
    return LayOver(colour, TintAt(tint, LargestChannel(colour)));
}

// ---- geometry

KSize KStyle::BorderOf(const KControl* control, int32_t borderKind) {
    if (control->UsesMetricBorders()) return KSize{GetMetric(24), GetMetric(25)};
    return GetBorderSize(control->GetControlType(), borderKind);
}

int32_t KStyle::CaptionHeightOf(const KControl* control) {
    return GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), control->UsesMetricBorders());
}

KRect KStyle::AdjustRectForCaption(KControl* control, const KRect& rect) {
    if (control->GetCaptionType() == 0) return rect;
    KRect out = rect;
    out.top = CaptionHeightOf(control);
    return out;
}

int32_t KStyle::AddBorders(KControl* control, bool vertical, int32_t length) {
    const KSize b = BorderOf(control, 0);
    return length + 2 * (vertical ? b.height : b.width);
}

int32_t KStyle::RemoveBorders(KControl* control, bool vertical, int32_t length) {
    const KSize b = BorderOf(control, 0);
    return length - 2 * (vertical ? b.height : b.width);
}

void KStyle::GetInnerRects(KControl* control, KRect& frame, KRect& client) {
    const KSize size = control->GetEffectiveSize();
    const KSize first = BorderOf(control, 0);
    frame = AdjustRectForCaption(
        control, KRect{first.width, first.height, size.width - 1 - first.width, size.height - 1 - first.height});
    const KSize second = control->UsesMetricBorders() ? first : BorderOf(control, 1);
    client = AdjustRectForCaption(
        control, KRect{second.width, second.height, size.width - 1 - second.width, size.height - 1 - second.height});
}

bool KStyle::IsInCaptionArea(KControl* control, KPoint point) {
    if (control->GetCaptionType() != 0)
        return point.y < GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), false);
    return point.y < BorderOf(control, 1).height;
}

KSize KStyle::GetOverhang(KControl* control) {
    const int32_t type = control->GetControlType();
    if (type < 0 || type >= kControlTypeCount) return KSize{0, 0};
    const KSize b = BorderOf(control, 0);
    return KSize{std::max(0, -2 * b.width), std::max(0, -2 * b.height)};
}

KSize KStyle::GetCollapsedSize(KControl* control) {
    if (control->GetCaptionType() != 0) return KSize{0, CaptionHeightOf(control)};
    return KSize{0, 2 * BorderOf(control, 1).height};
}

void KStyle::OnCollapsedChanged(KControl* control) { control->ResetHeightForCollapse(); }

KSize KStyle::GetOuterSize(KControl* control, KSize inner, int32_t borderKind) {
    const KSize b = BorderOf(control, borderKind);
    const int32_t height = control->GetCaptionType() != 0 ? inner.height + b.height + CaptionHeightOf(control)
                                                          : inner.height + 2 * b.height;
    return KSize{inner.width + 2 * b.width, height};
}
