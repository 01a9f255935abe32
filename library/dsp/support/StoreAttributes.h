#pragma once
// Attribute helpers of the bidirectional stores of the DSP settings: a value
// is written only when it differs from its stored default and read back as
// that default when missing. Enumerations travel as their item texts.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/containers/KKeywordTable.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace kstore {

inline void Double(KXmlNode& node, const KStoreContext& context, const KXmlName& name, double& value,
                   double defaultValue) {
    if (context.IsStoring()) {
        if (std::fabs(value - defaultValue) >= 1e-10) {
            KVariant v;
            v.SetDouble(value);
            node.SetAttribute(name, v);
        }
    } else {
        value = node.HasAttribute(name) ? node.GetAttribute().GetDouble() : defaultValue;
    }
}

// A flag written (as an 8-bit integer) only when it differs from its default.
inline void Flag(KXmlNode& node, const KStoreContext& context, const KXmlName& name, uint8_t& value,
                 bool defaultValue) {
    if (context.IsStoring()) {
        if ((value != 0) != defaultValue) {
            KVariant v;
            v.SetBool(value != 0);
            node.SetAttribute(name, v);
        }
    } else {
        value = node.HasAttribute(name) ? (node.GetAttribute().GetBool() != 0 ? 1 : 0) : (defaultValue ? 1 : 0);
    }
}

inline void Flag(KXmlNode& node, const KStoreContext& context, const KXmlName& name, bool& value, bool defaultValue) {
    uint8_t byte = value ? 1 : 0;
    Flag(node, context, name, byte, defaultValue);
    value = byte != 0;
}

inline void Integer(KXmlNode& node, const KStoreContext& context, const KXmlName& name, int32_t& value,
                    int32_t defaultValue) {
    if (context.IsStoring()) {
        if (value != defaultValue) {
            KVariant v;
            v.SetInteger(value);
            node.SetAttribute(name, v);
        }
    } else {
        value = node.HasAttribute(name) ? node.GetAttribute().GetInteger() : defaultValue;
    }
}

// An enumeration as the text of its item; unknown or empty text reads as the default.
template <int32_t N>
void Enumeration(KXmlNode& node, const KStoreContext& context, const KXmlName& name, int32_t& value,
                 int32_t defaultValue, const KKeywordTable<N>& table) {
    if (context.IsStoring()) {
        if (value != defaultValue && value >= 0 && value < N) {
            KVariant v;
            v.SetText(KString::FromLatin1(table.Keyword(value)));
            node.SetAttribute(name, v);
        }
    } else {
        value = defaultValue;
        if (node.HasAttribute(name)) {
            const int32_t index = table.IndexOf(node.GetAttribute().GetString());
            if (index >= 0) value = index;
        }
    }
}

// The same for a scoped enumeration whose values are the table's indices.
template <class E, int32_t N>
requires std::is_enum_v<E>
void Enumeration(KXmlNode& node, const KStoreContext& context, const KXmlName& name, E& value, E defaultValue,
                 const KKeywordTable<N>& table) {
    int32_t index = static_cast<int32_t>(value);
    Enumeration(node, context, name, index, static_cast<int32_t>(defaultValue), table);
    value = static_cast<E>(index);
}

}  // namespace kstore
