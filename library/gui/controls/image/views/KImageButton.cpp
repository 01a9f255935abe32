#include "gui/controls/image/views/KImageButton.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>

KImageButton::KImageButton(KControl* parent, const KString& name, KParameter* parameter)
    : KValueControl(parent, name, parameter, false) {
    SetControlType(kControlTypeNoBackground);
    SetWheelRange(kImageWheelRange);
}

double KImageButton::GetDragRange() const {
    return kImageDragRange * ((GetFlags() & kHorizontalDrag) != 0 ? scaleX_ : scaleY_);
}

void KImageButton::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    font_.ReadAttributes(element);
    const KColorAdjustment adjustment = ReadColorAdjustment(&element);
    LoadImageAttribute(image_, element, "image", library, adjustment);
    LoadImageAttribute(disabledImage_, element, "imagedisabled", library, adjustment);
    corner_ = ReadPairAttribute(element, "corner", KPoint{});
    highlightCorner_ = ReadPairAttribute(element, "hlcorner", corner_);
    highlightOffset_ = ReadPairAttribute(element, "hloffset", KPoint{});
    highlightBorder_ = ReadPairAttribute(element, "hlborder", KPoint{});
    resize_ = imageattr::Double(element, "resize", 1.0);
    bitmapAlpha_ = imageattr::Byte(element, "bitmapalpha", 255);
    if (imageattr::Integer(element, "hl", 0) != 0) {
        if (imageattr::Has(element, "hlcolor")) {
            highlightColour_ = ColorFromHex(imageattr::Text(element, "hlcolor"));
        } else {
            const int32_t alpha =
                CombineAlpha(static_cast<int32_t>(font_.colour >> 24), imageattr::Integer(element, "hlalpha", 52));
            highlightColour_ = (font_.colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
        }
        highlightRound_ = imageattr::Integer(element, "hlround", 0);
    } else {
        highlightColour_ &= 0x00FFFFFFu;
    }
    const KSize natural = LargestSize(image_);
    const KPoint size = ReadPairAttribute(element, "size", KPoint{natural.width, natural.height});
    SetSize(size.x, size.y);
}

KRect KImageButton::HighlightBar(double s) const {
    const KSize size = GetEffectiveSize();
    const int32_t cx = RoundToInt(highlightCorner_.x * s), cy = RoundToInt(highlightCorner_.y * s);
    const int32_t ox = RoundToInt(highlightOffset_.x * scaleX_), bx = RoundToInt(highlightBorder_.x * scaleX_);
    const int32_t oy = RoundToInt(highlightOffset_.y * scaleY_), by = RoundToInt(highlightBorder_.y * scaleY_);
    KRect bar{ox + bx + cx, oy + by + cy, size.width + ox - bx - cx - 1, size.height + oy - by - cy - 1};
    KRangedValue* value = GetValue();
    if (!value) return bar;
    auto at = [&](double n) {
        return std::clamp(bar.left + RoundToInt(n * (bar.right - bar.left)), bar.left, std::max(bar.left, bar.right));
    };
    const int32_t p0 = at(value->GetCenterNormalized()), p1 = at(value->GetNormalizedStepped());
    bar.left = std::min(p0, p1);
    bar.right = std::max(p0, p1);
    return bar;
}

KString KImageButton::CurrentText() const {
    return GetParameter() ? GetParameter()->GetText() : GetValue() ? GetValue()->GetDisplayText() : KString();
}

void KImageButton::UpdateFromParameter() {
    if (painted_ && CurrentText() == paintedText_ && (!HasHighlight() || HighlightBar(paintedScale_) == paintedBar_))
        return;
    KValueControl::UpdateFromParameter();
}

bool KImageButton::Paint(KDrawer& drawer) {
    const KString text = CurrentText();
    painted_ = true;
    paintedText_ = text;
    paintedBar_ = KRect::Empty();
    if (text.IsEmpty()) return false;
    double s = resize_ * scaleX_;
    const KSize size = GetEffectiveSize();
    const KRect whole{0, 0, size.width - 1, size.height - 1};
    const bool enabled = IsEnabledInTree();
    if (image_.Count() > 0) {
        const KChosenImage state = ChooseStateImage(enabled, image_, disabledImage_, font_.disabledAlpha);
        s = PaintNinePatch(drawer, *state.set, LargestSize(image_), whole, corner_, s, size.width,
                           CombineAlpha(bitmapAlpha_, state.factor));
    }
    bool hasFont = true;
    try {
        font_.PrepareFont(scaleX_, scaleY_);
    } catch (const KException&) { hasFont = false; }
    if (GetValue() && (highlightColour_ >> 24) != 0) {
        uint32_t colour = highlightColour_;
        if (!enabled)
            colour = (colour & 0x00FFFFFFu) |
                     (uint32_t{CombineAlpha(static_cast<int32_t>(colour >> 24), font_.disabledAlpha)} << 24);
        KRect bar = HighlightBar(s);
        paintedBar_ = bar;
        paintedScale_ = s;
        if (highlightRound_ == 0) {
            drawer.FillRectangle(bar, KColor(colour), KDrawMode::AlphaBlend);
        } else {
            KRect full = HighlightBar(s);
            const KRect slice = bar;
            full.left = RoundToInt(highlightOffset_.x * scaleX_) + RoundToInt(highlightBorder_.x * scaleX_) +
                        RoundToInt(highlightCorner_.x * s);
            full.right = size.width + RoundToInt(highlightOffset_.x * scaleX_) -
                         RoundToInt(highlightBorder_.x * scaleX_) - RoundToInt(highlightCorner_.x * s) - 1;
            KDrawerClipScope clip(drawer, slice, true);
            if (!clip.IsEmpty())
                drawer.FillRoundRectangle(full, RoundToInt(s * highlightRound_), KColor(colour), KDrawMode::AlphaBlend);
        }
    }
    if (!hasFont) return false;
    const KPoint shift = font_.ScaledShift(scaleX_, scaleY_);
    KRect rect{shift.x, shift.y, size.width - 1 + shift.x, size.height - 1 + shift.y};
    drawer.AlignedTextOutWithShadow(&font_.font, rect, font_.FormatText(text), font_.layout,
                                    KColor(font_.ColourFor(enabled)), KDrawMode::AlphaBlend);
    return false;
}
