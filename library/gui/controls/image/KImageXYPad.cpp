#include "gui/controls/image/KImageXYPad.h"

#include "core/errors/KException.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"

#include <algorithm>

KImageXYPad::KImageXYPad(KControl* parent, const KString& name, KParameter* x, KParameter* y)
    : KXYPad(parent, name, KString(), x ? x->GetValueObject() : nullptr, KString(), y ? y->GetValueObject() : nullptr,
             0, false, 4) {
    SetControlType(kControlTypeNoBackground);
    SetStateBit(5, 4, true);
    if (x) BindParameter(x, false);
    if (y) BindSecondParameter(y);
}

void KImageXYPad::SetPointCount(int32_t n) {
    if (n != 4) KXYPad::SetPointCount(n);
}

void KImageXYPad::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    KColorAdjustment handleAdjustment, backAdjustment;
    handleAdjustment.Store(element, KStoreContext{0});
    if (KXmlNode* child = element.FindSubItem(KString("colorizebg"))) backAdjustment.Store(*child, KStoreContext{0});
    auto load = [&](KImageSet& set, const char* name, const KColorAdjustment& adjustment) {
        LoadImageAttribute(set, element, name, library, adjustment);
    };
    load(handle_, "image", handleAdjustment);
    load(disabledHandle_, "imagedisabled", handleAdjustment);
    if (handle_.Count() == 0) throw KException(KString("No images are available for an XY pad."));
    load(background_, "imagebg", backAdjustment);
    load(disabledBackground_, "imagebgdisabled", backAdjustment);
    corner_ = ReadPairAttribute(element, "corner", KPoint{});
    disabledAlpha_ = ReadDisabledAlpha(element);
    border_ = ReadPairAttribute(element, "border", border_);
    backgroundColour_ = ReadColorAttribute(element, "colorbg", backgroundColour_);
    lineColour_ = ReadColorAttribute(element, "colorlines", lineColour_);
    if (imageattr::Has(element, "handlesize")) {
        const int32_t size = imageattr::Integer(element, "handlesize", 1);
        handleSize_ = KPoint{size, size};
    } else {
        const KSize size = LargestSize(handle_);
        handleSize_ = KPoint{size.width, size.height};
    }
    resize_ = imageattr::Double(element, "resize", 1.0);
    resizeBackground_ = imageattr::Double(element, "resizebg", 1.0);
    if (imageattr::Has(element, "circle")) {
        // The pad keeps its points; a square pad turned round has none to draw.
        const bool circle = imageattr::Integer(element, "circle", 0) != 0;
        if (circle != IsCircle()) KXYPad::SetPointCount(circle ? 0 : 4);
    }
    colouredLines_ = imageattr::Integer(element, "coloredlines", 1) != 0;
    paintLines_ = imageattr::Integer(element, "paintlines", 0) != 0;
    bitmapAlpha_ = imageattr::Byte(element, "bitmapalpha", 255);
    backgroundBitmapAlpha_ = imageattr::Byte(element, "bitmapalphabg", 255);
    const KPoint size = imageattr::RequiredPair(element, "size");
    SetSize(size.x, size.y);
}

int32_t KImageXYPad::StyleUnitsToPixels(int32_t units) const { return RoundToInt(units * scaleX_); }

KSize KImageXYPad::DrawnHandleSize() const {
    const KSize b = LargestSize(handle_);
    return KSize{RoundToInt(RoundToInt(b.width * scaleX_) * resize_),
                 RoundToInt(RoundToInt(b.height * scaleY_) * resize_)};
}

KPoint KImageXYPad::ComputeMargin() const {
    const int32_t ew = RoundToInt(RoundToInt(handleSize_.x * scaleX_) * resize_);
    const int32_t eh = RoundToInt(RoundToInt(handleSize_.y * scaleY_) * resize_);
    return KPoint{(ew + 1) / 2 + RoundToInt(border_.x * scaleX_), (eh + 1) / 2 + RoundToInt(border_.y * scaleY_)};
}

KRect KImageXYPad::GetPadArea() const {
    KRect area = KXYPad::GetPadArea();
    area.left += margin_.x;
    area.top += margin_.y;
    area.right -= margin_.x;
    area.bottom -= margin_.y;
    return area;
}

void KImageXYPad::PaintContent(KDrawer& drawer) {
    const KSize size = GetEffectiveSize();
    const int32_t W = size.width, H = size.height;
    const bool enabled = IsEnabledInTree();
    const KRect whole{0, 0, W - 1, H - 1};
    PaintGround(drawer, whole, backgroundColour_, enabled, background_, disabledBackground_, disabledAlpha_, corner_,
                resizeBackground_ * scaleX_, backgroundBitmapAlpha_);
    const KSize drawn = DrawnHandleSize();
    margin_ = ComputeMargin();
    KPoint at;
    if (IsCircle() && paintLines_) {
        at = PaintPointLines(drawer, KColor(lineColour_), colouredLines_);
    } else {
        const KPoint2D p = GetHandlePosition();
        at = KPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
    }
    const KChosenImage state = ChooseStateImage(enabled, handle_, disabledHandle_, disabledAlpha_);
    KBitmap* variant = VariantForWidth(*state.set, drawn.width, true);
    if (!variant) return;
    const int32_t left = at.x - drawn.width / 2, top = at.y - drawn.height / 2;
    drawer.StretchBlt(KRect{left, top, left + drawn.width - 1, top + drawn.height - 1}, variant, WholeOf(*variant),
                      static_cast<uint8_t>(((bitmapAlpha_ + 1) * state.factor) / 256), KDrawMode::AlphaBlend);
}
