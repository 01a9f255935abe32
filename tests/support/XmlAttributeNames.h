#pragma once
// The attribute names of a node in order, joined by commas: what the store
// tests compare a written element against.
#include <string>

#include "io/xml/KXmlNode.h"

inline std::string AttributeNames(const KXmlNode& node) {
    std::string names;
    for (const KXmlAttribute* a = node.Attributes().First(); a != nullptr; a = a->next) {
        if (!names.empty()) names += ",";
        names += a->name.Text().ToUtf8();
    }
    return names;
}
