#include "core/text/formatting/KColorText.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "gui/style/KStyle.h"
#include "gui/style/images/KDrawModeNames.h"
#include "gui/style/images/KStateImage.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/xml/KXmlNode.h"
#include "modulation/keywords/KeywordLists.h"

#include <algorithm>

namespace {

template <int32_t N>
int32_t ReadNamed(KXmlNode& node, const KString& name, int32_t fallback, const KKeywordTable<N>& table,
                  int32_t unknown) {
    if (!node.HasAttribute(KXmlName(name))) return fallback;
    const KString text = node.GetAttribute().GetString();
    if (text.IsEmpty()) return unknown;
    const int32_t index = table.IndexOf(text);
    return index < 0 ? unknown : index;
}

// A colour of this element: empty or missing keeps the inherited one (already
// inverted); an own colour is inverted when the style inverts its colours.
uint32_t ReadColour(KXmlNode& node, const char* name, uint32_t inherited, const KStyle& style) {
    KString text;
    node.GetAttributeText(text, KXmlName(KString::FromLatin1(name)), KString());
    if (text.IsEmpty()) return inherited;
    const KColor colour(ColorFromHex(text));
    return style.GetInvertColors() ? InvertBrightness(colour).argb : colour.argb;
}

}  // namespace

int32_t ReadGradientType(KXmlNode& node, const KString& name, int32_t fallback) {
    return ReadNamed(node, name, fallback, MeterOrientationKeywords(), 2);
}

int32_t ReadCornerType(KXmlNode& node, const KString& name, int32_t fallback) {
    return ReadNamed(node, name, fallback, CornerTypeKeywords().table, 1);
}

int32_t ReadInversion(KXmlNode& node, const KString& name, int32_t fallback) {
    return ReadNamed(node, name, fallback, InversionKeywords().table, 3);
}

void KStateRectangle::Read(KXmlNode& node, const KStyle& style, const KStateRectangle& defaults) {
    KStateRectangle r = defaults;
    r.width = AttributeInteger(node, "width", defaults.width);
    r.height = AttributeInteger(node, "height", defaults.height);
    r.minimalSizeByCorners =
        static_cast<uint8_t>(AttributeInteger(node, "minimalsizebycorners", defaults.minimalSizeByCorners));
    r.cornerSize = AttributeInteger(node, "cornersize", defaults.cornerSize);
    r.lineWidth = AttributeInteger(node, "linewidth", defaults.lineWidth);
    KString op;
    node.GetAttributeText(op, KXmlName("op"), KString());
    if (!op.IsEmpty()) {
        const int32_t mode = DrawModeKeywords().IndexOf(op);
        r.op = mode < 0 ? 1 : mode;
    }
    r.alpha = static_cast<uint8_t>(AttributeInteger(node, "alpha", defaults.alpha));
    r.color = ReadColour(node, "color", defaults.color, style);
    r.rectangleColor = ReadColour(node, "rectanglecolor", defaults.rectangleColor, style);
    r.rectangleBorderX = AttributeInteger(node, "rectangleborderx", defaults.rectangleBorderX);
    r.rectangleBorderY = AttributeInteger(node, "rectanglebordery", defaults.rectangleBorderY);
    r.rectangleOfsX = AttributeInteger(node, "rectangleofsx", defaults.rectangleOfsX);
    r.rectangleOfsY = AttributeInteger(node, "rectangleofsy", defaults.rectangleOfsY);
    r.gradient = AttributeInteger(node, "gradient", defaults.gradient);
    r.gradientType = ReadGradientType(node, KString("gradienttype"), defaults.gradientType);
    r.cornerType = ReadCornerType(node, KString("cornertype"), defaults.cornerType);
    r.inversion = ReadInversion(node, KString("inversion"), defaults.inversion);
    *this = r;
}

uint32_t GradientColorOf(uint32_t fill, int32_t gradient) {
    if (gradient <= 0) return fill;
    const KColor colour(fill);
    const int32_t g = gradient & 255;
    const int32_t m = std::max({colour.Red(), colour.Green(), colour.Blue()});
    const int32_t v = m >= 128 ? std::max(m - g, 0) : std::min(m + g, 255);
    if (m == 0) return KColor::FromArgb(colour.Alpha(), uint8_t(v), uint8_t(v), uint8_t(v)).argb;
    const auto scale = [v, m](uint8_t c) { return static_cast<uint8_t>(c * v / m); };
    return KColor::FromArgb(colour.Alpha(), scale(colour.Red()), scale(colour.Green()), scale(colour.Blue())).argb;
}
