#include "core/text/strings/KLatin1.h"

void WidenLatin1(const char* source, int32_t count, char16_t* destination) noexcept {
    for (int32_t i = 0; i < count; ++i) destination[i] = WidenLatin1(source[i]);
}

void NarrowToLatin1(const char16_t* source, int32_t count, char* destination) noexcept {
    for (int32_t i = 0; i < count; ++i) destination[i] = NarrowToLatin1(source[i]);
}
