#include "gui/controls/image/KImageOrderControl.h"

#include "core/containers/KItemOrder.h"
#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "core/text/strings/KStringArray.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <vector>

KImageOrderControl::KImageOrderControl(KControl* parent, const KString& name, KRangedValue* bound)
    : KOrderControl(parent, name, bound) {
    SetControlType(kControlTypeNoBackground);
}

void KImageOrderControl::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    const KString vertical = imageattr::Text(element, "vertical");
    SetOrderFlags(static_cast<uint8_t>((GetOrderFlags() & ~kVertical) |
                                       (!vertical.IsEmpty() && vertical.At(0) != u'0' ? kVertical : 0)));
    const KPoint size = imageattr::RequiredPair(element, "size");
    SetSize(size.x, size.y);
    disabledAlpha_ = ReadDisabledAlpha(element);
    backgroundAlpha = imageattr::Byte(element, "bgalpha", 160);
    currentBackgroundAlpha = imageattr::Byte(element, "bgalphaselected", 160);
    const KColorAdjustment neutral;
    LoadImageAttribute(image_, element, "image", library, neutral);
    LoadImageAttribute(disabledImage_, element, "imagedisabled", library, neutral);
    if (!IsImageMode()) {
        font_.ReadAttributes(element);
        round_ = imageattr::Integer(element, "round", 0);
    } else {
        SetGap(0);  // the bands touch
    }
    if (GetItemCount() > 0) return;
    // The order model holds at most twelve items, and fewer than two cannot change order.
    auto checkCount = [](int32_t n) {
        if (n < 2 || n > KItemOrder::kMaxItems)
            throw KException(KString("Unusable number of items for order control."));
    };
    int32_t n = 0;
    if (!IsImageMode()) {
        KString items = imageattr::Text(element, "items");
        if (imageattr::Integer(element, "spaceisnewline", 0) != 0) items.Replace(u' ', u'\n');
        items.Replace(u'^', u'\n');
        const std::vector<KString> labels = SplitFields(items, u';');
        n = static_cast<int32_t>(labels.size());
        checkCount(n);
        const std::vector<KString> colours = SplitFields(imageattr::Text(element, "itemcolors"), u';');
        if (!colours.empty() && static_cast<int32_t>(colours.size()) != n)
            throw KException(KString("Incorrect number of item colors for order control."));
        for (int32_t i = 0; i < n; ++i) {
            uint32_t colour;
            if (colours.empty()) {
                KColor hsv;
                HSVToColor(hsv, static_cast<uint8_t>(255 - ((47 * i) % 256)), 128, 128);
                hsv.SetAlpha(255);
                colour = hsv.argb;
            } else {
                colour = ColorFromHex(colours[static_cast<size_t>(i)]);
            }
            AddItem(KTextLabel(labels[static_cast<size_t>(i)], 24), colour);
        }
    } else {
        n = imageattr::ParseInteger(imageattr::RequiredText(element, "count"));
        checkCount(n);
        for (int32_t i = 0; i < n; ++i) AddItem(KTextLabel(KString::FromInteger(i), 24), 0);
    }
    SetItemCount(n);
    UpdateFromParameter();
}

bool KImageOrderControl::Paint(KDrawer& /*drawer*/) {
    if (!IsImageMode()) {
        try {
            font_.PrepareFont(scaleX_, scaleY_);
        } catch (const KException&) {
            // Without a font the boxes are painted without their labels.
        }
    }
    return true;
}

KRect KImageOrderControl::BandOf(int32_t index, int32_t count, int32_t width, int32_t height) {
    const int32_t h = count < 2 ? height : height / std::max(count, 1);
    return KRect{0, index * h, width - 1, (index + 1) * h - 1};
}

int32_t KImageOrderControl::BoxAlpha(int32_t alpha, bool enabled, uint8_t background) {
    const int32_t a = enabled ? alpha : (alpha * 80 + 80) / 256;
    return ((a + 1) * background) / 256;
}

int32_t KImageOrderControl::IndexOf(const KOrderItem& item) const {
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (&GetItem(i) == &item) return i;
    return 0;
}

void KImageOrderControl::PaintItem(KDrawer& drawer, int32_t position, KOrderItem& item, const KRect& rect,
                                   bool current) {
    const int32_t index = IndexOf(item);
    if (IsImageMode()) {
        const int32_t target = RoundToInt(LargestSize(image_).width * scaleX_);
        const bool enabled = IsEnabledInTree() && IsItemEnabled(position);
        const KChosenImage state = ChooseStateImage(enabled, image_, disabledImage_, disabledAlpha_);
        KBitmap* variant = VariantForWidth(*state.set, target, true);
        if (!variant) return;
        drawer.StretchBlt(rect, variant, BandOf(index, GetItemCount(), variant->Width(), variant->Height()),
                          state.factor, KDrawMode::AlphaBlend);
        return;
    }
    const bool enabled = IsItemEnabled(position);
    const int32_t alpha = static_cast<int32_t>(item.colour >> 24);
    KRect box = rect;
    drawer.FillRoundRectangle(
        box, round_,
        KColor(
            ColourWithAlpha(item.colour, BoxAlpha(alpha, enabled, current ? currentBackgroundAlpha : backgroundAlpha))),
        KDrawMode::AlphaBlend);
    if (!font_.font.HasFace()) return;
    const KPoint shift = font_.ScaledShift(scaleX_, scaleY_);
    KRect text = rect.Moved(shift.x, shift.y);
    const int32_t textAlpha = static_cast<int32_t>(font_.colour >> 24);
    const uint32_t colour = ColourWithAlpha(font_.colour, enabled ? textAlpha : (textAlpha * 80 + 80) / 256);
    drawer.AlignedTextOutWithShadow(&font_.font, text, font_.FormatText(item.label.GetText()), font_.layout,
                                    KColor(colour), KDrawMode::AlphaBlend);
}
