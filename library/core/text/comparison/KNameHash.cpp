#include "core/text/comparison/KNameHash.h"

#include "core/text/comparison/KDiacritics.h"
#include "core/text/strings/KString.h"

namespace {

inline uint32_t Mix(uint32_t h, char16_t ch) noexcept {
    h += FoldAsciiCase(ch);
    h += h << 10;
    h ^= h >> 6;
    return h;
}

inline uint32_t Finish(uint32_t h) noexcept {
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

}  // namespace

uint32_t ComputeNameHash(const char* text) noexcept {
    uint32_t h = 0;
    for (; *text; ++text) h = Mix(h, static_cast<unsigned char>(*text));
    return Finish(h);
}

uint32_t ComputeNameHash(const char16_t* text) noexcept {
    uint32_t h = 0;
    for (; *text; ++text) h = Mix(h, *text);
    return Finish(h);
}

uint32_t ComputeNameHash(const char* text, int32_t length) noexcept { return NameHashOf(text, length); }

uint32_t ComputeNameHash(const char16_t* text, int32_t length) noexcept {
    uint32_t h = 0;
    for (int32_t i = 0; i < length; ++i) h = Mix(h, text[i]);
    return Finish(h);
}

uint32_t ComputeNameHash(const KString& text) noexcept {
    return text.Is8Bit() ? ComputeNameHash(text.Chars8(), text.Length())
                         : ComputeNameHash(text.Chars16(), text.Length());
}
