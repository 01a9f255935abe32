#pragma once
// Which element and attribute names a tree may hold so that every stored
// form gives them back unchanged: at least one character, each in the 8-bit
// range the binary form stores (33-255), none of the characters the text
// form reads as markup (! " / < = >), and no element name that the text form
// would take for a declaration (starting with '?'), no attribute named "?".
// The readers refuse other names; the writers refuse to write them rather
// than write markup.
#include "core/text/strings/KString.h"

#include <cstdint>

namespace kxml {

enum class NameKind { Element, Attribute };

// The characters a name may hold, by code: 33-255 except ! " / < = >.
struct StorableNameChars {
    bool storable[256] = {};
    constexpr StorableNameChars() {
        for (int c = 33; c < 256; ++c) storable[c] = true;
        for (const char c : {'!', '"', '/', '<', '=', '>'}) storable[static_cast<unsigned char>(c)] = false;
    }
};
inline constexpr StorableNameChars kStorableNameChars;

inline bool IsStorableNameChar(char16_t ch) { return ch < 256 && kStorableNameChars.storable[ch]; }

bool IsStorableName(const KStringBase& name, NameKind kind);

// Throws "{0} Invalid element or attribute name." (code 256), the prefix
// naming the reader or writer.
void RequireStorableName(const KStringBase& name, NameKind kind, const char* prefix);

}  // namespace kxml
