#pragma once
// Conversion between 8-bit text and UTF-16. 8-bit text is Latin-1 everywhere:
// a byte is the character with that code. Narrowing a character of 256 or
// more gives its base letter when that fits in 8 bits (so a Latin Extended
// letter such as U+0160 becomes 'S'), or else the character's low 8 bits.
#include <cstdint>

#include "core/text/comparison/KDiacritics.h"

constexpr char16_t WidenLatin1(char ch) noexcept { return static_cast<unsigned char>(ch); }

inline char NarrowToLatin1(char16_t ch) noexcept {
    if (ch >= 256) {
        const char16_t base = StripDiacritic(ch);
        ch = base < 256 ? base : static_cast<char16_t>(ch & 0xFF);
    }
    return static_cast<char>(static_cast<unsigned char>(ch));
}

// count characters from source into destination (count <= 0 writes nothing;
// no terminator is written).
void WidenLatin1(const char* source, int32_t count, char16_t* destination) noexcept;
void NarrowToLatin1(const char16_t* source, int32_t count, char* destination) noexcept;
