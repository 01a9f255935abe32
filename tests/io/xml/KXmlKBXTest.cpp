#include "core/errors/KException.h"
#include "io/codecs/BinaryText.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlSettings.h"
#include "support/TempFolder.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace xmltest;

namespace {

using Bytes8 = std::vector<std::uint8_t>;

Bytes8 Concat(std::initializer_list<Bytes8> parts) {
    Bytes8 all;
    for (const Bytes8& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes8 Str(const char* s, bool terminate = true) {
    Bytes8 b(s, s + std::strlen(s));
    if (terminate) b.push_back(0);
    return b;
}

const Bytes8 kKbxMagic = {0x00, 'K', 'B', 'X'};

Bytes8 ResourceIndexBytes() {
    return {0x00, 0x4B, 0x42, 0x58, 0x58, 0x72, 0x65, 0x73, 0x6F, 0x75, 0x72, 0x63, 0x65, 0x73, 0x00, 0x58, 0x72, 0x65,
            0x73, 0x6F, 0x75, 0x72, 0x63, 0x65, 0x73, 0x00, 0x58, 0x72, 0x65, 0x73, 0x6F, 0x75, 0x72, 0x63, 0x65, 0x00,
            0x41, 0x69, 0x64, 0x00, 0x73, 0x6B, 0x73, 0x74, 0x79, 0x6C, 0x65, 0x00, 0x41, 0x6F, 0x66, 0x66, 0x73, 0x65,
            0x74, 0x00, 0x31, 0x00, 0x41, 0x73, 0x69, 0x7A, 0x65, 0x00, 0x32, 0x01, 0x7B, 0x2F, 0x2F, 0x7E};
}

void BuildResourceIndex(KXmlNode& root) {
    root.SetName(KString("resources"));
    KXmlNode* resource = root.GetOrAddSubItem(KString("resources"))->AddSubItem(KString("resource"));
    resource->SetAttribute(KXmlName("id"), Text("kstyle"));
    resource->SetAttribute(KXmlName("offset"), Int(0));
    resource->SetAttribute(KXmlName("size"), Int(31489));
}

// The bytes of one value written as the only attribute "v" of root "r".
Bytes8 ValueBytes(const KVariant& value) {
    KXmlNode root(KString("r"));
    root.SetAttribute(KXmlName("v"), value);
    Bytes8 all = SaveKBXBytes(root);
    // 00 K B X 'X' r 00 'A' v 00 <value> '~'
    return Bytes8(all.begin() + 10, all.end() - 1);
}

Bytes8 ParseError(const Bytes8& body, std::string& message) {
    KXmlNode node;
    KBuffer data;
    data.Attach(body.data(), static_cast<std::int64_t>(body.size()));
    message = MessageOf([&] { node.ParseKBX(data, 0); });
    return body;
}

std::string ParseMessage(const Bytes8& body) {
    std::string message;
    ParseError(body, message);
    return message;
}

}  // namespace

TEST(KBX, ResourceIndexIsWrittenByteForByteAndReadsBack) {
    KXmlNode root;
    BuildResourceIndex(root);
    const Bytes8 bytes = SaveKBXBytes(root);
    EXPECT_EQ(bytes.size(), 70u);
    EXPECT_EQ(bytes, ResourceIndexBytes());

    KXmlNode back;
    LoadBytes(back, ResourceIndexBytes());
    EXPECT_EQ(back.Compare(root), 0);
    const KXmlNode* resource = back.GetFirstChild()->GetFirstChild();
    const KXmlAttribute* size = resource->Attributes().Last();
    EXPECT_EQ(size->value.GetType(), static_cast<std::uint32_t>(KVariant::TypeInt16));
    EXPECT_EQ(size->value.GetInteger(), 31489);
}

TEST(KBX, BareRootAndEmptyValues) {
    KXmlNode root(KString("r"));
    EXPECT_EQ(SaveKBXBytes(root), Concat({kKbxMagic, {'X'}, Str("r"), {'~'}}));
    root.Value().SetText(KString(""));
    root.SetAttribute(KXmlName("e"), Text(""));
    EXPECT_EQ(SaveKBXBytes(root), Concat({kKbxMagic, {'X'}, Str("r"), {'A'}, Str("e"), {'s', 0}, {'~'}}));
    root.Value().SetInteger(0);  // a number is never empty
    EXPECT_EQ(SaveKBXBytes(root),
              Concat({kKbxMagic, {'X'}, Str("r"), {'A'}, Str("e"), {'s', 0}, {'V', '1', 0}, {'~'}}));
}

TEST(KBX, IntegersTakeTheSmallestWidth) {
    struct Case {
        std::int64_t value;
        Bytes8 bytes;
        std::uint32_t readType;
    } cases[] = {
        {-129, {'2', 0x7F, 0xFF}, KVariant::TypeInt16},
        {128, {'2', 0x80, 0x00}, KVariant::TypeInt16},
        {-128, {'1', 0x80}, KVariant::TypeInt8},
        {5, {'1', 5}, KVariant::TypeInt8},
        {32768, {'4', 0x00, 0x80, 0x00, 0x00}, KVariant::TypeInt32},
        {2147483648LL, {'8', 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0}, KVariant::TypeInt64},
        {-2147483649LL, {'8', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}, KVariant::TypeInt64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueBytes(Int(c.value)), c.bytes) << c.value;
        KVariant small;
        small.SetInteger(static_cast<std::int32_t>(c.value));
        if (c.value == static_cast<std::int32_t>(c.value)) { EXPECT_EQ(ValueBytes(small), c.bytes) << c.value; }
        KXmlNode root(KString("r"));
        root.SetAttribute(KXmlName("v"), Int(c.value));
        KXmlNode back;
        LoadBytes(back, SaveKBXBytes(root));
        ASSERT_TRUE(back.HasAttribute(KXmlName("v")));
        EXPECT_EQ(back.GetAttribute().GetType(), c.readType);
        EXPECT_EQ(back.GetAttribute().GetInt64(), c.value);
    }
}

TEST(KBX, TextFloatAndBinaryValues) {
    EXPECT_EQ(ValueBytes(Text("\xC3\xA9")), (Bytes8{'s', 0xE9, 0x00}));
    EXPECT_EQ(ValueBytes(Text("\xE2\x82\xAC")), (Bytes8{'u', 3, 0, 0, 0, 0xE2, 0x82, 0xAC}));
    KVariant f;
    f.SetFloat(1.5f);
    EXPECT_EQ(ValueBytes(f), (Bytes8{'f', 0x00, 0x00, 0xC0, 0x3F}));
    KVariant d;
    d.SetDouble(-2.0);
    EXPECT_EQ(ValueBytes(d), (Bytes8{'d', 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    KVariant b;
    b.SetBinary("ab", 2, false);
    EXPECT_EQ(ValueBytes(b), (Bytes8{'b', 2, 0, 0, 0, 'a', 'b'}));
    KVariant z;
    z.SetBinary("ab", 2, true);
    EXPECT_EQ(ValueBytes(z)[0], 'z');

    // Every form reads back with its type and content.
    KXmlNode root(KString("r"));
    root.SetAttribute(KXmlName("t"), Text("\xE2\x82\xAC and \xC3\xA9"));
    root.SetAttribute(KXmlName("f"), f);
    root.SetAttribute(KXmlName("d"), d);
    root.SetAttribute(KXmlName("b"), b);
    root.SetAttribute(KXmlName("z"), z);
    KXmlNode back;
    LoadBytes(back, SaveKBXBytes(root));
    EXPECT_EQ(back.Compare(root), 0);
    ASSERT_TRUE(back.HasAttribute(KXmlName("z")));
    EXPECT_TRUE(back.GetAttribute().IsCompressed());
}

TEST(KBX, AttributeNamesWithSpacesLoseTheirWhiteSpace) {
    const Bytes8 doc = Concat({kKbxMagic, {'X'}, Str("r"), {'A'}, Str("a b\t"), {'1', 1}, {'~'}});
    KXmlNode node;
    LoadBytes(node, doc);
    EXPECT_EQ(Utf8(node.Attributes().First()->name.Text()), "ab");
    EXPECT_TRUE(node.HasAttribute(KXmlName("ab")));
}

TEST(KBX, MalformedDocumentsThrowTheirMessages) {
    const Bytes8 x = Concat({{'X'}, Str("r")});
    EXPECT_EQ(ParseMessage(Concat({x, {'/'}})), "Incorrect KBX ending.");
    EXPECT_EQ(ParseMessage(Concat({x, {'X'}, Str("c"), {'~'}})), "Unexpected KBX end.");
    EXPECT_EQ(ParseMessage(Concat({x, {'Q'}})), "Incorrect KBX command identifier.");
    EXPECT_EQ(ParseMessage(Concat({x, {'V', '!'}})), "Unknown variant type.");
    EXPECT_EQ(ParseMessage(Concat({x, {'V', 'u', 0xFF, 0xFF, 0xFF, 0x7F, 'a'}})), "Data range not available.");
    EXPECT_EQ(ParseMessage(Concat({x, {'V', 'b', 0xFE, 0xFF, 0xFF, 0xFF}})), "Data range not available.");
    EXPECT_EQ(ParseMessage(Concat({x, {'V', 'Z', 0, 0, 0, 0, 0, 0, 0, 0x80}})), "Data range not available.");
    EXPECT_EQ(ParseMessage(Concat({x, {'V', '8', 1, 2}})), "Data range not available.");
    EXPECT_EQ(ParseMessage(Concat({x, {'V', 's', 'a'}})), "Not a terminated string for GetStringLength.");
    EXPECT_EQ(ParseMessage(Bytes8{'X', 'r'}), "Not a terminated string for GetStringLength.");
    // Commands before the first element have no element to act on.
    for (std::uint8_t command : {'A', 'V', '/', '~'})
        EXPECT_EQ(ParseMessage(Concat({{command}, Str("a"), {'1', 0}})), "Incorrect KBX command identifier.");
    EXPECT_EQ(ParseMessage(Bytes8{}), "Unexpected KBX end.");
}

TEST(KBX, EveryCutOfADocumentIsRefused) {
    KXmlNode root;
    BuildResourceIndex(root);
    root.Value().SetBinary("payload", 7, false);
    root.GetFirstChild()->SetAttribute(KXmlName("t"), Text("\xE2\x82\xAC"));
    const Bytes8 full = SaveKBXBytes(root);
    for (std::size_t n = 0; n + 1 < full.size(); ++n) {
        // Exactly sized copies, so a read past the end is an ASan error.
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        KXmlNode node(KString("keep"));
        node.SetAttribute(KXmlName("default"), Int(1));
        EXPECT_THROW(LoadBytes(node, cut), KException) << n;
        // No partial tree is left behind.
        EXPECT_EQ(node.GetChildCount(), 0) << n;
        EXPECT_EQ(node.Attributes().Count(), 0) << n;
    }
}

TEST(KBX, LoadReadsEveryFormToTheSameTree) {
    KXmlNode root(KString("state"));
    root.SetAttribute(KXmlName("version"), Text("3"));
    for (int i = 0; i < 20; ++i) {
        KXmlNode* p = root.AddSubItem(KString("param"));
        p->SetAttribute(KXmlName("id"), Text(std::to_string(i).c_str()));
        p->SetAttribute(KXmlName("value"), Text("0.25 & <more>"));
        p->Value().SetText(KString::FromUtf8("text \xE2\x82\xAC"));
    }
    root.AddSubItem(KString("empty"));

    std::vector<Bytes8> forms;
    forms.push_back(SaveKBXBytes(root, false));
    forms.push_back(SaveKBXBytes(root, true));
    EXPECT_EQ(forms[1][0], 0x78);
    EXPECT_EQ(forms[1][1], 0xDA);
    {
        KMemoryStream s;
        root.WriteXML(s, false, false);
        forms.push_back(Bytes(s));
    }
    {
        KMemoryStream s;
        root.WriteXML(s, true, false);
        forms.push_back(Bytes(s));
    }
    {
        KString text;
        root.SaveKBXText(text);
        const std::string t = text.ToLatin1();
        EXPECT_EQ(t[0], '$');
        forms.emplace_back(t.begin(), t.end());
    }
    // "$" + base64 of each other form as well.
    for (std::size_t i = 0; i < 4; ++i) {
        KMemoryStream in;
        in.Attach(forms[i].data(), static_cast<std::int64_t>(forms[i].size()));
        KString text;
        EncodeBinaryText(in, text, true, true);
        const std::string t = text.ToLatin1();
        forms.emplace_back(t.begin(), t.end());
    }
    for (std::size_t i = 0; i < forms.size(); ++i) {
        KXmlNode back(KString("old"));
        LoadBytes(back, forms[i]);
        EXPECT_EQ(Utf8(back.GetName()), "state") << i;
        EXPECT_EQ(back.GetChildCount(), 21) << i;
        EXPECT_EQ(AttributeText(*back.GetFirstChild(), "value"), "0.25 & <more>") << i;
        EXPECT_EQ(Utf8(back.GetFirstChild()->Value().GetString()), "text \xE2\x82\xAC") << i;
        // The text forms read every value back as text; the binary ones keep
        // the types, and these values are all texts.
        EXPECT_EQ(back.Compare(root), 0) << i;
    }
}

TEST(KBX, LoadReportsUnknownAndEmptyInput) {
    KXmlNode node(KString("n"));
    node.AddSubItem(KString("default"));
    EXPECT_NE(MessageOf([&] { LoadText(node, "just some words"); }), "");
    EXPECT_EQ(node.GetChildCount(), 0);
    EXPECT_EQ(MessageOf([&] { LoadText(node, ""); }), "Could not read the required data from stream.");
    EXPECT_THROW(LoadText(node, std::string("\x00KBXX", 5)), KException);
    EXPECT_THROW(LoadText(node, "$%%%"), KException);
    EXPECT_THROW(LoadText(node, "<a><b></b>"), KException);  // ends inside <a>
}

TEST(KBX, DisableKBXSavesTextThatLoadReads) {
    KXmlNode root(KString("settings"));
    root.SetAttribute(KXmlName("DisableKBX"), Int(1));
    SetDisableKBX(1);
    const Bytes8 plain = SaveKBXBytes(root, false);
    const Bytes8 packed = SaveKBXBytes(root, true);
    SetDisableKBX(0);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 5), "<?xml");
    EXPECT_EQ(packed[0], 0x78);
    for (const Bytes8* form : {&plain, &packed}) {
        KXmlNode back;
        LoadBytes(back, *form);
        EXPECT_EQ(AttributeText(back, "DisableKBX"), "1");
    }
    EXPECT_EQ(SaveKBXBytes(root, false)[1], 'K');
}

TEST(KBX, SaveEncodesBeforeWriting) {
    // The text writer refuses an element without a name; nothing reaches
    // the target then.
    KXmlNode root(KString("r"));
    root.AddSubItem(KString(""));
    KMemoryStream out;
    SetDisableKBX(1);
    EXPECT_THROW(root.SaveKBX(out, false), KException);
    SetDisableKBX(0);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(KBX, FileFormsSaveSafelyAndLoadBack) {
    TempFolder folder;
    KXmlNode root(KString("settings"));
    root.AddSubItem(KString("item"))->SetAttribute(KXmlName("id"), Int(7));
    const KString path = folder.K("settings.kbx");
    for (int disable : {0, 1}) {
        SetDisableKBX(disable);
        for (bool compressed : {false, true}) {
            root.SaveKBXFile(path, compressed);
            KXmlNode back;
            back.LoadFile(path);
            EXPECT_EQ(AttributeText(*back.GetFirstChild(), "id"), "7") << disable << compressed;
            root.SaveXMLFile(path, compressed);
            back.LoadFile(path);
            EXPECT_EQ(AttributeText(*back.GetFirstChild(), "id"), "7") << disable << compressed;
        }
    }
    SetDisableKBX(0);
    root.SaveKBXFile(path, false);
    EXPECT_EQ(folder.ReadFile("settings.kbx").substr(0, 4), std::string("\0KBX", 4));

    // A tree that cannot be encoded leaves the old file untouched.
    const std::string before = folder.ReadFile("settings.kbx");
    KXmlNode bad(KString("bad"));
    bad.AddSubItem(KString(""));
    EXPECT_THROW(bad.SaveXMLFile(path, false), KException);
    EXPECT_EQ(folder.ReadFile("settings.kbx"), before);
    EXPECT_THROW(KXmlNode().LoadFile(folder.K("missing.kbx")), KException);
}

namespace {

// A memory stream that counts the bytes read from it.
class CountingStream final : public KMemoryStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t got = KMemoryStream::Read(buffer, count);
        if (got > 0) read += got;
        return got;
    }
    std::int64_t read = 0;
};

}  // namespace

// "$" text longer than any input allowed is refused while it is decoded:
// the reader stops after about the limit's worth of text, whatever follows
// (a bomb's text of any size costs no more than that), and what is
// within the limit decodes as the whole-line reading did.
TEST(KXmlKBX, DollarTextPastTheInputLimitIsRefusedAfterTheLimitsWorthOfReading) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 20;
    const KInflateLimitScope scope(kLimit);
    for (std::int64_t decodedBytes : {kLimit * 2, kLimit * 5}) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(decodedBytes));
        std::uint32_t seed = 5;
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        KMemoryStream raw;
        raw.Attach(bytes.data(), decodedBytes);
        KString text;
        EncodeBinaryText(raw, text, true, true);
        const std::string t = text.ToLatin1();
        CountingStream in;
        in.Attach(reinterpret_cast<const std::uint8_t*>(t.data()), static_cast<std::int64_t>(t.size()));
        KXmlNode node(KString("kept"));
        EXPECT_THROW(node.Load(in), KException) << decodedBytes;
        // The limit's worth of base64 (4 characters per 3 bytes) and one
        // piece of reading beyond it, against the whole text before.
        EXPECT_LT(in.read, kLimit / 3 * 4 + 65536) << decodedBytes << " decoded bytes, " << t.size() << " of text";
    }
}
