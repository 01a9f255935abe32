// KImageKnob: the layers of its picture (filmstrip, arc, rotated, highlight)
// under the filler clip, and the value text inside.
#include "core/errors/KException.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "plugin/parameters/base/KParameterBase.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int32_t KImageKnob::FrameAt(int32_t frames, double v) { return RoundToInt((frames - 1) * v); }

KImageKnob::KBlend KImageKnob::BlendAt(int32_t frames, double v) {
    const double t = (frames - 1) * v;
    KBlend blend;
    blend.lower = std::clamp(static_cast<int32_t>(std::floor(t)), 0, std::max(frames - 2, 0));
    blend.upper = blend.lower + 1;
    blend.fraction = std::clamp(RoundToInt((t - blend.lower) * 255.0), 0, 255);
    return blend;
}

double KImageKnob::PaintPosition() const {
    if (!GetValue() || stateValue_) return (GetPaintState() & 8) != 0 ? 1.0 : 0.0;
    // At the precision a host keeps positions in (VST 2 holds 32-bit
    // floats): a position on the tie between two frames (0.15 of 71 frames
    // is frame 10.5) then shows the frame of the host's copy as well.
    return std::clamp(static_cast<double>(static_cast<float>(GetValue()->GetNormalizedStepped())), 0.0, 1.0);
}

double KImageKnob::PaintOrigin() const { return GetValue() ? GetValue()->GetCenterNormalized() : 0.0; }

bool KImageKnob::AnyLayerImage() const {
    return image_.Count() > 0 || rotatedImage_.Count() > 0 || arcImage_.Count() > 0 || highlightImage_.Count() > 0;
}

bool KImageKnob::Paint(KDrawer& drawer) {
    PaintKnob(drawer);
    return false;
}

bool KImageKnob::PaintKnob(KDrawer& drawer) {
    if (!AnyLayerImage() && !unitsInside_) return false;
    const KSize size = GetEffectiveSize();
    if (size.width < 1 || size.height < 1 || !IsVisibleInTree()) return false;
    const double v = PaintPosition();
    const double o = PaintOrigin();
    const KRect area{0, 0, size.width - 1, size.height - 1};

    KRect visible = area;
    auto fillerAt = [v](const std::vector<int32_t>& positions, int32_t last, double scale) {
        const auto n = static_cast<int32_t>(positions.size());
        if (n == 1) return RoundToInt(last * (1.0 - v));
        return RoundToInt(positions[static_cast<size_t>(RoundToInt((n - 1) * v))] * scale);
    };
    if (!fillerX_.empty()) {
        const int32_t x = fillerAt(fillerX_, size.width - 1, scaleX_);
        if (fillerInverted_)
            visible.left = x;
        else
            visible.right = x;
    }
    if (!fillerY_.empty()) {
        const int32_t y = fillerAt(fillerY_, size.height - 1, scaleY_);
        if (fillerInverted_)
            visible.bottom = y;
        else
            visible.top = y;
    }
    const bool filler = !fillerX_.empty() || !fillerY_.empty();
    if (filler && visible.IsEmpty()) return false;
    KDrawerClipScope clip(drawer, visible, true);
    if (!filler) clip.Restore();
    if (filler && clip.IsEmpty()) return false;

    PaintFilmstrip(drawer, area, v);
    PaintArc(drawer, area, v, o);
    PaintRotated(drawer, area, v);
    PaintHighlight(drawer, area, v, o);
    PaintUnitsInside(drawer, area);
    return true;
}

void KImageKnob::PaintFilmstrip(KDrawer& drawer, const KRect& area, double v) {
    const bool noCorner = corner_.x == 0 && corner_.y == 0;
    const KChosenImage state = ChooseStateImage(IsEnabledInTree(), image_, disabledImage_, font_.disabledAlpha);
    KBitmap* variant = VariantForWidth(*state.set, static_cast<int32_t>(area.Width()), noCorner);
    if (!variant) return;
    const int32_t vw = variant->Width(), vh = variant->Height();
    if (framesFromImage_) frameCount_ = std::max(1, vh / std::max(vw, 1));
    const int32_t frames = std::max(frameCount_, 1);
    const int32_t F = vh / frames;
    if (F < 1) return;
    const uint8_t alpha = CombineAlpha(bitmapAlpha_, state.factor);
    const KSize corner{corner_.x, corner_.y};
    auto frame = [&](int32_t k, uint8_t a) {
        drawer.StretchBltBorders(area, variant, KRect{0, k * F, vw - 1, k * F + F - 1}, corner, kLayoutStretch,
                                 kLayoutStretch, kLayoutStretch, a, KDrawMode::AlphaBlend, scaleX_);
    };
    if (!blend_ || frames < 2) {
        frame(FrameAt(frames, v), alpha);
        return;
    }
    const KBlend blend = BlendAt(frames, v);
    frame(blend.lower, alpha);
    frame(blend.upper, CombineAlpha(bitmapAlpha_, (blend.fraction * (state.factor + 1)) >> 8));
}

