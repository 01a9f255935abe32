// Whatever another X client hands over for the clipboard: the pieces of its
// answer (any type, unit size and length, a transfer in pieces among them)
// joined as the reader joins them, then turned into the format asked for.
// Nothing may crash; an answer with a piece not taken reads as none; Unicode
// text comes out as well-formed, zero-terminated UTF-16 with no zero inside
// that reads back to itself, valid UTF-8 keeps every character up to its first
// zero, and 8-bit text is the bytes up to the first zero, terminated.
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/clipboard/X11SelectionText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<char16_t> Units(const std::vector<uint8_t>& bytes) {
    std::vector<char16_t> units(bytes.size() / 2);
    if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

// Well-formed UTF-16 with its one zero at the end.
void CheckUtf16(const std::vector<uint8_t>& bytes) {
    Check(bytes.size() % 2 == 0 && bytes.size() >= 2);
    const std::vector<char16_t> units = Units(bytes);
    Check(units.back() == 0);
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
        const char16_t u = units[i];
        Check(u != 0);
        if (u >= 0xD800 && u < 0xDC00) {
            Check(units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000);
            ++i;
        } else {
            Check(!(u >= 0xDC00 && u < 0xE000));
        }
    }
}

bool ValidUtf8(const std::vector<uint8_t>& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const uint8_t b = text[i];
        const std::size_t extra = b < 0x80             ? 0
                                  : (b & 0xE0) == 0xC0 ? 1
                                  : (b & 0xF0) == 0xE0 ? 2
                                  : (b & 0xF8) == 0xF0 ? 3
                                                       : 9;
        if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
        uint32_t value = b & (0x7F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((text[i + k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (text[i + k] & 0x3F);
        }
        const uint32_t least = extra == 0 ? 0 : extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static constexpr uint32_t kFormats[] = {platform::kClipboardUnicodeText, platform::kClipboardText, 49};
    const uint32_t format = kFormats[data[0] % 3];
    const auto target = static_cast<platform::SelectionTextTarget>((data[0] >> 2) % 3);
    // The pieces: a head byte (INCR, unit size, length) and that many units.
    std::vector<uint8_t> answer;
    bool taken = true;
    bool allBytes = true;
    std::vector<uint8_t> plain;
    std::size_t at = 1;
    while (at < size) {
        const uint8_t head = data[at++];
        platform::SelectionPiece piece;
        piece.incremental = (head & 0xC0) == 0xC0;
        static constexpr int kBits[] = {8, 8, 16, 32};
        piece.unitBits = kBits[(head >> 4) & 3];
        const std::size_t want = (head & 0x0F) == 0x0F ? size - at : (head & 0x0F) * 17u;
        piece.count = std::min(want, size - at);
        piece.data = piece.count > 0 ? data + at : nullptr;
        const bool ok = platform::AppendSelectionPiece(answer, piece);
        Check(ok == (!piece.incremental && (piece.unitBits == 8 || piece.count == 0)));
        if (!ok) {
            taken = false;
            break;
        }
        if (piece.unitBits != 8) allBytes = false;
        plain.insert(plain.end(), data + at, data + at + piece.count);
        at += piece.count;
    }
    if (!taken) return 0;
    if (allBytes) Check(answer == plain);

    const std::vector<uint8_t> out = platform::SelectionToFormat(format, target, answer);
    const std::vector<uint8_t> text(answer.begin(), std::find(answer.begin(), answer.end(), uint8_t{0}));
    if (format == platform::kClipboardUnicodeText && target != platform::SelectionTextTarget::Other) {
        CheckUtf16(out);
        // What the clipboard hands on reads back to itself.
        const std::string utf8 = platform::Utf16ToUtf8(out);
        Check(platform::Utf8ToUtf16(std::vector<uint8_t>(utf8.begin(), utf8.end())) == out);
        if (target == platform::SelectionTextTarget::Utf8 && ValidUtf8(text)) {
            Check(std::vector<uint8_t>(utf8.begin(), utf8.end()) == text);
        }
        if (target == platform::SelectionTextTarget::Latin1) {
            Check(out.size() == 2 * text.size() + 2);
            Check(platform::Utf16ToLatin1(out) == text);
        }
    } else if (format == platform::kClipboardText && target == platform::SelectionTextTarget::Latin1) {
        std::vector<uint8_t> expected = text;
        expected.push_back(0);
        Check(out == expected);
    } else {
        Check(out == answer);
    }
    return 0;
}
