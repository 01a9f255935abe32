#pragma once
// Attribute reads of the style document readers: a missing attribute gives
// the caller's fallback (names compare without regard to case).
#include "io/xml/KXmlNode.h"

#include <cstdint>

inline int32_t AttributeInteger(KXmlNode& node, const char* name, int32_t fallback) {
    const KXmlName key{KString::FromLatin1(name)};
    return node.HasAttribute(key) ? node.GetAttribute().GetInteger() : fallback;
}

inline double AttributeDouble(KXmlNode& node, const char* name, double fallback) {
    const KXmlName key{KString::FromLatin1(name)};
    return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}
