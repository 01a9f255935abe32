#include "gui/description/KIsoCodeValues.h"

#include "gui/description/IsoCodeLists.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

KIsoCodeValue::KIsoCodeValue(Kind kind)
    : KValueList(kind == Kind::Language ? kIsoLanguageNames : kIsoCountryNames,
                 kind == Kind::Language ? kIsoLanguageCount : kIsoCountryCount, 0) {}

void KIsoCodeValue::LoadXML(KXmlNode& node) {
    LoadId(node);
    const bool hasDefault = node.HasAttribute("default");
    if (hasDefault) {
        SetDefault(std::max(FindItem(node.GetAttribute().GetString()), 0));
        Set(GetDefault());
    }
    if (node.HasAttribute("value")) {
        Set(std::max(FindItem(node.GetAttribute().GetString()), 0));
        if (!hasDefault) SetDefault(Get());
    }
    Validate();
}
