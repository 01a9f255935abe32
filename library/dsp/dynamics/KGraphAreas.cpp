#include "dsp/dynamics/KGraphAreas.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KColorText.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

namespace {

// An integer always written; a missing one leaves the field (keep) or gives fallback.
void AlwaysInteger(KXmlNode& node, const KStoreContext& context, const KXmlName& key, int32_t& value) {
    if (context.IsStoring()) {
        KVariant v;
        v.SetInteger(value);
        node.SetAttribute(key, v);
    } else if (node.HasAttribute(key)) {
        value = node.GetAttribute().GetInteger();
    }
}

}  // namespace

void KGraphAreaLimit::Store(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring()) {
        if (std::fabs(value - defaultValue) >= 1e-10) {
            KVariant v;
            v.SetText(KString::FromDouble(value, 10));
            node.SetAttribute("value", v);
        }
    } else {
        value = node.HasAttribute("value") ? node.GetAttribute().GetString().ToDouble() : defaultValue;
    }
    if (std::isnan(value)) value = defaultValue;
    value = std::clamp(value, min, max);
}

void KGraphArea::Store(KXmlNode& node, const KStoreContext& context) {
    minimum.Store(*node.GetOrAddSubItem(KString::FromLatin1("Min")), context);
    maximum.Store(*node.GetOrAddSubItem(KString::FromLatin1("Max")), context);
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(ColorToHex(color));
        node.SetAttribute("Color", v);
        v.SetInteger(enabled);
        node.SetAttribute("Enabled", v);
    } else {
        KString text;
        node.GetAttributeText(text, "Color", KString());
        color = ColorFromHex(text);
        enabled = node.HasAttribute("Enabled") ? (node.GetAttribute().GetInteger() != 0 ? 1 : 0) : 1;
    }
    AlwaysInteger(node, context, "Row", row);
    AlwaysInteger(node, context, "Height", height);
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(name);
        node.SetAttribute("Name", v);
    } else if (node.HasAttribute("Name")) {
        name = node.GetAttribute().GetString();
    }
}

void KGraphAreas::Store(KXmlNode& node, const KStoreContext& context) {
    KLockGuard guard(lock, true, true);
    if (context.IsStoring()) {
        for (auto& area : areas) area->Store(*node.AddSubItem(KString::FromLatin1("Item")), context);
    } else {
        areas.clear();
        for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            if (CompareTextNoCase(child->GetName().ToLatin1().c_str(), "Item") != 0) continue;
            auto area = std::make_unique<KGraphArea>();
            area->Store(*child, context);
            areas.push_back(std::move(area));
        }
    }
    kstore::Integer(node, context, "RowHeight", rowHeight, 20);
    kstore::Flag(node, context, "FromTop", fromTop, false);
    kstore::Flag(node, context, "InvertRows", invertRows, false);
    kstore::Flag(node, context, "MaximizeRows", maximizeRows, false);
    kstore::Double(node, context, "Alpha", alpha, 0.5);
    kstore::Double(node, context, "BorderAlpha", borderAlpha, 1.0);
}
