#include "gui/controls/image/knobs/KImageSwitch.h"

#include "core/text/formatting/KColorText.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

KImageSwitch::KImageSwitch(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KImageKnob(parent, name, value, option) {
    // An image without "count" or "height" holds two frames (off, on).
    squareFrames_ = false;
}

void KImageSwitch::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    KImageKnob::ReadImageAttributes(element, library);
    frameHeight_ = imageattr::Has(element, "height") ? imageattr::Integer(element, "height", 0)
                                                     : LargestSize(image_).height / std::max(frameCount_, 1);
    SetSize(GetWidth(), frameHeight_);
    if (imageattr::Has(element, "size")) {
        const KPoint size = imageattr::ParsePair(imageattr::Text(element, "size"));
        SetSize(size.x, size.y);
    }
    rectMode_ = imageattr::Integer(element, "rectenable", 0) != 0;
    if (rectMode_) {
        rectColour_[0] = ColorFromHex(imageattr::Text(element, "rectcolor0"));
        rectColour_[1] = ColorFromHex(imageattr::Text(element, "rectcolor1"));
        rectFilled_[0] = imageattr::Byte(element, "rectfilled0", 255);
        rectFilled_[1] = imageattr::Byte(element, "rectfilled1", 255);
        rectRound_ = imageattr::Integer(element, "rectround", 0);
    }
    font_.ReadAttributes(element);
    spacing_ = imageattr::Integer(element, "spacing", 0);
    blend_ = imageattr::Integer(element, "blend", 0) != 0;
    clickSwitch_ = imageattr::Integer(element, "clickswitch", 1) != 0;
    arrows_ = imageattr::Integer(element, "arrows", 0) != 0;
    vertical_ = imageattr::Integer(element, "vertical", 0) != 0;
    bitmapAlpha_ = imageattr::Byte(element, "bitmapalpha", 255);
    stateAlpha_[0] = imageattr::Byte(element, "alpha0", 255);
    stateAlpha_[1] = imageattr::Byte(element, "alpha1", 255);
    minClickAlpha_ = imageattr::Byte(element, "minclickalpha", 0);
    if (imageattr::Has(element, "colorpressed"))
        pressedColour_ = ColorFromHex(imageattr::Text(element, "colorpressed"));
    // Drawn as rectangles, a state needs a pixel of the control's length at
    // least: more states than that cannot be shown (nor painted in time).
    if (rectMode_) frameCount_ = std::min(frameCount_, std::max(vertical_ ? GetHeight() : GetWidth(), 1));
    for (KXmlNode* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("item")) != 0) continue;
        KImageSwitchItem item;
        item.value = imageattr::RequiredText(*child, "value").ToDouble();
        const KPoint pos = imageattr::RequiredPair(*child, "pos");
        const KPoint size = imageattr::RequiredPair(*child, "size");
        item.rect = KRect{pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1};
        items_.push_back(item);
    }
}

bool KImageSwitch::HitTest(KPoint point) {
    if (minClickAlpha_ == 0 || rectMode_ || image_.Count() == 0) return true;
    KBitmap* variant = VariantForWidth(image_, GetWidth(), false);
    if (!variant || variant->IsPalettized()) return true;
    const int32_t n = std::max(frameCount_, 1);
    const int32_t f = variant->Height() / n;
    const int32_t row = frameCount_ >= 2 ? f : 0;
    const int32_t x = RoundToInt(static_cast<double>(variant->Width() - 1) * point.x / std::max(GetWidth(), 1));
    const int32_t y = RoundToInt(static_cast<double>(f - 1) * point.y / std::max(GetHeight(), 1)) + row;
    const KColor pixel =
        variant->PixelAt(std::clamp(x, 0, variant->Width() - 1), std::clamp(y, 0, variant->Height() - 1));
    return pixel.Alpha() >= minClickAlpha_;
}

const KImageSwitchItem* KImageSwitch::ItemAt(KPoint point) const {
    const KPoint unscaled{RoundToInt(point.x / scaleX_), RoundToInt(point.y / scaleY_)};
    for (const KImageSwitchItem& item : items_)
        if (item.rect.Contains(unscaled)) return &item;
    return nullptr;
}

void KImageSwitch::SetAndNotify(double value, bool fromLeftClick) {
    // One gesture of the host's, the change event posted.
    EditOnce(std::clamp(value, 0.0, 1.0));
    if (fromLeftClick && value > 0.5) {
        const KControlEventArgs args{nullptr, this};
        SwitchedOn.ExecuteImmediately(&args);
    }
}

int32_t KImageSwitch::PassOn(KInputEvent& event) {
    if (KControl* below = FindNextSiblingAt(KPoint{event.x, event.y}, true))
        return below->HandleMouseEvent(event, false);
    return KControl::OnEvent(event);
}

