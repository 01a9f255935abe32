#include "core/text/strings/KLatin1.h"

void WidenLatin1(const char* source, int32_t count, char16_t* destination) noexcept {
    for (int32_t i = 0; i < count; ++i) destination[i] = WidenLatin1(source[i]);
}

void NarrowToLatin1(const char16_t* source, int32_t count, char* destination) noexcept {
    // Nearly all text is below 256: sixteen units at a time are tested with
    // one OR and, when all are, copied as their low bytes (loops of a fixed
    // length the compiler turns into vector code); only a run holding a
    // larger unit goes through the per-character rule.
    constexpr int32_t kRun = 16;
    int32_t i = 0;
    for (; i + kRun <= count; i += kRun) {
        char16_t any = 0;
        for (int32_t j = 0; j < kRun; ++j) any |= source[i + j];
        if (any < 256) {
            for (int32_t j = 0; j < kRun; ++j) destination[i + j] = static_cast<char>(source[i + j]);
        } else {
            for (int32_t j = 0; j < kRun; ++j) destination[i + j] = NarrowToLatin1(source[i + j]);
        }
    }
    for (; i < count; ++i) destination[i] = NarrowToLatin1(source[i]);
}
