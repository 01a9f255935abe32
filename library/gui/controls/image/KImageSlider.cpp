#include "gui/controls/image/KImageSlider.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>

namespace {}  // namespace

KImageSlider::KImageSlider(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KValueControl(parent, name, value, option) {
    SetControlType(kControlTypeNoBackground);
    SetStateBit(5, 4, true);
    SetFlag(kHalfCoarseSteps, true);
    SetWheelRange(kImageWheelRange);
}

double KImageSlider::GetDragRange() const {
    return kImageDragRange * ((GetFlags() & kHorizontalDrag) != 0 ? scaleX_ : scaleY_);
}

void KImageSlider::Invalidate() {
    KControl::Invalidate();
    if (follower_) follower_->Invalidate();
}

void KImageSlider::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    KColorAdjustment handleAdjustment, backAdjustment;
    KXmlNode* colorize = element.FindSubItem(KString("colorize"));
    KXmlNode* colorizeBack = element.FindSubItem(KString("colorizebg"));
    if (colorize || colorizeBack) {
        handleAdjustment = ReadColorAdjustment(colorize);
        backAdjustment = ReadColorAdjustment(colorizeBack);
    } else {
        handleAdjustment = ReadColorAdjustment(&element);
        backAdjustment = handleAdjustment;
    }
    const bool hasSize = imageattr::Has(element, "size");
    KPoint size{1, 1};
    if (hasSize) {
        size = imageattr::ParsePair(imageattr::Text(element, "size"));
        SetSize(size.x, size.y);
    }
    vertical_ =
        imageattr::Has(element, "vertical") ? imageattr::Integer(element, "vertical", 1) != 0 : size.y >= size.x;
    auto load = [&](KImageSet& set, const char* name, const KColorAdjustment& adjustment) {
        LoadImageAttribute(set, element, name, library, adjustment);
    };
    load(handle_, "image", handleAdjustment);
    load(disabledHandle_, "imagedisabled", handleAdjustment);
    load(shadow_, "imageshadow", handleAdjustment);
    load(disabledShadow_, "imageshadowdisabled", handleAdjustment);
    load(track_, "imagebg", backAdjustment);
    load(disabledTrack_, "imagebgdisabled", backAdjustment);
    load(highlight_, "imagehighlight", backAdjustment);
    load(disabledHighlight_, "imagehighlightdisabled", backAdjustment);
    if (track_.Count() > 0 || highlight_.Count() > 0) {
        trackInset_ = ReadPairAttribute(element, "bgsmaller", KPoint{});
        trackShift_ = ReadPairAttribute(element, "bgshift", KPoint{});
        border_ = imageattr::Integer(element, "border", 0);
        trackCorner_ = ReadPairAttribute(element, "bgcorner", KPoint{});
        fillStart_ = imageattr::Integer(element, "start", 0);
        if (highlight_.Count() > 0) highlightAlpha_ = imageattr::Byte(element, "highlightalpha", 255);
    }
    subpixel_ = imageattr::Integer(element, "subpixel", 1) != 0;
    shadowAlpha_ = imageattr::Byte(element, "shadowalpha", 128);
    disabledAlpha_ = ReadDisabledAlpha(element);
    bitmapAlpha_ = imageattr::Byte(element, "bitmapalpha", 255);
    backgroundBitmapAlpha_ = imageattr::Byte(element, "bitmapalphabg", 255);
    fillColour_ = ReadColorAttribute(element, "color", fillColour_);
    backgroundColour_ = ReadColorAttribute(element, "colorbg", backgroundColour_);
    const KSize handle = LargestSize(handle_);
    if (hasSize) {
        if (imageattr::Has(element, "pos0")) {
            pathMode_ = true;
            const char* names[3] = {"pos0", "pos1", "pos2"};
            for (int i = 0; i < 3; ++i) {
                const KPoint p = ReadPairAttribute(element, names[i], KPoint{});
                path_[i] = KPoint2D{static_cast<double>(p.x), static_cast<double>(p.y)};
            }
            handleHalf_ = KPoint2D{static_cast<double>(handle.width / 2), static_cast<double>(handle.height / 2)};
        }
    } else {
        vertical_ = imageattr::Integer(element, "vertical", 1) != 0;
        if (handle_.Count() == 0) throw KException(KString("Slider requires size if there are no images."));
        if (track_.Count() > 0) {
            const KSize t = LargestSize(track_);
            SetSize(t.width, t.height);
        } else if (vertical_) {
            SetSize(handle.width, imageattr::ParseInteger(imageattr::RequiredText(element, "height")));
        } else {
            SetSize(imageattr::Integer(element, "width", 0), handle.height);
        }
    }
    SetFlag(kHorizontalDrag,
            imageattr::Has(element, "verticaldragging") && imageattr::Integer(element, "verticaldragging", 1) == 0);
}

double KImageSlider::Position() const { return GetValue() ? GetValue()->GetNormalizedStepped() : 0.0; }

