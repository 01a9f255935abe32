#pragma once
// Attribute helpers shared by the analyzer's stores (settings, curve styles,
// zoom, comparison curve) beside the general ones of dsp/support: single-
// precision values, colours as text, and children removed when left empty.
#include <cmath>
#include <cstdint>

#include "core/text/formatting/KColorText.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace analyzerstore {

// Written when it differs from the reference by 1e-10 or more.
inline void Float(KXmlNode& node, const KStoreContext& context, const char* key, float& value, float reference) {
    const KXmlName name(KString::FromLatin1(key));
    if (context.IsStoring()) {
        if (std::fabs(static_cast<double>(value) - reference) >= 1e-10) {
            KVariant v;
            v.SetFloat(value);
            node.SetAttribute(name, v);
        }
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetFloat() : reference;
}

// A colour as its text: always written, or only when it differs from the
// default (writeDefault false); a missing one reads as the default.
inline void Color(KXmlNode& node, const KStoreContext& context, const char* key, uint32_t& value,
                  uint32_t defaultValue = 0, bool writeDefault = true) {
    const KXmlName name(KString::FromLatin1(key));
    if (context.IsStoring()) {
        if (writeDefault || value != defaultValue) {
            KVariant v;
            v.SetText(ColorToHex(value));
            node.SetAttribute(name, v);
        }
        return;
    }
    value = node.HasAttribute(name) ? ColorFromHex(node.GetAttribute().GetString()) : defaultValue;
}

inline bool IsEmpty(KXmlNode& node) { return node.Attributes().First() == nullptr && node.GetFirstChild() == nullptr; }

// Opens a child and hands it on; removes it when writing left it empty.
template <class F>
void InChild(KXmlNode& node, const KStoreContext& context, const KStringBase& name, F&& store) {
    KXmlNode& child = *node.GetOrAddSubItem(name);
    store(child);
    if (context.IsStoring() && IsEmpty(child)) child.Delete();
}

}  // namespace analyzerstore
