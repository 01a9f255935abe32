#include "gui/controls/image/KImageMenuControl.h"

#include "core/errors/KException.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/xml/KXmlNode.h"
#include "platform/window/NativeMessages.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/base/KParameterEvents.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kKeyEnter = static_cast<int32_t>(platform::native::VK_RETURN);
constexpr int32_t kKeyUp = static_cast<int32_t>(platform::native::VK_UP);
constexpr int32_t kKeyDown = static_cast<int32_t>(platform::native::VK_DOWN);
// The modifier bits a parameter's touch carries.
constexpr uint8_t kTouchModifiers = 0x70;

}  // namespace

KImageMenuControl::KImageMenuControl(KControl* parent, const KString& name, KParameter* parameter)
    : KParameterControl(parent, name, parameter, false) {
    SetControlType(kControlTypeNoBackground);
}

KImageMenuControl::~KImageMenuControl() { ForgetListParameter(); }

void KImageMenuControl::ForgetListParameter() {
    if (listParameter_ != nullptr && listParameter_->GetControl() == this) listParameter_->SetControl(nullptr);
    listParameter_ = nullptr;
}

void KImageMenuControl::ShowList(KRangedValue* list, bool owned, KParameter* parameter) {
    ForgetListParameter();
    BindValue(list, owned);
    if (list == nullptr || parameter == nullptr) return;
    listParameter_ = parameter;
    // Enabled, shown and detached by the parameter like a bound control.
    parameter->SetControl(this);
}

bool KImageMenuControl::IsResetClick(uint8_t modifiers) const {
    return ((modifiers & kTouchModifiers) == kModifierControl) != InvertsResetClick();
}

void KImageMenuControl::DetachParameter() {
    listParameter_ = nullptr;
    KParameterControl::DetachParameter();
}

void KImageMenuControl::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    font_.ReadAttributes(element);
    const KColorAdjustment adjustment = ReadColorAdjustment(&element);
    LoadImageAttribute(image_, element, "image", library, adjustment);
    LoadImageAttribute(disabledImage_, element, "imagedisabled", library, adjustment);
    if (image_.Count() == 0) {
        const KPoint size = imageattr::RequiredPair(element, "size");
        SetSize(size.x, size.y);
    } else {
        const KSize size = LargestSize(image_);
        SetSize(size.width, size.height);
    }
    backgroundColour_ = ReadColorAttribute(element, "colorbg", backgroundColour_);
    corner_ = ReadPairAttribute(element, "corner", corner_);
    contentCorner_ = ReadPairAttribute(element, "contentcorner", contentCorner_);
    arrowZoneWidth_ = imageattr::Integer(element, "arrowwidth", 0);
    arrowZoneHeight_ = imageattr::Integer(element, "arrowheight", 0);
    disabledAlpha_ = ReadDisabledAlpha(element);
    bitmapAlpha_ = imageattr::Byte(element, "bitmapalpha", 255);
    showArrows_ = imageattr::Integer(element, "showarrows", 0) != 0;
    clickSwitch_ = imageattr::Integer(element, "clickswitch", 0) != 0;
    hideCategory_ = imageattr::Integer(element, "hidecategory", 0) != 0;
    if (showArrows_) {
        arrowColour_ = ReadColorAttribute(element, "arrowcolor", 0);
        arrowFillColour_ = ReadColorAttribute(element, "arrowfillcolor", 0);
        arrowX_ = imageattr::Integer(element, "arrowx", 0);
        arrowW_ = imageattr::Integer(element, "arroww", 0);
        arrowH_ = imageattr::Integer(element, "arrowh", 0);
    }
    resize_ = imageattr::Double(element, "resize", 1.0);
}

KString KImageMenuControl::ShownText() const {
    KRangedValue* value = GetValue();
    KString text = value ? value->GetDisplayText() : KString();
    if (hideCategory_) {
        const int32_t at = text.FindNoCase(KString(" # "));
        if (at >= 0) text = text.Mid(at + 3);
    }
    return text;
}

bool KImageMenuControl::Paint(KDrawer& drawer) {
    const KSize size = GetEffectiveSize();
    const int32_t W = size.width, H = size.height;
    if (W <= 0 || H <= 0 || !IsVisibleInTree()) return false;
    const bool enabled = IsEnabledInTree();
    const int32_t l = enabled ? 255 : disabledAlpha_;
    const KRect whole{0, 0, W - 1, H - 1};
    PaintGround(drawer, whole, backgroundColour_, enabled, image_, disabledImage_, disabledAlpha_, corner_,
                resize_ * scaleX_, bitmapAlpha_);
    const KString text = ShownText();
    if (text.IsEmpty()) return false;
    try {
        font_.PrepareFont(scaleX_, scaleY_);
        const int32_t m = RoundToInt(contentCorner_.x * scaleX_ * resize_);
        const KPoint shift = font_.ScaledShift(scaleX_, scaleY_);
        KRect rect{m + shift.x, shift.y, W + shift.x - m - 1, shift.y + H - 1};
        uint32_t colour = font_.colour;
        if (!enabled)
            colour = (colour & 0x00FFFFFFu) |
                     (uint32_t{CombineAlpha(static_cast<int32_t>(colour >> 24), disabledAlpha_)} << 24);
        drawer.AlignedTextOutWithShadow(&font_.font, rect, font_.FormatText(text), font_.layout, KColor(colour),
                                        KDrawMode::AlphaBlend);
    } catch (const KException&) {
        // No font at all: the entry's name is left out, the arrows still come.
    }
    if (!showArrows_) return false;
    const int32_t y0 = (H - 1) / 2, x0 = RoundToInt(arrowX_ * scaleX_), w = RoundToInt(arrowW_ * scaleX_);
    const int32_t k = RoundToInt(arrowH_ * scaleY_);
    const int32_t fillAlpha = ((static_cast<int32_t>(arrowFillColour_ >> 24) + 1) * l) / 256;
    const int32_t lineAlpha = ((static_cast<int32_t>(arrowColour_ >> 24) + 1) * l) / 256;
    const KPoint arrows[2][3] = {{{x0, y0}, {x0 + w, y0 - k}, {x0 + w, y0 + k}},
                                 {{W - 1 - x0, y0}, {W - 1 - x0 - w, y0 - k}, {W - 1 - x0 - w, y0 + k}}};
    KPen pen;
    pen.colour = KColor(ColourWithAlpha(arrowColour_, lineAlpha));
    for (const auto& a : arrows) {
        if (fillAlpha != 0)
            drawer.FillTriangle(a[0], a[1], a[2], KColor(ColourWithAlpha(arrowFillColour_, fillAlpha)),
                                KDrawMode::AlphaBlend);
        if (lineAlpha != 0) {
            drawer.Line(a[0], a[1], pen);
            drawer.Line(a[1], a[2], pen);
            drawer.Line(a[2], a[0], pen);
        }
    }
    return false;
}

