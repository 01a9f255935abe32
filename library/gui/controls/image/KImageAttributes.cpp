#include "gui/controls/image/KImageAttributes.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLibrary.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace imageattr {

bool Has(KXmlNode& element, const char* name) { return element.HasAttribute(KXmlName(KString::FromLatin1(name))); }

KString Text(KXmlNode& element, const char* name, const KString& fallback) {
    KString out;
    element.GetAttributeText(out, KXmlName(KString::FromLatin1(name)), fallback);
    return out;
}

int32_t ParseInteger(const KString& text) {
    int32_t i = 0;
    const int32_t n = text.Length();
    while (i < n && text.At(i) == u' ') ++i;
    bool negative = false;
    if (i < n && text.At(i) == u'-') {
        negative = true;
        ++i;
    }
    int64_t value = 0;
    for (; i < n && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
        value = value * 10 + (text.At(i) - u'0');
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t Integer(KXmlNode& element, const char* name, int32_t fallback) {
    if (!Has(element, name)) return fallback;
    return ParseInteger(Text(element, name));
}

double Double(KXmlNode& element, const char* name, double fallback) {
    if (!Has(element, name)) return fallback;
    const double value = Text(element, name).ToDouble();
    return std::isfinite(value) ? value : fallback;
}

uint8_t Byte(KXmlNode& element, const char* name, uint8_t fallback) {
    return static_cast<uint8_t>(Integer(element, name, fallback) & 0xFF);
}

KPoint ParsePair(const KString& text) {
    for (const char16_t separator : {u',', u';'}) {
        const int32_t at = text.FindChar(separator);
        if (at < 0) continue;
        return KPoint{ParseInteger(text.Mid(0, at)), ParseInteger(text.Mid(at + 1))};
    }
    return KPoint{ParseInteger(text), 0};
}

KString RequiredText(KXmlNode& element, const char* name) {
    KString out;
    element.GetRequiredAttribute(KXmlName(KString::FromLatin1(name))).GetText(out);
    return out;
}

KPoint RequiredPair(KXmlNode& element, const char* name) { return ParsePair(RequiredText(element, name)); }

}  // namespace imageattr

uint8_t ReadDisabledAlpha(KXmlNode& element) {
    uint8_t alpha = 30;
    if (KXmlNode* parent = element.GetParent()) alpha = imageattr::Byte(*parent, "disabledalpha", alpha);
    return imageattr::Byte(element, "disabledalpha", alpha);
}

uint32_t ReadColorAttribute(KXmlNode& element, const char* name, uint32_t fallback) {
    if (!imageattr::Has(element, name)) return fallback;
    return ColorFromHex(imageattr::Text(element, name));
}

KPoint ReadPairAttribute(KXmlNode& element, const char* name, KPoint fallback) {
    if (!imageattr::Has(element, name)) return fallback;
    return imageattr::ParsePair(imageattr::Text(element, name));
}

KChosenImage ChooseStateImage(bool enabled, KImageSet& normal, KImageSet& disabled, uint8_t disabledAlpha) {
    if (enabled) return KChosenImage{&normal, 255};
    if (disabled.Count() > 0) return KChosenImage{&disabled, 255};
    return KChosenImage{&normal, disabledAlpha};
}

KBitmap* VariantForWidth(KImageSet& set, int32_t width, bool allowHalf) {
    if (set.Count() == 0) return nullptr;
    try {
        KBitmap* bitmap = set.GetForSize(width, allowHalf);
        return bitmap != nullptr && bitmap->Width() > 0 && bitmap->Height() > 0 ? bitmap : nullptr;
    } catch (const KException&) { return nullptr; }
}

KSize LargestSize(const KImageSet& set) {
    if (set.Count() == 0) return KSize{};
    return set.Variant(set.Count() - 1)->KnownSize();
}

KRect WholeOf(const KBitmap& bitmap) { return KRect{0, 0, bitmap.Width() - 1, bitmap.Height() - 1}; }

void RunOnChangeNow(KControl& control) {
    const KControlEventArgs args{nullptr, &control};
    try {
        control.ChangeEvent.ExecuteImmediately(&args);
    } catch (const KException&) {}
}

double PaintNinePatch(KDrawer& drawer, KImageSet& set, KSize base, const KRect& dest, KPoint corner, double scale,
                      int32_t wantedWidth, uint8_t alpha) {
    KBitmap* variant = corner.x != 0 ? VariantForWidth(set, RoundToInt(base.width * scale), false)
                                     : VariantForWidth(set, wantedWidth, true);
    if (!variant || base.width <= 0 || base.height <= 0) return scale;
    const double ratio = static_cast<double>(std::max(base.width, 1)) / std::max(variant->Width(), 1);
    const KSize scaled{variant->Width() * corner.x / base.width, corner.y * variant->Height() / base.height};
    const double applied =
        drawer.StretchBltBorders(dest, variant, WholeOf(*variant), scaled, kLayoutStretch, kLayoutStretch,
                                 kLayoutStretch, alpha, KDrawMode::AlphaBlend, scale * ratio);
    return applied / ratio;
}

void FillColour(KDrawer& drawer, const KRect& rect, uint32_t colour, int32_t baseAlpha) {
    const int32_t alpha = static_cast<int32_t>(colour >> 24);
    if (alpha == 0) return;
    drawer.FillRectangle(rect, KColor(ColourWithAlpha(colour, ((alpha + 1) * baseAlpha) / 256)), KDrawMode::AlphaBlend);
}

KColorAdjustment ReadColorAdjustment(KXmlNode* node) {
    KColorAdjustment adjustment;
    if (node) adjustment.Store(*node, KStoreContext{0});
    return adjustment;
}

void LoadImageAttribute(KImageSet& set, KXmlNode& element, const char* name, KImageLibrary* library,
                        const KColorAdjustment& adjustment) {
    KImageLibrary::LoadImageSet(set, imageattr::Text(element, name), library, adjustment, KString());
}

void PaintGround(KDrawer& drawer, const KRect& rect, uint32_t colour, bool enabled, KImageSet& normal,
                 KImageSet& disabled, uint8_t disabledAlpha, KPoint corner, double scale, uint8_t bitmapAlpha) {
    FillColour(drawer, rect, colour, enabled ? 255 : disabledAlpha);
    if (normal.Count() == 0) return;
    const KChosenImage state = ChooseStateImage(enabled, normal, disabled, disabledAlpha);
    PaintNinePatch(drawer, *state.set, LargestSize(normal), rect, corner, scale, static_cast<int32_t>(rect.Width()),
                   static_cast<uint8_t>(((bitmapAlpha + 1) * state.factor) / 256));
}
