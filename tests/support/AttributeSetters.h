#pragma once
// Attribute setters for the store tests that build stored elements by hand:
// a text, a double or a 32-bit integer attribute under a Latin-1 key.
#include <cstdint>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace testsupport {

inline void SetText(KXmlNode& node, const char* key, const char* text) {
    KVariant v;
    v.SetText(KString::FromLatin1(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

inline void SetNumber(KXmlNode& node, const char* key, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

inline void SetInt(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace testsupport
