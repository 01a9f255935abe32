#pragma once
// The framework's UTF-8 rules, shared by the codec, KStream::WriteText and
// the text readers.
#include <cstdint>

// Encodes count UTF-16 units; out must hold 3 * count bytes. A surrogate pair
// is one four-byte code point; a surrogate that is not part of a pair is
// dropped. Returns the number of bytes written.
std::int64_t EncodeUtf8(const char16_t* units, std::int64_t count, std::uint8_t* out);

// One byte at a time. Feed returns the number of units (0, 1 or 2) it put
// into out. Only well-formed UTF-8 is taken: a stray continuation byte, a
// lead byte C0, C1 or F5-FF, a sequence broken by a byte that is not
// 10xxxxxx, an overlong form, an encoded surrogate and a value above
// U+10FFFF set invalid (and give nothing); a caller that finds invalid set,
// or pending set at the end of its bytes, refuses the text. U+FEFF is dropped
// wherever it stands; values from 0x10000 become surrogate pairs. A zero byte
// outside a sequence gives the unit 0 (callers decide whether it ends the
// text).
struct Utf8Decoder {
    int pending = 0;
    std::uint32_t value = 0;
    std::uint32_t minimum = 0;
    bool invalid = false;

    int Feed(std::uint8_t byte, char16_t out[2]) {
        if (pending == 0) {
            if (byte < 0x80) {
                out[0] = byte;
                return 1;
            }
            if (byte >= 0xC2 && byte <= 0xDF) {
                pending = 1;
                value = byte & 0x1Fu;
                minimum = 0x80;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                pending = 2;
                value = byte & 0x0Fu;
                minimum = 0x800;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                pending = 3;
                value = byte & 0x07u;
                minimum = 0x10000;
            } else {
                invalid = true;
            }
            return 0;
        }
        if ((byte & 0xC0) != 0x80) {
            pending = 0;
            invalid = true;
            return 0;
        }
        value = value * 64 + (byte & 0x3Fu);
        if (--pending > 0) return 0;
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            invalid = true;
            return 0;
        }
        if (value >= 0x10000) {
            const std::uint32_t v = value - 0x10000;
            out[0] = static_cast<char16_t>(0xD800 + ((v >> 10) & 0x3FF));
            out[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
            return 2;
        }
        if (value == 0xFEFF) return 0;
        out[0] = static_cast<char16_t>(value);
        return 1;
    }
};

// Throws "Invalid UTF-8 text." (code 256): what a reader reports for text
// the decoder refused.
[[noreturn]] void ThrowInvalidUtf8();
