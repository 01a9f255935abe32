#include "io/codecs/BinaryText.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/streams/KStream.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

int Base64Value(char16_t ch) {
    if (ch >= u'A' && ch <= u'Z') return ch - u'A';
    if (ch >= u'a' && ch <= u'z') return ch - u'a' + 26;
    if (ch >= u'0' && ch <= u'9') return ch - u'0' + 52;
    if (ch == u'+') return 62;
    if (ch == u'-') return 63;
    return -1;
}

void AppendLatin1(std::u16string& target, const char* text, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) target.push_back(static_cast<unsigned char>(text[i]));
}

}  // namespace

std::int64_t EncodeBase64(const std::uint8_t* bytes, std::int64_t count, char* out) {
    char* p = out;
    std::int64_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        *p++ = kBase64Alphabet[v >> 18];
        *p++ = kBase64Alphabet[(v >> 12) & 63];
        *p++ = kBase64Alphabet[(v >> 6) & 63];
        *p++ = kBase64Alphabet[v & 63];
    }
    if (count - i == 1) {
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        *p++ = kBase64Alphabet[v >> 18];
        *p++ = kBase64Alphabet[(v >> 12) & 63];
        *p++ = '=';
        *p++ = '=';
    } else if (count - i == 2) {
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8;
        *p++ = kBase64Alphabet[v >> 18];
        *p++ = kBase64Alphabet[(v >> 12) & 63];
        *p++ = kBase64Alphabet[(v >> 6) & 63];
        *p++ = '=';
    }
    return p - out;
}

void EncodeBinaryText(KStream& input, KString& result, bool rewind, bool dollarMarker) {
    result = KString();
    if (rewind) input.Seek(0, 0);
    std::u16string text;
    if (dollarMarker) text.push_back(u'$');
    std::uint8_t chunk[192];
    char encoded[256];
    for (;;) {
        const std::int64_t got = input.Read(chunk, sizeof chunk);
        if (got < 1) break;
        AppendLatin1(text, encoded, EncodeBase64(chunk, got, encoded));
    }
    result = KString(std::u16string_view(text));
}

void EncodeHexText(KStream& input, KString& result, bool rewind) {
    static const char kDigits[] = "0123456789ABCDEF";
    result = KString();
    if (rewind) input.Seek(0, 0);
    std::u16string text;
    std::uint8_t chunk[128];
    for (;;) {
        const std::int64_t got = input.Read(chunk, sizeof chunk);
        if (got < 1) break;
        for (std::int64_t i = 0; i < got; ++i) {
            text.push_back(static_cast<char16_t>(kDigits[chunk[i] >> 4]));
            text.push_back(static_cast<char16_t>(kDigits[chunk[i] & 15]));
        }
    }
    result = KString(std::u16string_view(text));
}

std::int64_t DecodeBinaryText(KStream& output, const KString& text, bool dollarMarker) {
    const std::int32_t length = text.Length();
    if (length == 0) return 0;
    std::int32_t start = 0;
    if (dollarMarker) {
        if (text.At(0) != u'$') {
            // Hexadecimal: pairs of digits, high digit first; each byte is
            // written as it is decoded.
            std::int64_t pairs = 0;
            for (std::int32_t i = 0; i + 1 < length; i += 2) {
                const std::uint8_t byte =
                    static_cast<std::uint8_t>(HexDigitValue(text.At(i)) << 4 | HexDigitValue(text.At(i + 1)));
                output.Write(&byte, 1);
                ++pairs;
            }
            return pairs;
        }
        start = 1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(length - start) / 4 * 3 + 3);
    std::uint32_t group = 0;
    int pending = 0;
    bool invalid = false;
    for (std::int32_t i = start; i < length; ++i) {
        const char16_t ch = text.At(i);
        if (ch == u'\n') continue;
        if (ch == u'=') break;
        const int value = Base64Value(ch);
        if (value < 0) {
            invalid = true;
            break;
        }
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++pending == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            pending = 0;
        }
    }
    if (!invalid) {
        if (pending == 2) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 4));
        } else if (pending == 3) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 10));
            bytes.push_back(static_cast<std::uint8_t>(group >> 2));
        }
    }
    if (!bytes.empty()) output.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return static_cast<std::int64_t>(bytes.size());
}

