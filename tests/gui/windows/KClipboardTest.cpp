// The clipboard on the in-memory back-end: text in both formats, line breaks,
// foreign blocks without a terminator, the error texts, and XML trees in both
// clipboard forms.
#include "gui/windows/KClipboard.h"

#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "platform/clipboard/ClipboardBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

platform::HeadlessClipboard& Board() { return platform::DefaultHeadlessClipboard(); }

// Places raw bytes as another program would.
void PutForeign(uint32_t format, std::vector<uint8_t> bytes) {
    ASSERT_TRUE(Board().Open());
    Board().Empty();
    Board().SetData(format, std::move(bytes));
    Board().Close();
}

std::vector<uint8_t> Utf16Bytes(std::u16string_view text, bool terminated) {
    std::vector<uint8_t> bytes((text.size() + (terminated ? 1 : 0)) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

std::string MessageOf(void (*call)()) {
    try {
        call();
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "(no exception)";
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In memory even when the windows are on a display.
        platform::InstallClipboard(&Board());
        Board().Reset();
        Board().SetHeldByOther(false);
        Board().SetRefuseData(false);
    }
    void TearDown() override {
        SetUp();
        platform::InstallClipboard(nullptr);
    }
};

TEST_F(ClipboardTest, TextRoundTripsAsTerminatedUtf16) {
    const KString text(u"Gr\u00fc\u00dfe \u20ac\U0001F600\ttab");
    KClipboard::SetText(text);
    EXPECT_EQ(KClipboard::GetText(), text);
    KBuffer raw;
    KClipboard::GetData(KClipboard::kFormatUnicodeText, raw);
    ASSERT_EQ(raw.GetSize(), (text.Length() + 1) * 2);
    EXPECT_EQ(raw.GetData()[raw.GetSize() - 1], 0);
    EXPECT_EQ(raw.GetData()[raw.GetSize() - 2], 0);
    EXPECT_FALSE(Board().IsOpen());
}

TEST_F(ClipboardTest, EmptyTextAndEmptyBlockKeepThePreviousContent) {
    KClipboard::SetText(KString("kept"));
    KClipboard::SetText(KString());
    KClipboard::SetData(7, KBuffer());
    EXPECT_EQ(KClipboard::GetText(), KString("kept"));
}

TEST_F(ClipboardTest, SetDataTakesTheBufferOver) {
    KBuffer data;
    data.Resize(3);
    std::memcpy(data.GetData(), "xyz", 3);
    KClipboard::SetData(99, std::move(data));
    KBuffer out;
    KClipboard::GetData(99, out);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(std::memcmp(out.GetData(), "xyz", 3), 0);
}

TEST_F(ClipboardTest, EightBitTextGivesOneCharacterPerByte) {
    PutForeign(KClipboard::kFormatText, {'c', 'a', 'f', 0xE9, 0, 'x'});
    EXPECT_EQ(KClipboard::GetText(), KString(u"caf\u00e9"));
}

TEST_F(ClipboardTest, LineBreaksAndControlCharacters) {
    struct Case {
        std::u16string_view in;
        std::u16string_view out;
    };
    const Case cases[] = {
        {u"a\r\nb", u"a\nb"},                                    // a Windows break is one break
        {u"a\rb", u"a\nb"},                                      // a lone CR too
        {u"a\nb", u"a\nb"},     {u"a\r\r\nb", u"a\n\nb"},        // CR, then CR LF
        {u"a\n\rb", u"a\n\nb"},                                  // LF CR is two breaks
        {u"\r\n\r\n", u"\n\n"}, {u"a\x01\x1f\tb\x0b", u"a\tb"},  // other control characters go, TAB stays
    };
    for (const Case& c : cases) {
        PutForeign(KClipboard::kFormatUnicodeText, Utf16Bytes(c.in, true));
        EXPECT_EQ(KClipboard::GetText(), KString(c.out)) << std::string(c.in.begin(), c.in.end());
    }
}

TEST_F(ClipboardTest, ForeignBlocksWithoutTerminatorAreReadWithinTheBlock) {
    // Heap blocks of exactly the text's size: a scan past the end would read
    // outside them (and the address sanitizer says so).
    PutForeign(KClipboard::kFormatUnicodeText, Utf16Bytes(u"abc", false));
    EXPECT_EQ(KClipboard::GetText(), KString("abc"));
    std::vector<uint8_t> odd = Utf16Bytes(u"xy", false);
    odd.push_back('z');  // half a unit at the end
    PutForeign(KClipboard::kFormatUnicodeText, odd);
    EXPECT_EQ(KClipboard::GetText(), KString("xy"));
    PutForeign(KClipboard::kFormatText, {'p', 'q'});
    EXPECT_EQ(KClipboard::GetText(), KString("pq"));
}

TEST_F(ClipboardTest, ErrorTextsAreFollowedByTheSystemDescription) {
    const std::string noData = MessageOf([] { KClipboard::GetText(); });
    EXPECT_EQ(noData.rfind("No data present in clipboard. ", 0), 0u) << noData;
    EXPECT_GT(noData.size(), std::strlen("No data present in clipboard. "));

    Board().SetHeldByOther(true);
    const std::string opening = MessageOf([] { KClipboard::SetText(KString("x")); });
    EXPECT_EQ(opening.rfind("Error opening system clipboard. ", 0), 0u) << opening;
    const std::string reading = MessageOf([] { KClipboard::GetText(); });
    EXPECT_EQ(reading.rfind("Error accessing system clipboard. ", 0), 0u) << reading;
    Board().SetHeldByOther(false);

    Board().SetRefuseData(true);
    const std::string refused = MessageOf([] { KClipboard::SetText(KString("x")); });
    EXPECT_EQ(refused.rfind("Error accessing system clipboard. ", 0), 0u) << refused;
    EXPECT_FALSE(Board().IsOpen());  // closed again before the exception left
}

void MakeTree(KXmlNode& root) {
    root.SetName(KString("Preset"));
    KVariant number;
    number.SetDouble(0.25);
    root.SetAttribute(KXmlName(KString("Gain")), number);
    KXmlNode* child = root.AddSubItem(KString("Band"));
    KVariant text;
    text.SetText(KString(u"h\u00e9 <&>"));
    child->SetAttribute(KXmlName(KString("Name")), text);
    child->AddSubItem(KString("Empty"));
}

TEST_F(ClipboardTest, XmlTreesPasteBackInBothForms) {
    KXmlNode tree;
    MakeTree(tree);
    CopyXmlToClipboard(tree, true);
    EXPECT_TRUE(KClipboard::GetText().StartsWith(KString("$")));
    KXmlNode compressed;
    PasteXmlFromClipboard(compressed);
    EXPECT_EQ(compressed.Compare(tree), 0);

    CopyXmlToClipboard(tree, false);
    EXPECT_TRUE(KClipboard::GetText().StartsWith(KString("<?xml")));
    KXmlNode text;
    PasteXmlFromClipboard(text);
    EXPECT_EQ(text.GetName(), KString("Preset"));
    ASSERT_EQ(text.GetChildCount(), 1);
    KString name;
    text.GetFirstChild()->GetAttributeText(name, KXmlName(KString("Name")), KString());
    EXPECT_EQ(name, KString(u"h\u00e9 <&>"));
}

// An owner that offered text and handed over none: no tree, and the node
// keeps what it held (a paste applies what it reads).
TEST_F(ClipboardTest, AnEmptyClipboardTextIsNoDataAndKeepsTheNode) {
    PutForeign(KClipboard::kFormatUnicodeText, Utf16Bytes(u"", true));
    KXmlNode tree;
    MakeTree(tree);
    try {
        PasteXmlFromClipboard(tree);
        ADD_FAILURE() << "an empty text pasted";
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message().StartsWith(KString("No data present in clipboard"))) << e.Message().ToUtf8();
    }
    EXPECT_EQ(tree.GetChildCount(), 1);
    EXPECT_EQ(tree.GetName(), KString("Preset"));
}

}  // namespace