void KImageKnob::PaintArc(KDrawer& drawer, const KRect& area, double v, double o) {
    const KChosenImage state = ChooseStateImage(IsEnabledInTree(), arcImage_, disabledArcImage_, font_.disabledAlpha);
    KBitmap* variant = VariantForWidth(*state.set, static_cast<int32_t>(area.Width()), true);
    if (!variant) return;
    const double sweep = 2.0 * std::numbers::pi - 2.0 * baseAngle_;
    double a1 = sweep * o + baseAngle_;
    double a2 = sweep * v + baseAngle_;
    if (alwaysShowArc_) {
        if (a2 < a1) std::swap(a1, a2);
        const double d = (std::numbers::pi / 2.0) / static_cast<double>(area.Width());
        a1 -= d;
        a2 += d;
    }
    drawer.StretchBltArc(area, variant, WholeOf(*variant), a1, a2, CombineAlpha(bitmapAlpha_, state.factor),
                         KDrawMode::AlphaBlend);
}

void KImageKnob::PaintRotated(KDrawer& drawer, const KRect& area, double v) {
    const KChosenImage state =
        ChooseStateImage(IsEnabledInTree(), rotatedImage_, disabledRotatedImage_, font_.disabledAlpha);
    KBitmap* variant = VariantForWidth(*state.set, static_cast<int32_t>(area.Width()), true);
    if (!variant) return;
    const auto angle = static_cast<float>((2.0 * baseAngle_ - 2.0 * std::numbers::pi) * v);
    drawer.RotatedBlt(area, variant, WholeOf(*variant), angle, CombineAlpha(bitmapAlpha_, state.factor),
                      KDrawMode::AlphaBlend);
}

void KImageKnob::PaintHighlight(KDrawer& drawer, const KRect& area, double v, double o) {
    if (std::fabs(o - v) < 0.001) return;
    const bool noCorner = corner_.x == 0 && corner_.y == 0;
    const KChosenImage state =
        ChooseStateImage(IsEnabledInTree(), highlightImage_, disabledHighlightImage_, font_.disabledAlpha);
    KBitmap* variant = VariantForWidth(*state.set, static_cast<int32_t>(area.Width()), noCorner);
    if (!variant) return;
    const double lo = std::min(o, v), hi = std::max(o, v);
    const int32_t vw = variant->Width(), vh = variant->Height();
    const int32_t W = static_cast<int32_t>(area.Width()), H = static_cast<int32_t>(area.Height());
    KRect source = WholeOf(*variant);
    KRect dest = area;
    if (vw > vh) {
        source.left = RoundToInt(lo * (vw - 1));
        source.right = RoundToInt(hi * (vw - 1));
        dest.left = RoundToInt(lo * (W - 1));
        dest.right = RoundToInt(hi * (W - 1));
    } else {
        source.top = (vh - 1) - RoundToInt(hi * (vh - 1));
        source.bottom = (vh - 1) - RoundToInt(lo * (vh - 1));
        dest.top = (H - 1) - RoundToInt(hi * (H - 1));
        dest.bottom = (H - 1) - RoundToInt(lo * (H - 1));
    }
    drawer.StretchBltBorders(dest, variant, source, KSize{corner_.x, corner_.y}, kLayoutStretch, kLayoutStretch,
                             kLayoutStretch, CombineAlpha(bitmapAlpha_, state.factor), KDrawMode::AlphaBlend, scaleX_);
}

void KImageKnob::PaintUnitsInside(KDrawer& drawer, const KRect& area) {
    if (!unitsInside_) return;
    bool dragging = IsDragging();
    if (!dragging)
        if (auto* leader = dynamic_cast<KValueControl*>(followed_)) dragging = leader->IsDragging();
    if (unitsInsideWhenDragging_ && !dragging) return;
    const KString text = parameter_ ? parameter_->GetText() : GetValue() ? GetValue()->GetDisplayText() : KString();
    if (text.IsEmpty()) return;
    try {
        font_.PrepareFont(scaleX_, scaleY_);
    } catch (const KException&) {
        return;  // no font at all: the text is left out
    }
    const int32_t depth = dragging ? 255 : unitsInsideDepth_;
    int32_t textAlpha = CombineAlpha(static_cast<int32_t>(unitsInsideColour_ >> 24), depth);
    int32_t backAlpha = CombineAlpha(static_cast<int32_t>(unitsInsideBackground_ >> 24), depth);
    if (!IsEnabledInTree()) {
        textAlpha = CombineAlpha(textAlpha, font_.disabledAlpha);
        backAlpha = CombineAlpha(backAlpha, font_.disabledAlpha);
    }
    const KPoint t = font_.ScaledShift(scaleX_, scaleY_);
    const KPoint b{RoundToInt(unitsInsideBorder_.x * scaleX_), RoundToInt(unitsInsideBorder_.y * scaleY_)};
    KRect rect{t.x + b.x, t.y + b.y, area.right + t.x - b.x, area.bottom + t.y - b.y};
    if (backAlpha > 0)
        drawer.FillRectangle(rect, KColor(ColourWithAlpha(unitsInsideBackground_, backAlpha)), KDrawMode::AlphaBlend);
    if (textAlpha > 0)
        drawer.AlignedTextOutWithShadow(&font_.font, rect, font_.FormatText(text), font_.layout,
                                        KColor(ColourWithAlpha(unitsInsideColour_, textAlpha)), KDrawMode::AlphaBlend);
}
