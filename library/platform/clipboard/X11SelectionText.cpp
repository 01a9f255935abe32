// The byte side of the X11 clipboard: the owner's answer joined and turned
// into the framework's formats, and the clipboard's own text turned into the
// targets it offers.
#include "platform/clipboard/X11SelectionText.h"

#include "platform/clipboard/ClipboardBackend.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

void AppendUnit(std::vector<uint8_t>& out, char16_t u) {
    uint8_t b[2];
    std::memcpy(b, &u, 2);
    out.push_back(b[0]);
    out.push_back(b[1]);
}

}  // namespace

bool AppendSelectionPiece(std::vector<uint8_t>& answer, const SelectionPiece& piece) {
    if (piece.incremental || (piece.unitBits != 8 && piece.count > 0)) return false;
    if (piece.data != nullptr) answer.insert(answer.end(), piece.data, piece.data + piece.count);
    return true;
}

std::vector<uint8_t> SelectionToFormat(uint32_t format, SelectionTextTarget target,
                                       const std::vector<uint8_t>& answer) {
    if (format == kClipboardUnicodeText) {
        if (target == SelectionTextTarget::Utf8) return Utf8ToUtf16(answer);
        if (target == SelectionTextTarget::Latin1) return Latin1ToUtf16(answer);
    } else if (format == kClipboardText && target == SelectionTextTarget::Latin1) {
        std::vector<uint8_t> out = UpToZero(answer);
        out.push_back(0);
        return out;
    }
    return answer;
}

std::string Utf16ToUtf8(const std::vector<uint8_t>& bytes) {
    const size_t count = bytes.size() / 2;
    std::string out;
    out.reserve(count);
    auto unit = [&](size_t i) {
        char16_t u;
        std::memcpy(&u, bytes.data() + 2 * i, 2);
        return u;
    };
    for (size_t i = 0; i < count; ++i) {
        uint32_t cp = unit(i);
        if (cp == 0) break;
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::vector<uint8_t> Utf8ToUtf16(const std::vector<uint8_t>& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2 + 2);
    size_t i = 0;
    while (i < text.size() && text[i] != 0) {
        const uint8_t b = text[i];
        uint32_t cp = 0xFFFD;
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 0) {
            cp = b;
            i += 1;
        } else if (extra < 9) {
            uint32_t value = b & (0x3F >> extra);
            bool ok = true;
            for (size_t k = 1; ok && k <= extra; ++k) {
                if (i + k >= text.size() || (text[i + k] & 0xC0) != 0x80)
                    ok = false;
                else
                    value = (value << 6) | (text[i + k] & 0x3F);
            }
            const uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (ok && value >= least && value <= 0x10FFFF && !(value >= 0xD800 && value < 0xE000)) {
                cp = value;
                i += extra + 1;
            } else {
                i += 1;
            }
        } else {
            i += 1;
        }
        if (cp >= 0x10000) {
            AppendUnit(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            AppendUnit(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<char16_t>(cp));
        }
    }
    AppendUnit(out, 0);
    return out;
}

std::vector<uint8_t> Latin1ToUtf16(const std::vector<uint8_t>& text) {
    std::vector<uint8_t> out;
    for (uint8_t b : text) {
        if (b == 0) break;
        AppendUnit(out, b);
    }
    AppendUnit(out, 0);
    return out;
}

std::vector<uint8_t> Utf16ToLatin1(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t u;
        std::memcpy(&u, bytes.data() + i, 2);
        if (u == 0) break;
        out.push_back(u < 256 ? static_cast<uint8_t>(u) : static_cast<uint8_t>('?'));
    }
    return out;
}

std::vector<uint8_t> UpToZero(const std::vector<uint8_t>& bytes) {
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return std::vector<uint8_t>(bytes.begin(), end);
}

}  // namespace platform
