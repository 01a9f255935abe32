#include "gui/style/images/KStyleColorChange.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KColorAdjustment.h"
#include "gui/style/KStyle.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

bool ReadInteger(KXmlNode& node, const KString& key, int32_t& out) {
    if (!node.HasAttribute(KXmlName(key))) return false;
    out = node.GetAttribute().GetInteger();
    return true;
}

KString Key(const KString& prefix, const char* name) { return prefix + KString::FromLatin1(name); }

KString IndexedKey(const KString& prefix, const char* name, int32_t index) {
    return prefix + KString::FromLatin1(name) + KString::FromInteger(index);
}

int32_t LargestOfFirstFour(const uint8_t (&strengths)[5]) { return *std::max_element(strengths, strengths + 4); }

}  // namespace

void KStyleColorChange::Read(KXmlNode& node, const KString& prefix, const KStyleColorChange& defaults) {
    KStyleColorChange result;
    for (int32_t i = 0; i < 5; ++i) {
        int32_t value = 0;
        result.mainStrength[i] = ReadInteger(node, IndexedKey(prefix, "changecolortomain", i), value)
                                     ? static_cast<uint8_t>(value)
                                     : defaults.mainStrength[i];
        result.rectMainStrength[i] = ReadInteger(node, IndexedKey(prefix, "changerectcolortomain", i), value)
                                         ? static_cast<uint8_t>(value)
                                         : defaults.rectMainStrength[i];
    }
    int32_t strength = -1;
    if (!ReadInteger(node, Key(prefix, "changecolorbycolorize"), strength)) strength = -1;
    result.colorizeStrength = strength < 0 ? LargestOfFirstFour(result.mainStrength) : strength;
    if (!ReadInteger(node, Key(prefix, "changerectcolorbycolorize"), strength)) strength = -1;
    result.rectColorizeStrength = strength < 0 ? LargestOfFirstFour(result.rectMainStrength) : strength;
    int32_t value = 0;
    result.withSaturation = ReadInteger(node, Key(prefix, "colorizewithsaturation"), value)
                                ? static_cast<uint8_t>(value)
                                : defaults.withSaturation;
    result.colorizeWithSaturation = result.withSaturation;
    if (ReadInteger(node, Key(prefix, "colorizewithsaturation2"), value) && value != 0)
        result.colorizeWithSaturation = result.colorizeWithSaturation == 0 ? 1 : 0;
    result.withBrightness = ReadInteger(node, Key(prefix, "colorizewithbrightness"), value)
                                ? static_cast<uint8_t>(value)
                                : defaults.withBrightness;
    result.algorithm = ReadColorizationAlgorithm(node, Key(prefix, "colorizationalgorithm"), defaults.algorithm);
    *this = result;
}

KColor TintOf(KColor colour, uint8_t strength) {
    KColor tint = colour;
    tint.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1) * strength) >> 8));
    return tint;
}

void KStyleColorChange::ApplyToBitmap(KBitmap& bitmap, const KStyle& style) const {
    bool tinted = false;
    for (int32_t i = 0; i < 5; ++i) {
        if (mainStrength[i] == 0) continue;
        KColorAdjustment adjustment;
        adjustment.enabled = true;
        adjustment.colour = TintOf(style.GetMainColor(i), mainStrength[i]);
        adjustment.colorizeSaturation = withSaturation != 0;
        adjustment.colorizeBrightness = withBrightness != 0;
        adjustment.algorithm = static_cast<KColorizeAlgorithm>(algorithm);
        ApplyColorAdjustment(bitmap, adjustment);
        tinted = true;
    }
    if (tinted) bitmap.SetChanged();
}

KColor ApplyColorTransforms(const KStyleColorChange& change, KColor colour, const KStyle& style, int32_t kind) {
    const uint8_t* strengths = kind == 0 ? change.mainStrength : change.rectMainStrength;
    for (int32_t i = 0; i < 5; ++i) {
        if (strengths[i] == 0) continue;
        colour.Colorize(TintOf(style.GetMainColor(i), strengths[i]), change.withSaturation != 0,
                        change.withBrightness != 0, change.algorithm);
    }
    return colour;
}

KColor InvertBrightness(KColor colour) {
    const int32_t m = std::max({colour.Red(), colour.Green(), colour.Blue()});
    if (m == 0) return KColor((colour.argb & 0xFF000000u) | 0x00FFFFFFu);
    const auto invert = [m](uint8_t c) { return static_cast<uint8_t>(c * (255 - m) / m); };
    return KColor::FromArgb(colour.Alpha(), invert(colour.Red()), invert(colour.Green()), invert(colour.Blue()));
}

int32_t ReadColorizationAlgorithm(KXmlNode& node, const KString& name, int32_t fallback) {
    if (!node.HasAttribute(KXmlName(name))) return fallback;
    const KString text = node.GetAttribute().GetString();
    if (text.IsEmpty()) return 0;
    const int32_t index = ColorizeAlgorithmKeywords().IndexOf(text);
    return index < 0 ? 0 : index;
}
