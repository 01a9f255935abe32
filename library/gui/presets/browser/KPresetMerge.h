#pragma once
// Merging one preset tree into another: the restore of a backup into a
// preset file that exists, and the import of a bundle next to the presets of
// a folder. Presets are matched by their merge key (the name, or for a
// nameless preset its content key), folders by "Name", both without regard
// to letter case.
#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>

enum KPresetMergeMode : int32_t {
    // A preset whose key exists overwrites it; the others are appended.
    kPresetMergeReplace = 1,
    // Every preset is appended.
    kPresetMergeAddAll = 2,
};

// Adds the presets and folders of source to destination in place; the number
// of presets added or replaced, sub-folders included. exchangeIndex >= 0 tags
// every preset brought in with "ExchangeIndex". Throws KException (nothing
// merged before is undone): "Cannot merge presets without names." for a
// nameless preset with child elements on either side, the required-attribute
// message for a folder without "Name".
int32_t MergePresetTrees(KXmlNode& destination, const KXmlNode& source, int32_t exchangeIndex, int32_t mode);
// The "name" as text, else the content key.
KString GetPresetMergeKey(const KXmlNode& preset);
// The packed value of a compact preset as text, else "name=value;" for
// every attribute but "ExchangeIndex"; throws for a preset with children.
KString GetPresetContentKey(const KXmlNode& preset);
// "ExchangeIndex" = indexText on every preset of the folder and its
// sub-folders; how many.
int32_t SetPresetExchangeIndex(KXmlNode& folder, const KString& indexText);
