#include "modulation/generator/NumberedLists.h"

#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

namespace knumbered {

KString Key(const char* prefix, int32_t number) {
    KString key = KString::FromLatin1(prefix);
    key += KString::FromInteger(number);
    return key;
}

bool ReadText(KXmlNode& node, const KString& key, KString& text) {
    if (KXmlNode* child = node.FindSubItem(key)) {
        text = child->GetRequiredAttribute(KXmlName("value")).GetString();
        return true;
    }
    if (node.HasAttribute(KXmlName(key))) {
        text = node.GetAttribute().GetString();
        return true;
    }
    return false;
}

void StoreDoubles(KXmlNode& node, bool writing, double* values, int32_t count, const char* prefix, int32_t first,
                  double defaultValue, bool skipDefaults) {
    for (int32_t i = 0; i < count; ++i) {
        const KString key = Key(prefix, first + i);
        if (writing) {
            if (skipDefaults && !(std::fabs(values[i] - defaultValue) >= 1e-10)) continue;
            KVariant v;
            v.SetDouble(values[i]);
            node.SetAttribute(KXmlName(key), v);
        } else {
            KString text;
            values[i] = ReadText(node, key, text) ? text.ToDouble() : defaultValue;
        }
    }
}

void StoreFloats(KXmlNode& node, bool writing, float* values, int32_t count, const char* prefix, int32_t first) {
    for (int32_t i = 0; i < count; ++i) {
        const KString key = Key(prefix, first + i);
        if (writing) {
            KVariant v;
            v.SetFloat(values[i]);
            node.SetAttribute(KXmlName(key), v);
        } else {
            KString text;
            values[i] = ReadText(node, key, text) ? static_cast<float>(text.ToDouble()) : 0.0f;
        }
    }
}

void StoreIntegers(KXmlNode& node, bool writing, int32_t* values, int32_t count, const char* prefix, int32_t first,
                   int32_t defaultValue) {
    for (int32_t i = 0; i < count; ++i) {
        const KString key = Key(prefix, first + i);
        if (writing) {
            if (values[i] == defaultValue) continue;
            KVariant v;
            v.SetInteger(values[i]);
            node.SetAttribute(KXmlName(key), v);
        } else {
            KString text;
            if (ReadText(node, key, text)) {
                KVariant v;
                v.SetText(text);
                values[i] = v.GetInteger();
            } else {
                values[i] = defaultValue;
            }
        }
    }
}

}  // namespace knumbered