std::int64_t DecodeBase64Line(KStream& input, KStream& output, std::int64_t maxBytes) {
    constexpr std::int64_t kPiece = 16384;
    std::uint8_t text[kPiece];
    std::uint8_t bytes[kPiece / 4 * 3 + 3];
    std::int64_t total = 0;
    std::uint32_t group = 0;
    int pending = 0;
    bool any = false;
    bool decoding = true;  // false after '=' or a character outside the alphabet
    for (;;) {
        const std::int64_t got = input.Read(text, kPiece);
        if (got <= 0) break;
        any = true;
        std::int64_t made = 0;
        bool lineEnded = false;
        std::int64_t i = 0;
        for (; i < got; ++i) {
            const std::uint8_t ch = text[i];
            if (ch == 0 || ch == '\n') {
                lineEnded = true;
                break;
            }
            if (!decoding || ch == '\r') continue;
            const int value = ch == '=' ? -2 : Base64Value(ch);
            if (value < 0) {
                // The complete groups before it stand; '=' also ends the
                // text's last group, another character drops it.
                if (value == -2) {
                    if (pending == 2) {
                        bytes[made++] = static_cast<std::uint8_t>(group >> 4);
                    } else if (pending == 3) {
                        bytes[made++] = static_cast<std::uint8_t>(group >> 10);
                        bytes[made++] = static_cast<std::uint8_t>(group >> 2);
                    }
                }
                pending = 0;
                decoding = false;
                continue;
            }
            group = group << 6 | static_cast<std::uint32_t>(value);
            if (++pending == 4) {
                bytes[made++] = static_cast<std::uint8_t>(group >> 16);
                bytes[made++] = static_cast<std::uint8_t>(group >> 8);
                bytes[made++] = static_cast<std::uint8_t>(group);
                group = 0;
                pending = 0;
            }
        }
        if (lineEnded && decoding) {
            if (pending == 2) {
                bytes[made++] = static_cast<std::uint8_t>(group >> 4);
            } else if (pending == 3) {
                bytes[made++] = static_cast<std::uint8_t>(group >> 10);
                bytes[made++] = static_cast<std::uint8_t>(group >> 2);
            }
            pending = 0;
        }
        if (total + made > maxBytes)
            throw KException(KString("The encoded data is larger than any input allowed."), KException::InvalidData);
        if (made > 0) output.Write(bytes, made);
        total += made;
        if (lineEnded) {
            // The stream stands after the line, as a line read leaves it.
            input.Seek(i + 1 - got, 1);
            return total;
        }
    }
    if (!any) return -1;
    // The input ended inside the line: its last group as at a line's end.
    std::int64_t made = 0;
    if (decoding && pending == 2) {
        bytes[made++] = static_cast<std::uint8_t>(group >> 4);
    } else if (decoding && pending == 3) {
        bytes[made++] = static_cast<std::uint8_t>(group >> 10);
        bytes[made++] = static_cast<std::uint8_t>(group >> 2);
    }
    if (total + made > maxBytes)
        throw KException(KString("The encoded data is larger than any input allowed."), KException::InvalidData);
    if (made > 0) output.Write(bytes, made);
    return total + made;
}

std::int64_t CopyStream(KStream& source, KStream& destination, std::int64_t count) {
    constexpr std::int64_t kPiece = 65536;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kPiece]);
    std::int64_t total = 0;
    while (total < count) {
        const std::int64_t want = count - total < kPiece ? count - total : kPiece;
        const std::int64_t got = source.Read(buffer.get(), want);
        if (got > 0) {
            destination.Write(buffer.get(), got);
            total += got;
        }
        if (got < kPiece) break;
    }
    return total;
}
