// The tree readers under hostile input: bombs are refused at the input
// limit, markup cannot be smuggled in through names, values or broken UTF-8,
// and inputs built to be slow (many comments, many attributes) read in
// linear or n log n time.
#include "core/errors/KException.h"
#include "io/codecs/BinaryText.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"
#include "support/DeflateBomb.h"
#include "support/KbxTestBytes.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

using namespace xmltest;

namespace {

using Bytes8 = std::vector<std::uint8_t>;

const Bytes8 kMagic = {0x00, 'K', 'B', 'X'};

Bytes8 Cat(std::initializer_list<Bytes8> parts) {
    Bytes8 all;
    for (const Bytes8& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes8 Z(const char* s) {
    Bytes8 b(s, s + std::strlen(s));
    b.push_back(0);
    return b;
}

Bytes8 B(const std::string& s) { return Bytes8(s.begin(), s.end()); }

std::string LoadMessage(const Bytes8& bytes) {
    KXmlNode node;
    return MessageOf([&] { LoadBytes(node, bytes); });
}

// The peak resident size of this process so far, in MiB.
long PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

constexpr std::uint64_t kBombMiB = 4096;  // 4 GiB inflated

const std::string kLimitMessage = "Decompressed data exceeds the limit of 67108864 bytes.";

}  // namespace

// Each form of a 4 GiB bomb is refused once the 64 MiB limit is passed, in
// memory of the order of the limit (not of the bomb).
TEST(XmlHostileInput, BombsAreRefusedAtTheInputLimit) {
    const Bytes8 kbxBomb = testsupport::ZlibZeroBomb(Cat({kMagic, {'X', 'r', 0, 'V', 'b'}}), kBombMiB);
    const Bytes8 textBomb = testsupport::ZlibZeroBomb(B("<r>"), kBombMiB);
    ASSERT_LT(kbxBomb.size(), 8u << 20);
    KMemoryStream compressed;
    compressed.Write(kbxBomb.data(), static_cast<std::int64_t>(kbxBomb.size()));
    compressed.Seek(0, 0);
    KString dollar;
    EncodeBinaryText(compressed, dollar, true, true);
    const std::string dollarText = dollar.ToUtf8();
    const long before = PeakMiB();
    EXPECT_EQ(LoadMessage(kbxBomb), kLimitMessage);
    EXPECT_EQ(LoadMessage(textBomb), kLimitMessage);
    EXPECT_EQ(LoadMessage(B(dollarText)), kLimitMessage);
    {
        KXmlNode node;
        KMemoryStream in;
        in.Attach(kbxBomb.data(), static_cast<std::int64_t>(kbxBomb.size()));
        EXPECT_EQ(MessageOf([&] { node.LoadKBX(in); }), kLimitMessage);
        in.Seek(0, 0);
        EXPECT_EQ(MessageOf([&] { node.LoadXML(in); }), kLimitMessage);
    }
    // The limit and what one load holds beside it; the bomb itself never.
    EXPECT_LT(PeakMiB() - before, 400);
}

TEST(XmlHostileInput, ARealTreeJustBelowTheLimitStillLoads) {
    // 60 MiB of zeros as one binary value: compressed, it is tiny.
    const std::int32_t size = 60 << 20;
    KXmlNode node;
    LoadBytes(node, testsupport::Deflated(testsupport::KbxWithZeroBinary(size)));
    EXPECT_EQ(Utf8(node.GetName()), "r");
    EXPECT_EQ(node.Value().GetBuffer()->GetSize(), size);
}

// A document that carries the binary magic is reported with the binary
// reader's error, not the text reader's (which quoted raw input bytes).
TEST(XmlHostileInput, ARefusedKBXReportsTheBinaryError) {
    EXPECT_EQ(LoadMessage(Cat({kMagic, {'X', 'r', 0, 'Q'}})), "Incorrect KBX command identifier.");
    EXPECT_EQ(LoadMessage(Cat({kMagic, {'X', 'r', 0, 'A', 'a', 0, '!'}})), "Unknown variant type.");
    EXPECT_EQ(LoadMessage(testsupport::Deflated(Cat({kMagic, {'X', 'r', 0, '/', '~'}}))), "Incorrect KBX ending.");
}

// Names that would come back as other names, attributes or elements from
// some form are refused by the readers.
TEST(XmlHostileInput, NamesNoFormCanHoldAreRefusedWhenRead) {
    const std::string kbx = "Invalid KBX contents. Invalid element or attribute name.";
    const std::string text = "Invalid file contents. Invalid element or attribute name.";
    struct Case {
        Bytes8 bytes;
        std::string message;
    };
    const Case cases[] = {
        {Cat({kMagic, {'X'}, Z("q=\"1\"evil"), {'~'}}), kbx},
        {Cat({kMagic, {'X'}, Z("c/><inj"), {'~'}}), kbx},
        {Cat({kMagic, {'X'}, Z("?xml"), {'~'}}), kbx},
        {Cat({kMagic, {'X'}, Z("r"), {'A', 0, '1', 5, '~'}}), kbx},
        {Cat({kMagic, {'X'}, Z("r"), {'A'}, Z("a\tb"), {'1', 5, '~'}}), kbx},
        {Cat({kMagic, {'X'}, Z("r"), {'A'}, Z("?"), {'1', 5, '~'}}), kbx},
        {Cat({kMagic, {'X'}, Z("r"), {'X'}, Z("a!b"), {'/', '~'}}), kbx},
        {B("<r \xC4\x80=\"1\"/>"), text},  // U+0100: the binary form holds 8 bits
        {B("<\xE4\xB8\x80/>"), text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadMessage(c.bytes), c.message) << std::string(c.bytes.begin(), c.bytes.end());
    // White space in an attribute name with a space is dropped, as before.
    KXmlNode node;
    LoadBytes(node, Cat({kMagic, {'X'}, Z("r"), {'A'}, Z("a b"), {'1', 5, '~'}}));
    EXPECT_EQ(AttributeText(node, "ab"), "5");
    // Names from 128 to 255 are names like any other.
    LoadBytes(node, Cat({kMagic, {'X'}, Z("r\xE9"), {'~'}}));
    EXPECT_EQ(Utf8(node.GetName()), "r\xC3\xA9");
}

// The writers never write a name as markup: they refuse it.
TEST(XmlHostileInput, WritersRefuseNamesTheyCannotWrite) {
    for (const char* name : {"q=\"1\"evil", "c/><inj", "a b", "?x"}) {
        KXmlNode node(KString("r"));
        node.AddSubItem(KString::FromUtf8(name));
        EXPECT_EQ(MessageOf([&] { WriteText(node); }), "XML writing. Invalid element or attribute name.") << name;
    }
    for (const char* name : {"q=\"1\"evil", "c/><inj", "a b", "?"}) {
        KXmlNode attributes(KString("r"));
        attributes.SetAttribute(KXmlName(KString::FromUtf8(name)), Int(1));
        EXPECT_EQ(MessageOf([&] { WriteText(attributes, true); }), "XML writing. Invalid element or attribute name.")
            << name;
    }
    // U+4E00 narrows to a zero byte, which would end the name early and let
    // the rest be read as commands.
    KXmlNode node(KString("r"));
    node.AddSubItem(KString(u"a\u4E00A"));
    EXPECT_EQ(MessageOf([&] { SaveKBXBytes(node); }), "KBX writing. Invalid element or attribute name.");
}

// A text holding U+0000 is written counted, so the bytes behind the zero are
// never read as commands.
TEST(XmlHostileInput, AZeroInsideATextValueInjectsNothing) {
    KXmlNode node(KString("r"));
    const char16_t units[] = {u'x', 0, u'/', u'X', u'e', u'v', u'i', u'l', 0, u'/'};
    KVariant value;
    value.SetText(KString(std::u16string_view(units, 10)));
    node.SetAttribute(KXmlName("v"), value);
    node.AddSubItem(KString("child"));
    const Bytes8 bytes = SaveKBXBytes(node);
    EXPECT_EQ(bytes[10], 'u');
    KXmlNode back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetChildCount(), 1);
    EXPECT_EQ(Utf8(back.GetFirstChild()->GetName()), "child");
    EXPECT_EQ(back.Attributes().Count(), 1);
}

// Overlong, broken, surrogate and cut-off UTF-8 is refused with one clear
// error in both forms; a broken sequence no longer swallows the next byte.
TEST(XmlHostileInput, BrokenUtf8IsRefused) {
    for (const std::string bad : {"\xC0\x80", "\xC0\xBC", "\xC3<", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        Bytes8 value = {'u'};
        for (int i = 0; i < 4; ++i) value.push_back(static_cast<std::uint8_t>(bad.size() >> (8 * i)));
        value.insert(value.end(), bad.begin(), bad.end());
        EXPECT_EQ(LoadMessage(Cat({kMagic, {'X', 'r', 0, 'V'}, value, {'~'}})), "Invalid UTF-8 text.");
        EXPECT_EQ(LoadMessage(B("<r v=\"" + bad + "\"/>")), "Invalid UTF-8 text.");
        EXPECT_EQ(LoadMessage(B("<r>" + bad + "</r>")), "Invalid UTF-8 text.");
    }
}

// A surrogate standing alone (possible in UTF-16 text) has no UTF-8 form.
TEST(XmlHostileInput, LoneSurrogatesAreRefused) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n";
    for (const char16_t u : std::u16string(u"<r v=\"a\xD800\"/>")) {
        doc.push_back(static_cast<char>(u & 0xFF));
        doc.push_back(static_cast<char>(u >> 8));
    }
    EXPECT_EQ(LoadMessage(B(doc)), "Invalid file contents. Unpaired surrogate in text.");
}

// Many empty comments or CDATA sections on one line read in linear time
// (they took seconds to minutes before).
TEST(XmlHostileInput, CommentsAndCdataScanInLinearTime) {
    std::string comments = "<r>";
    for (int i = 0; i < 400000; ++i) comments += "<!---->";
    comments += "</r>";
    KXmlNode node;
    LoadText(node, comments);
    EXPECT_EQ(Utf8(node.GetName()), "r");
    std::string cdata = "<r>";
    for (int i = 0; i < 200000; ++i) cdata += "<![CDATA[x]]>";
    cdata += "</r>";
    LoadText(node, cdata);
    EXPECT_EQ(node.Value().GetString().Length(), 2 * 200000 - 1);  // "x x x ..."
    // A comment whose end is case-folded or follows words still ends there.
    LoadText(node, "<r><!-- a b c --><c/><![cdata[ y ]]></r>");
    EXPECT_EQ(node.GetChildCount(), 1);
    EXPECT_EQ(Utf8(node.Value().GetString()), "y");
}

// Comparing trees with many attributes costs n log n, not n^2 (100,000
// attributes took 35 s); the result stays that of matching each attribute
// with the first of its name.
TEST(XmlHostileInput, CompareWithManyAttributes) {
    constexpr int kCount = 200000;
    std::string forward = "<r", backward = "<r";
    for (int i = 0; i < kCount; ++i) {
        forward += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        const int j = kCount - 1 - i;
        backward += " a" + std::to_string(j) + "=\"" + std::to_string(j) + "\"";
    }
    KXmlNode a, b, c;
    LoadText(a, forward + "/>");
    LoadText(b, backward + "/>");
    LoadText(c, backward + " a777=\"0\"/>");
    ASSERT_EQ(a.Attributes().Count(), kCount);
    EXPECT_EQ(a.Compare(b), 0);
    EXPECT_EQ(b.Compare(a), 0);
    // Each attribute is matched with the first of its name.
    KXmlNode d;
    LoadText(d, "<r" + backward.substr(2) + " a777=\"-1\"/>");
    LoadText(c, "<r a777=\"-1\"" + backward.substr(2) + "/>");
    EXPECT_NE(d.Compare(c), 0);  // the same count, but a777 differs in the first match
    // Names compare without regard to case, as the attribute lookup does.
    std::string upper = "<r", lower = "<r";
    for (int i = 0; i < 20; ++i) {
        upper += " Name" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        lower += " name" + std::to_string(19 - i) + "=\"" + std::to_string(19 - i) + "\"";
    }
    LoadText(a, upper + "/>");
    LoadText(b, lower + "/>");
    EXPECT_EQ(a.Compare(b), 0);
}