int32_t KImageMenuControl::WheelNotches(int32_t delta) {
    if (std::abs(delta) >= 120) return delta / 120;
    return delta > 0 ? 1 : delta < 0 ? -1 : 0;
}

int32_t KImageMenuControl::ZoneSize() const {
    return arrowZoneHeight_ == 0 ? RoundToInt(arrowZoneWidth_ * scaleX_) : RoundToInt(arrowZoneHeight_ * scaleY_);
}

int32_t KImageMenuControl::DistanceOf(KPoint local) const {
    return arrowZoneHeight_ == 0 ? local.x : GetHeight() - local.y;
}

int32_t KImageMenuControl::ZoneAt(int32_t d, int32_t extent, int32_t z) const {
    if (d < z) return -1;
    if (d <= extent - z) return 0;
    return 1;
}

void KImageMenuControl::StepBy(int32_t count) {
    KRangedValue* value = GetValue();
    if (!value) return;
    const int32_t n = value->GetStepCount();
    const int32_t index = n < 2 ? 0 : RoundToInt((n - 1) * value->GetNormalized());
    const int32_t target = std::clamp(index + count, 0, std::max(n - 1, 0));
    EditOnce(n < 2 ? 0.0 : static_cast<double>(target) / (n - 1));
    Invalidate();
}

void KImageMenuControl::StepCyclic(int32_t direction) {
    KRangedValue* value = GetValue();
    if (!value) return;
    const int32_t n = value->GetStepCount();
    const int32_t e = n < 2 ? direction : RoundToInt((n - 1) * value->GetNormalized()) + direction;
    const int32_t m = std::max(n, 1);
    const int32_t index = ((e % m) + m) % m;
    EditOnce(n < 2 ? 0.0 : static_cast<double>(index) / (n - 1));
    Invalidate();
}

int32_t KImageMenuControl::OnEvent(KInputEvent& event) {
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputLeftDown:
    case kInputLeftDoubleClick: {
        if (HasCtrlAltShift(event.modifiers)) break;
        if (clickSwitch_) {
            StepCyclic(1);
            return 1;
        }
        const int32_t extent = arrowZoneHeight_ == 0 ? GetWidth() : GetHeight();
        const int32_t zone = ZoneAt(DistanceOf(local), extent, ZoneSize());
        if (zone == 0) {
            if (ShowValueMenu()) Invalidate();
        } else {
            StepBy(zone);
        }
        return 1;
    }
    case kInputRightDown:
        if (clickSwitch_) {
            StepCyclic(-1);
            return 1;
        }
        if (listParameter_ != nullptr && !IsResetClick(event.modifiers)) {
            // The list has no context menu of its own: the parameter's.
            KParameterTouch touch{nullptr, listParameter_, static_cast<KControl*>(this), 4,
                                  static_cast<uint8_t>(event.modifiers & kTouchModifiers)};
            listParameter_->OnTouch().ExecuteImmediately(&touch);
            return 1;
        }
        return ResetOrMenu(event);
    case kInputRightUp: return 1;
    case kInputWheel: {
        if (HasCtrlAltShift(event.modifiers) || !GetValue()) break;
        const int32_t notches = WheelNotches(event.wheelDelta);
        const double before = GetValue()->GetNormalized();
        const double keep = before;
        GetValue()->StepFine(notches);
        const double after = GetValue()->GetNormalized();
        GetValue()->SetNormalized(keep);
        if (after != before) {
            EditOnce(after);
            Invalidate();
        }
        return 1;
    }
    case kInputKeyDown:
        if (event.keyCode == kKeyEnter && GetValue() && GetValue()->GetStepCount() > 0) {
            if (ShowValueMenu()) Invalidate();
            return 1;
        }
        if (event.keyCode == kKeyUp || event.keyCode == kKeyDown) {
            StepBy(event.keyCode == kKeyUp ? 1 : -1);
            return 1;
        }
        break;
    case kInputKeyUp:
        if ((event.keyCode == kKeyEnter && GetValue() && GetValue()->GetStepCount() > 0) || event.keyCode == kKeyUp ||
            event.keyCode == kKeyDown)
            return 1;
        break;
    default: break;
    }
    return KControl::OnEvent(event);
}

int32_t KImageMenuControl::GetCursorAt(KPoint point, KCursorImage*& /*bitmap*/) {
    const int32_t z = ZoneSize();
    if (z <= 0) return 0;
    const int32_t extent = arrowZoneHeight_ == 0 ? GetWidth() : GetHeight();
    return ZoneAt(DistanceOf(point), extent, z) == 0 ? 0 : 4;
}