int32_t KImageSwitch::OnEvent(KInputEvent& event) {
    KRangedValue* value = GetValue();
    if (!value) {
        if (event.code == kInputLeftDown || event.code == kInputRightDown) return 1;
        return KControl::OnEvent(event);
    }
    const int32_t n = frameCount_;
    const double v = value->GetNormalized();
    const KPoint local = Local(event);
    const bool resetClick = IsCtrlAlone(event.modifiers) != InvertsResetClick();
    if (n <= 1) {
        if (event.code == kInputLeftDown) {
            if (!HitTest(local)) return PassOn(event);
            SetAndNotify(v >= 0.5 ? 0.0 : 1.0, true);
            return 1;
        }
        if (event.code == kInputRightDown) {
            if (resetClick) ResetOrMenu(event);
            return 1;
        }
        return KControl::OnEvent(event);
    }
    const int32_t current = RoundToInt((n - 1) * v);
    auto stepped = [&](int32_t step) {
        return static_cast<double>(((int64_t{current} + step) % n + n) % n) / std::max(n - 1, 1);
    };
    if (event.code == kInputLeftDown) {
        double w;
        if (!items_.empty()) {
            const KImageSwitchItem* item = ItemAt(local);
            w = item ? item->value / (n - 1) : -1.0;
        } else if (arrows_) {
            w = stepped(local.x < GetWidth() / 2.0 ? n - 1 : 1);
        } else if (clickSwitch_) {
            if (!HitTest(local)) return PassOn(event);
            w = stepped(1);
        } else {
            const int32_t coordinate = vertical_ ? local.y : local.x;
            const int32_t extent = vertical_ ? GetHeight() : GetWidth();
            const double q = std::clamp(static_cast<double>(coordinate) / std::max(extent, 1), 0.0, 1.0);
            const int32_t state = std::min(static_cast<int32_t>(n * q), n - 1);
            w = static_cast<double>(state) / (n - 1);
        }
        SetAndNotify(w, true);
        return 1;
    }
    if (event.code == kInputRightUp) {
        if (clickSwitch_ && !arrows_ && items_.empty()) {
            SetAndNotify(stepped(n - 1), false);
            return 1;
        }
        if (resetClick) return ResetOrMenu(event);
    }
    return KControl::OnEvent(event);
}

int32_t KImageSwitch::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    if (!HitTest(point)) return -1;
    if (items_.empty() || ItemAt(point)) return 4;
    return KControl::GetCursorAt(point, bitmap);
}

KRect KImageSwitch::StateRect(int32_t index, int32_t count) const {
    const KSize size = GetEffectiveSize();
    KRect rect{0, 0, size.width - 1, size.height - 1};
    if (count < 2) return rect;
    const int32_t gap = RoundToInt(spacing_ * scaleX_);
    // In 64 bits: the extent and index x extent pass 32 bits for large
    // counts, sizes and gaps; a state past the coordinates' range ends at it.
    const int64_t extent = int64_t{vertical_ ? size.height : size.width} + gap;
    const auto coordinate = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const int32_t from = coordinate(int64_t{index} * extent / count);
    const int32_t to = coordinate((int64_t{index} + 1) * extent / count - gap - 1);
    if (vertical_) {
        rect.top = from;
        rect.bottom = to;
    } else {
        rect.left = from;
        rect.right = to;
    }
    return rect;
}

bool KImageSwitch::Paint(KDrawer& drawer) {
    if (!rectMode_) {
        PaintKnob(drawer);
        return false;
    }
    const double a = GetValue() && !stateValue_   ? GetValue()->GetNormalizedStepped()
                     : (GetPaintState() & 8) != 0 ? 1.0
                                                  : 0.0;
    const int32_t n = frameCount_;
    if (n <= 0) return false;
    const int32_t k = RoundToInt((n - 1) * a);
    const int32_t radius = RoundToInt(rectRound_ * scaleX_);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t on = (n == 1 ? a >= 0.5 : i == k) ? 1 : 0;
        KRect rect = StateRect(i, n);
        const uint32_t colour = rectColour_[on];
        const int32_t t = rectFilled_[on];
        const int32_t u = ((static_cast<int32_t>(colour >> 24) + 1) * stateAlpha_[on]) / 256;
        if (t != 0) {
            drawer.FillRoundRectangle(rect, radius, KColor(ColourWithAlpha(colour, ((u + 1) * t) / 256)),
                                      KDrawMode::AlphaBlend);
            if (t == 255) continue;
        }
        drawer.RoundRectangle(StateRect(i, n), radius, KColor(ColourWithAlpha(colour, u)), KDrawMode::AlphaBlend);
    }
    return false;
}
