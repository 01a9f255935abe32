// Another client's clipboard answer as bytes alone: which pieces are taken,
// and what each text target turns into.
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/clipboard/X11SelectionText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Wide(const std::u16string& s) {
    std::vector<uint8_t> out((s.size() + 1) * 2, 0);
    std::memcpy(out.data(), s.data(), s.size() * 2);
    return out;
}

}  // namespace

TEST(X11SelectionText, PiecesInBytesJoinAndOthersReadAsNone) {
    const uint8_t first[] = {'a', 'b'};
    const uint8_t second[] = {'c'};
    std::vector<uint8_t> answer;
    EXPECT_TRUE(AppendSelectionPiece(answer, {false, 8, first, 2}));
    EXPECT_TRUE(AppendSelectionPiece(answer, {false, 8, second, 1}));
    EXPECT_TRUE(AppendSelectionPiece(answer, {false, 32, nullptr, 0}));
    EXPECT_EQ(answer, Bytes("abc"));
    const uint8_t size[4] = {0, 0, 1, 0};
    EXPECT_FALSE(AppendSelectionPiece(answer, {true, 32, size, 1}));
    EXPECT_FALSE(AppendSelectionPiece(answer, {false, 16, first, 1}));
    EXPECT_EQ(answer, Bytes("abc"));
}

TEST(X11SelectionText, EachTargetBecomesTheFormatAskedFor) {
    const struct {
        uint32_t format;
        SelectionTextTarget target;
        std::string answer;
        std::vector<uint8_t> expected;
    } cases[] = {
        {kClipboardUnicodeText, SelectionTextTarget::Utf8, "G\xC3\xBC\xF0\x9D\x84\x9E", Wide(u"G\u00FC\U0001D11E")},
        // A broken sequence, and an encoded surrogate byte by byte, become U+FFFD.
        {kClipboardUnicodeText, SelectionTextTarget::Utf8, "a\xC3(\xED\xA0\x80", Wide(u"a\uFFFD(\uFFFD\uFFFD\uFFFD")},
        {kClipboardUnicodeText, SelectionTextTarget::Utf8, std::string("ab\0cd", 5), Wide(u"ab")},
        {kClipboardUnicodeText, SelectionTextTarget::Latin1, "caf\xE9", Wide(u"caf\u00E9")},
        {kClipboardText, SelectionTextTarget::Latin1, std::string("x\xE9\0y", 4), Bytes(std::string("x\xE9\0", 3))},
        {49, SelectionTextTarget::Other, std::string("\0\1\2", 3), Bytes(std::string("\0\1\2", 3))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectionToFormat(c.format, c.target, Bytes(c.answer)), c.expected) << c.answer;
    }
}
