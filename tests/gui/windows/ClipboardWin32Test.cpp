// The clipboard on the real Win32 window system (Windows, or Wine with a
// display; skipped without one): an XML tree copied in its compressed and in
// its text form lands on the system's clipboard as UTF-16 text, which a
// second opening of the system's clipboard reads as another program would,
// and pastes back whole.
#include "gui/windows/KClipboard.h"
#include "io/xml/KXmlNode.h"
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/clipboard/SystemClipboard.h"
#include "support/Win32GuiRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void MakeTree(KXmlNode& root) {
    root.SetName(KString("Preset"));
    KVariant number;
    number.SetDouble(0.25);
    root.SetAttribute(KXmlName(KString("Gain")), number);
    for (int i = 0; i < 200; ++i) {
        KXmlNode* band = root.AddSubItem(KString("Band"));
        KVariant text;
        text.SetText(KString(u"h\u00e9 <&> \u2713 ") + KString::FromInteger(i));
        band->SetAttribute(KXmlName(KString("Name")), text);
    }
}

// What the system's clipboard holds as UTF-16 text, read through an opening
// of its own.
std::u16string SystemText(platform::WindowBackend& backend) {
    bool applies = false;
    std::unique_ptr<platform::ClipboardBackend> board = platform::OpenWindowSystemClipboard(backend, applies);
    if (!board || !board->Open()) return u"(no clipboard)";
    std::vector<uint8_t> bytes;
    const bool read = board->GetData(platform::kClipboardUnicodeText, bytes);
    board->Close();
    if (!read) return u"(no text)";
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text.substr(0, text.find(u'\0'));
}

}  // namespace

TEST(Win32Clipboard, XmlTreesTravelThroughTheSystemsClipboardInBothForms) {
    Win32GuiRig rig;
    if (!rig.Open()) GTEST_SKIP() << "the system makes no windows here (no display)";
    KXmlNode tree;
    MakeTree(tree);
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "text");
        CopyXmlToClipboard(tree, compressed);
        const std::u16string onSystem = SystemText(*rig.backend);
        EXPECT_EQ(onSystem.substr(0, compressed ? 1 : 5), compressed ? u"$" : u"<?xml");
        EXPECT_EQ(KString(onSystem.c_str()), KClipboard::GetText());
        KXmlNode pasted;
        PasteXmlFromClipboard(pasted);
        EXPECT_EQ(pasted.Compare(tree), 0);
    }
}
