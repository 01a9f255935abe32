#pragma once
// Text into the fixed UTF-16 and 8-bit buffers of the VST 3 records: always
// terminated, cut to the buffer.
#include "core/text/strings/KString.h"
#include "platform/vst3/Vst3Base.h"

#include <cstddef>
#include <cstdint>

namespace vst3text {

// Copies at most capacity - 1 code units of text and a terminating zero.
inline void CopyTo(vst3::char16* out, std::size_t capacity, const KString& text) {
    if (out == nullptr || capacity == 0) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.Length()), capacity - 1);
    // Straight from the string's own units: a call per character was most of
    // the copy.
    if (const char* chars8 = text.Chars8()) {
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(chars8[i]);
    } else if (const char16_t* chars16 = text.Chars16()) {
        for (std::size_t i = 0; i < n; ++i) out[i] = chars16[i];
    }
    out[n] = 0;
}

inline void CopyTo(vst3::String128 out, const KString& text) { CopyTo(out, 128, text); }

// An 8-bit text into a fixed char buffer, cut and terminated.
inline void CopyAscii(char* out, std::size_t capacity, const char* text) {
    if (capacity == 0) return;
    std::size_t n = 0;
    for (; text != nullptr && text[n] != 0 && n + 1 < capacity; ++n) out[n] = text[n];
    for (std::size_t i = n; i < capacity; ++i) out[i] = 0;
}

// The text of a host buffer of at most capacity units (stops at the first zero).
inline KString FromBuffer(const vst3::char16* text, std::size_t capacity) {
    if (text == nullptr) return KString();
    std::size_t n = 0;
    while (n < capacity && text[n] != 0) ++n;
    return KString(text, static_cast<int32_t>(n));
}

}  // namespace vst3text