KRectF KImageSlider::GetHandleRect() const {
    const double v = Position();
    const int32_t W = GetWidth(), H = GetHeight();
    const KSize handle = LargestSize(handle_);
    const int32_t bw = handle.width, bh = handle.height;
    if (pathMode_) {
        const double c = 2.0 * v;
        KPoint2D p;
        if (c > 1.0)
            p = KPoint2D{path_[1].x * (2.0 - c) + path_[2].x * (c - 1.0),
                         path_[1].y * (2.0 - c) + path_[2].y * (c - 1.0)};
        else
            p = KPoint2D{path_[0].x * (1.0 - c) + path_[1].x * c, path_[0].y * (1.0 - c) + path_[1].y * c};
        const double left = (p.x - handleHalf_.x) * scaleX_;
        const double top = (p.y - handleHalf_.y) * scaleY_;
        return KRectF{left, top, left + RoundToInt(bw * scaleX_), top + RoundToInt(bh * scaleY_)};
    }
    if (vertical_) {
        const int32_t e = RoundToInt(border_ * scaleY_);
        const int32_t d = bw > 0 ? W * bh / bw : 0;
        const double bottom = H - 1 - (v * (H - d - 2 * e) + e);
        return KRectF{0.0, bottom + 1 - d, static_cast<double>(W - 1), bottom};
    }
    const int32_t e = RoundToInt(border_ * scaleX_);
    const int32_t d = bh > 0 ? H * bw / bh : 0;
    const double left = e + v * (W - d - 2 * e);
    return KRectF{left, 0.0, left + d - 1, static_cast<double>(H - 1)};
}

double KImageSlider::PaintTrackImage(KDrawer& drawer, KImageSet& normal, KImageSet& disabled, const KRect& track,
                                     bool highlight) {
    const KChosenImage state = ChooseStateImage(IsEnabledInTree(), normal, disabled, disabledAlpha_);
    const int32_t P = state.factor;
    const int32_t alpha = highlight ? ((((P + 1) * highlightAlpha_) / 256) * (backgroundBitmapAlpha_ + 1)) / 256
                                    : ((backgroundBitmapAlpha_ + 1) * P) / 256;
    return PaintNinePatch(drawer, *state.set, LargestSize(normal), track, trackCorner_, scaleX_, GetWidth(),
                          static_cast<uint8_t>(alpha));
}

void KImageSlider::PaintOverHandle(KDrawer& drawer, KImageSet& normal, KImageSet& disabled, const KRectF& rect,
                                   bool shadow) {
    const KChosenImage state = ChooseStateImage(IsEnabledInTree(), normal, disabled, disabledAlpha_);
    KBitmap* variant = VariantForWidth(*state.set, RoundToInt(rect.right - rect.left), true);
    if (!variant) return;
    const int32_t P = state.factor;
    const int32_t alpha =
        shadow ? ((((P + 1) * shadowAlpha_) / 256) * (bitmapAlpha_ + 1)) / 256 : ((bitmapAlpha_ + 1) * P) / 256;
    if (subpixel_) {
        drawer.StretchBlt(rect, variant, WholeOf(*variant), static_cast<uint8_t>(alpha), KDrawMode::AlphaBlend);
    } else {
        const KRect snapped{RoundToInt(rect.left), RoundToInt(rect.top), RoundToInt(rect.right),
                            RoundToInt(rect.bottom)};
        drawer.StretchBlt(snapped, variant, WholeOf(*variant), static_cast<uint8_t>(alpha), KDrawMode::AlphaBlend);
    }
}

bool KImageSlider::Paint(KDrawer& drawer) {
    const int32_t W = GetWidth(), H = GetHeight();
    if (W <= 0 || H <= 0 || !IsVisibleInTree()) return false;
    double v = 0.5, o = 0.0;
    if (KRangedValue* value = GetValue()) {
        v = value->GetNormalizedStepped();
        o = value->GetCenterNormalized();
    }
    const double lo = GetValue() ? std::min(v, o) : 0.0;
    const double hi = GetValue() ? std::max(v, o) : 0.5;
    const int32_t l = IsEnabledInTree() ? 255 : disabledAlpha_;
    FillColour(drawer, KRect{0, 0, W - 1, H - 1}, backgroundColour_, l);
    const int32_t D = RoundToInt(trackInset_.x * scaleX_), E = RoundToInt(trackShift_.x * scaleX_);
    const int32_t U = RoundToInt(trackInset_.y * scaleY_), S = RoundToInt(trackShift_.y * scaleY_);
    const KRect track{D + E, U + S, W + E - D - 1, H + S - U - 1};
    const double G = track_.Count() > 0 ? PaintTrackImage(drawer, track_, disabledTrack_, track, false) : 1.0;
    const int32_t T = RoundToInt(fillStart_ * G);
    KRect range = track;
    if (vertical_) {
        const int32_t L = track.bottom - track.top - 2 * T;
        range.top = track.bottom - T - RoundToInt(hi * L);
        range.bottom = track.bottom - T - RoundToInt(lo * L);
    } else {
        const int32_t L = track.right - track.left - 2 * T;
        range.left = track.left + T + RoundToInt(lo * L);
        range.right = track.left + T + RoundToInt(hi * L);
    }
    FillColour(drawer, range, fillColour_, l);
    if (highlight_.Count() > 0 && std::fabs(o - v) >= 0.001) {
        KDrawerClipScope clip(drawer, range, true);
        if (!clip.IsEmpty()) PaintTrackImage(drawer, highlight_, disabledHighlight_, track, true);
    }
    if (handle_.Count() == 0) return false;
    const KRectF handle = GetHandleRect();
    if (shadow_.Count() > 0) PaintOverHandle(drawer, shadow_, disabledShadow_, handle, true);
    PaintOverHandle(drawer, handle_, disabledHandle_, handle, false);
    return false;
}
