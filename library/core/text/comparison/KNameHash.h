#pragma once
// The name hash: Jenkins' one-at-a-time hash over the characters with A-Z
// folded to lower case (accents are not stripped). The empty text hashes to 0.
// XML attribute names carry it so that lookups compare one number first.
#include <cstdint>

#include "core/text/comparison/KDiacritics.h"

// Exactly length 8-bit characters, usable where the compiler works the hash
// out (a constant name then costs nothing at run time).
constexpr uint32_t NameHashOf(const char* text, int32_t length) noexcept {
    uint32_t h = 0;
    for (int32_t i = 0; i < length; ++i) {
        h += FoldAsciiCase(static_cast<unsigned char>(text[i]));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// Terminated texts.
uint32_t ComputeNameHash(const char* text) noexcept;
uint32_t ComputeNameHash(const char16_t* text) noexcept;
// Exactly length characters (a negative length counts as 0).
uint32_t ComputeNameHash(const char* text, int32_t length) noexcept;
uint32_t ComputeNameHash(const char16_t* text, int32_t length) noexcept;

// Over a string of any storage kind: its Length() characters.
template <int N>
class KStringN;
using KString = KStringN<60>;
uint32_t ComputeNameHash(const KString& text) noexcept;
