#include "gui/controls/image/KFontTemplate.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "gui/controls/image/KImageAttributes.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

namespace {

// The element, then the template element, answers for one attribute.
class KTemplateLookup {
public:
    KTemplateLookup(KXmlNode& element, KXmlNode* fallback) : element_(element), fallback_(fallback) {}
    KXmlNode* Holder(const char* name) const {
        if (imageattr::Has(element_, name)) return &element_;
        if (fallback_ && imageattr::Has(*fallback_, name)) return fallback_;
        return nullptr;
    }
    KString Text(const char* name, const KString& fallback) const {
        KXmlNode* holder = Holder(name);
        return holder ? imageattr::Text(*holder, name) : fallback;
    }
    int32_t Integer(const char* name, int32_t fallback) const {
        KXmlNode* holder = Holder(name);
        return holder ? imageattr::ParseInteger(imageattr::Text(*holder, name)) : fallback;
    }
    double Double(const char* name, double fallback) const {
        KXmlNode* holder = Holder(name);
        return holder ? imageattr::Double(*holder, name, fallback) : fallback;
    }

private:
    KXmlNode& element_;
    KXmlNode* fallback_;
};

KXmlNode* FindTemplateElement(KXmlNode& element) {
    if (!imageattr::Has(element, "fonttemplate")) return nullptr;
    KXmlNode* root = element.GetParent();
    if (!root) return nullptr;
    const KString wanted = KString("font") + imageattr::Text(element, "fonttemplate");
    for (KXmlNode* child = root->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName().CompareNoCase(0, wanted) == 0) return child;
    return nullptr;
}

uint8_t LayoutFromName(const KString& name) {
    if (name.CompareNoCase(0, KString("Left")) == 0) return KFontTemplate::kLayoutLeft;
    if (name.CompareNoCase(0, KString("Right")) == 0) return KFontTemplate::kLayoutRight;
    return KFontTemplate::kLayoutCentre;
}

}  // namespace

void KFontTemplate::ReadAttributes(KXmlNode& element) {
    KXmlNode* templateElement = FindTemplateElement(element);
    const KTemplateLookup lookup(element, templateElement);
    faceName = lookup.Text("font", KString(kFallbackFace));
    height = lookup.Double("fontheight", 20.0);
    width = lookup.Double("fontwidth", 0.0);
    bold = lookup.Integer("fontbold", 0) != 0;
    italic = lookup.Integer("fontitalic", 0) != 0;
    spaceBetweenChars = lookup.Double("fontspacebetweenchars", 0.0);
    verticalShift = lookup.Integer("fontverticalshift", 0);
    verticalSpace = lookup.Integer("fontverticalspace", 0);
    shift = imageattr::ParsePair(lookup.Text("fontshift", KString()));
    upperCase = lookup.Integer("uppercase", 0) != 0;
    removeUnits = lookup.Integer("removeunits", 0) != 0;
    removeDecimals = lookup.Integer("removedecimals", 0) != 0;
    spaceIsNewline = lookup.Integer("spaceisnewline", 0) != 0;
    spaceChars = lookup.Text("spacechars", KString(" "));
    layout = LayoutFromName(lookup.Text("fontlayout", KString()));
    colour = ColorFromHex(lookup.Text("color", KString("000000FF")));
    disabledAlpha = ReadDisabledAlpha(templateElement ? *templateElement : element);
}

void KFontTemplate::AssignFace(const KString& family, double scaleX, double scaleY) {
    KFontDescription description;
    description.faceName = family;
    description.bold = bold ? 1 : 0;
    description.italic = italic ? 1 : 0;
    description.height = scaleY * height;
    description.width = scaleX * width;
    font.Assign(description);
}

void KFontTemplate::PrepareFont(double scaleX, double scaleY) {
    if (!font.HasFace() || std::fabs(scaleX - cachedScaleX_) >= 1e-10 || std::fabs(scaleY - cachedScaleY_) >= 1e-10) {
        cachedScaleX_ = scaleX;
        cachedScaleY_ = scaleY;
        try {
            AssignFace(faceName, scaleX, scaleY);
            if (!font.HasFace()) throw KException(KString("The font has no face."));
        } catch (const KException&) { AssignFace(KString(kFallbackFace), scaleX, scaleY); }
    }
    font.spacing = RoundToInt(static_cast<float>(scaleX * spaceBetweenChars) * 64.0);
    font.verticalShift = RoundToInt(scaleY * verticalShift);
    font.verticalSpace = RoundToInt(scaleY * verticalSpace);
}

KString KFontTemplate::FormatText(KString text) const {
    for (int32_t at = text.Find(KString(" # ")); at >= 0; at = text.Find(KString(" # "), at + 1))
        text.ReplaceRange(at, 3, KString(" "));
    text.ReplaceChar(u'^', KString("\n"));
    if (upperCase) text.MakeUpperAscii();
    if (spaceIsNewline) text.ReplaceEachChar(spaceChars, KString("\n"));
    if (removeUnits) {
        const int32_t space = text.FindChar(u' ');
        if (space >= 0) text = text.Mid(0, space);
    }
    if (removeDecimals) {
        const int32_t point = text.FindChar(u'.');
        if (point >= 0) {
            const int32_t space = text.FindChar(u' ', point + 1);
            if (space >= 0)
                text.Delete(point, space - point);
            else
                text = text.Mid(0, point);
        }
    }
    return text;
}

KPoint KFontTemplate::ScaledShift(double scaleX, double scaleY) const {
    return KPoint{RoundToInt(shift.x * scaleX), RoundToInt(shift.y * scaleY)};
}

uint32_t KFontTemplate::ColourFor(bool enabled) const {
    if (enabled) return colour;
    return (colour & 0x00FFFFFFu) | (uint32_t{CombineAlpha(static_cast<int32_t>(colour >> 24), disabledAlpha)} << 24);
}
