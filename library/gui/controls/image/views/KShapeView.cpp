#include "gui/controls/image/views/KShapeView.h"

#include "core/text/formatting/KColorText.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>

KShapeView::KShapeView(KControl* parent, const KString& name, KRangedValue* value)
    : KControl(parent, name), value_(value) {
    SetControlType(kControlTypeNoBackground);
    SetStateBit(5, 3, true);  // mouse-transparent
}

void KShapeView::ReadImageAttributes(KXmlNode& element, KImageLibrary* /*library*/) {
    const KPoint size = imageattr::RequiredPair(element, "size");
    SetSize(size.x, size.y);
    const KPoint at = GetPosition();
    auto relative = [&](const char* name) {
        const KPoint p = imageattr::RequiredPair(element, name);
        return KPoint{p.x - at.x, p.y - at.y};
    };
    centre_ = relative("center");
    min_ = relative("min");
    max_ = relative("max");
    colour_ = ColorFromHex(imageattr::Text(element, "color", KString("000000FF")));
    lineWidth_ = imageattr::Integer(element, "linewidth", 4);
    disabledAlpha_ = ReadDisabledAlpha(element);
}

KPoint2D KShapeView::Centre() const { return KPoint2D{centre_.x * scaleX_, centre_.y * scaleY_}; }

KPoint2D KShapeView::EndPoint(double v) const {
    const KPoint2D c = Centre();
    const KPoint2D a{min_.x * scaleX_ - c.x, min_.y * scaleY_ - c.y};
    const KPoint2D b{max_.x * scaleX_ - c.x, max_.y * scaleY_ - c.y};
    const KPoint2D d{v * b.x + (1.0 - v) * a.x, v * b.y + (1.0 - v) * a.y};
    const double length = std::hypot(a.x, a.y) / std::max(std::hypot(d.x, d.y), 1e-10);
    return KPoint2D{c.x + d.x * length, c.y + d.y * length};
}

bool KShapeView::Paint(KDrawer& drawer) {
    const double v = value_ ? value_->GetNormalized() : 0.0;
    uint32_t colour = colour_;
    if (!IsEnabledInTree())
        colour =
            (colour & 0x00FFFFFFu) | (uint32_t{CombineAlpha(static_cast<int32_t>(colour >> 24), disabledAlpha_)} << 24);
    KPen pen;
    pen.colour = KColor(colour);
    pen.width = std::max(RoundToInt(lineWidth_ * scaleX_), 1);
    pen.mode = KDrawMode::AlphaBlend;
    drawer.Line(Centre(), EndPoint(v), pen);
    return false;
}
