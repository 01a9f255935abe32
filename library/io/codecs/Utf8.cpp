#include "io/codecs/Utf8.h"

#include "core/errors/KException.h"

void ThrowInvalidUtf8() { throw KException("Invalid UTF-8 text.", KException::InvalidData); }

std::int64_t EncodeUtf8(const char16_t* units, std::int64_t count, std::uint8_t* out) {
    std::uint8_t* p = out;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t u = units[i];
        if (u < 0x80) {
            *p++ = static_cast<std::uint8_t>(u);
        } else if (u < 0x800) {
            *p++ = static_cast<std::uint8_t>(0xC0 | (u >> 6));
            *p++ = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                const std::uint32_t cp = 0x10000 + (u - 0xD800) * 1024 + (units[i + 1] - 0xDC00u);
                *p++ = static_cast<std::uint8_t>(0xF0 | (cp >> 18));
                *p++ = static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F));
                *p++ = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
                *p++ = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
                ++i;
            }
            // A surrogate outside a pair is dropped.
        } else {
            *p++ = static_cast<std::uint8_t>(0xE0 | (u >> 12));
            *p++ = static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
        }
    }
    return p - out;
}
