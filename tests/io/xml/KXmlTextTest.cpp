#include "core/errors/KException.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlEntityTable.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlTokenizer.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xmltest;

namespace {

KXmlNode& Parse(KXmlNode& node, const std::string& text) {
    ParseText(node, text);
    return node;
}

std::string ValueOf(const std::string& text) {
    KXmlNode node;
    ParseText(node, text);
    return Utf8(node.Value().GetString());
}

std::string ParseMessage(const std::string& text) {
    KXmlNode node;
    return MessageOf([&] { ParseText(node, text); });
}

}  // namespace

TEST(XmlText, AttributesQuotedUnquotedAndSpaced) {
    KXmlNode node;
    Parse(node, "<a b=1 c = \"x y\"/>");
    EXPECT_EQ(Utf8(node.GetName()), "a");
    ASSERT_EQ(node.Attributes().Count(), 2);
    EXPECT_EQ(AttributeText(node, "b"), "1");
    EXPECT_EQ(AttributeText(node, "c"), "x y");
    EXPECT_EQ(node.Attributes().First()->value.GetType(), static_cast<std::uint32_t>(KVariant::TypeText));

    Parse(node, "<a b='x'/>");
    EXPECT_EQ(AttributeText(node, "b"), "x");
    Parse(node, "<a\n  b=\"1\"\n  b=\"2\"></a>");
    EXPECT_EQ(node.Attributes().Count(), 2);  // duplicates are kept, lookups find the first
    EXPECT_EQ(AttributeText(node, "b"), "1");
}

TEST(XmlText, SingleAndDoubleQuotedValuesReadAlike) {
    struct Case {
        const char* text;
        const char* b;
        const char* c;
    } cases[] = {
        {"<preset 1='0.75' 4='0.125'/>", nullptr, nullptr}, {"<a b='x y' c=\"x y\"/>", "x y", "x y"},
        {"<a b = 'it\"s' c=\"it's\"/>", "it\"s", "it's"},   {"<a b='' c=''/>", "", ""},
        {"<a b='&lt;&apos;' c=don't/>", "<'", "don't"},     {"<a b='one\ntwo'\nc='3'/>", "onetwo", "3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        KXmlNode node;
        Parse(node, k.text);
        if (k.b == nullptr) {
            EXPECT_EQ(AttributeText(node, "1"), "0.75");
            EXPECT_EQ(AttributeText(node, "4"), "0.125");
            continue;
        }
        EXPECT_EQ(node.Attributes().Count(), 2);
        EXPECT_EQ(AttributeText(node, "b"), k.b);
        EXPECT_EQ(AttributeText(node, "c"), k.c);
    }
    // A declaration written with apostrophes names its encoding.
    KXmlNode node;
    Parse(node, "<?xml version='1.0' encoding='UTF-8'?>\n<a v='\xC3\xA9'/>");
    EXPECT_EQ(AttributeText(node, "v"), "\xC3\xA9");
    Parse(node, "<?xml version='1.0' encoding='windows-1252'?>\n<a v='\xE9'/>");
    EXPECT_EQ(AttributeText(node, "v"), "\xC3\xA9");
    EXPECT_EQ(ParseMessage("<a b='x/>"), "Invalid file contents. No ending delimiter found.");
}

TEST(XmlText, MixedTextAndChildren) {
    EXPECT_EQ(ValueOf("<a>  one\n   two  </a>"), "one two");
    KXmlNode node;
    Parse(node, "<a>x<b/>y</a>");
    EXPECT_EQ(Utf8(node.Value().GetString()), "x y");
    ASSERT_EQ(node.GetChildCount(), 1);
    EXPECT_EQ(Utf8(node.GetFirstChild()->GetName()), "b");
    EXPECT_EQ(ValueOf("<a><![CDATA[ <b> ]]></a>"), "<b>");
    EXPECT_EQ(ValueOf("<!DOCTYPE a><!-- c <x> -->\n<a>v<!----></a>"), "v");
}

TEST(XmlText, EntitiesNeedTheirSemicolon) {
    struct Case {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&AMP;&#10;&#13;", "&\n&#13;"},
        {"&amp;lt;", "&lt;"},
        {"&ampx", "&ampx"},
        {"&amp", "&amp"},
        {"a&", "a&"},
        {"&quot;&apos;&gt;&lt;", "\"'><"},
        {"&unknown;", "&unknown;"},
    };
    KXmlEntityTable table;
    for (const Case& c : cases) EXPECT_EQ(Utf8(table.Decode(KString::FromUtf8(c.text))), c.decoded) << c.text;
    EXPECT_EQ(ValueOf("<a>&AMP;&#10;&#13;</a>"), "&\n&#13;");

    KXmlEntityTable withLookup;
    withLookup.BuildLookup();
    const KString raw = KString::FromUtf8("a&b<c>d'e\"f\ng\th");
    EXPECT_EQ(Utf8(withLookup.Escape(raw)), "a&amp;b&lt;c&gt;d&apos;e&quot;f&#10;g\th");
    EXPECT_EQ(Utf8(table.Escape(raw)), Utf8(withLookup.Escape(raw)));
    EXPECT_EQ(Utf8(EscapeXmlText(raw)), Utf8(withLookup.Escape(raw)));
}

TEST(XmlText, ErrorsCarryTheirMessages) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a></b>", "Invalid file contents. Invalid closing element name."},
        {"<a x></a>", "Invalid file contents. Invalid character found where attribute was expected. '>'"},
        {"<a x", "Invalid file contents. Invalid character found where attribute was expected. ' '"},
        {"<a/x>", "Invalid file contents. Invalid element finishing sequence. ' '"},
        {"<a b=\"x>", "Invalid file contents. No ending delimiter found."},
        {"<a><!-- open", "Invalid file contents. No ending delimiter found."},
        {"</a x>", "Invalid file contents. Invalid closing element syntax. 'a'"},
        {"</a>", "Invalid file contents. Invalid closing element name."},
        {"<?xml version=\"1.0\"?>", "The XML does not contain any elements."},
        {"", "Error parsing a XML file."},
        {"  \n ", "Error parsing a XML file."},
        {"hello <a/>", "Text outside of any element. 'hello'"},
        {"<a>", "Invalid file contents. The document ends inside the element 'a'."},
        {"<a><b>text</b>", "Invalid file contents. The document ends inside the element 'a'."},
        {"<", "Invalid file contents. No element name found. ' '"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMessage(c.text), c.message) << c.text;
    KXmlNode node;
    try {
        ParseText(node, "<a></b>");
    } catch (const KException& e) { EXPECT_EQ(e.Code(), 256); }
}

TEST(XmlText, OnlyTheFirstRootIsRead) {
    KXmlNode node;
    Parse(node, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/><b>junk");
    EXPECT_EQ(Utf8(node.GetName()), "a");
    EXPECT_EQ(node.GetChildCount(), 0);
}

TEST(XmlText, LongValuesBreakAtSpacesAfterSixtyCharacters) {
    std::string words;
    for (int i = 0; i < 9; ++i) words += std::string(i ? " " : "") + std::string(10, static_cast<char>('a' + i));
    ASSERT_EQ(words.size(), 98u);
    KXmlNode node(KString("a"));
    node.Value().SetText(KString::FromUtf8(words));
    const std::string text = WriteText(node);
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\n\t" + words.substr(0, 65) + "\n\t" +
                                 words.substr(66) + "\n</a>\n";
    EXPECT_EQ(text, expected);
    KXmlNode back;
    ParseText(back, text);
    EXPECT_EQ(Utf8(back.Value().GetString()), words);
}

TEST(XmlText, WrittenLayoutAndLineFeeds) {
    KXmlNode root(KString("root"));
    root.SetAttribute(KXmlName("n"), Int(-5));
    root.SetAttribute(KXmlName("lf"), Text("\nx\n"));
    root.AddSubItem(KString("empty"));
    root.AddSubItem(KString("v"))->Value().SetText(KString::FromUtf8("a\nb"));
    root.AddSubItem(KString("cr"))->Value().SetText(KString::FromUtf8("a\r\nb"));
    const std::string text = WriteText(root);
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<root n=\"-5\" lf=\"&#10;x&#10;\">\n"
              "\t<empty/>\n"
              "\t<v>\n\t\ta&#10;b\n\t</v>\n"
              "\t<cr>\n\t\ta\r&#10;b\n\t</cr>\n"
              "</root>\n");
    KXmlNode back;
    ParseText(back, text);
    EXPECT_EQ(AttributeText(back, "lf"), "\nx\n");
    EXPECT_EQ(Utf8(back.FindSubItem(KString("v"))->Value().GetString()), "a\nb");
    EXPECT_EQ(Utf8(back.FindSubItem(KString("cr"))->Value().GetString()), "a\nb");

    EXPECT_EQ(WriteText(root, true),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<root n=\"-5\" lf=\"&#10;x&#10;\"><empty/>\n<v>a&#10;b</v>\n"
              "<cr>a\r&#10;b</cr>\n</root>\n");
}

TEST(XmlText, DeepTreesIndentAtMostThirtyTwoTabs) {
    KXmlNode root(KString("l"));
    KXmlNode* node = &root;
    for (int i = 0; i < 40; ++i) node = node->AddSubItem(KString("l"));
    const std::string text = WriteText(root);
    std::string deepest(32, '\t');
    deepest += "<l/>";
    EXPECT_NE(text.find(deepest), std::string::npos);
    EXPECT_EQ(text.find(std::string(33, '\t')), std::string::npos);
    KXmlNode back;
    ParseText(back, text);
    EXPECT_EQ(back.Compare(root), 0);
}

TEST(XmlText, NestingBeyondTheReadLimitIsRefused) {
    std::string deep;
    for (int i = 0; i <= KXmlNode::kMaxReadDepth + 1; ++i) deep += "<a>";
    EXPECT_EQ(ParseMessage(deep), "Invalid file contents. Elements are nested too deeply.");
}

TEST(XmlText, DeclaredEncodingDecodesTheFollowingLines) {
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\xE9\x80\"/>";
    KXmlNode node;
    ParseText(node, latin1);
    EXPECT_EQ(AttributeText(node, "v"), "\xC3\xA9\xE2\x82\xAC");
}

TEST(XmlText, LoadXMLReadsCompressedAndPlain) {
    KXmlNode root(KString("p"));
    root.AddSubItem(KString("c"))->SetAttribute(KXmlName("k"), Text("v"));
    for (bool compressed : {false, true}) {
        KMemoryStream s;
        root.WriteXML(s, compressed, false);
        s.Seek(0, 0);
        KXmlNode back;
        back.LoadXML(s);
        EXPECT_EQ(back.Compare(root), 0) << compressed;
    }
    KMemoryStream junk;
    junk.Write("xyz", 3);
    junk.Seek(0, 0);
    KXmlNode back;
    EXPECT_EQ(MessageOf([&] { back.LoadXML(junk); }), "Text outside of any element. 'xyz'");
}

TEST(XmlText, TokenizerFoldsWhiteSpaceAndJoinsLines) {
    const std::string text = "  x \n  y <tok=en\nab\ncd\" w1 w2]]>rest";
    KMemoryStream in;
    in.Attach(text.data(), static_cast<std::int64_t>(text.size()));
    KTextReader reader;
    reader.SetUp(in, KString("utf-8"));
    KXmlTokenizer t(reader);
    EXPECT_EQ(Utf8(t.ReadUntil(u'<')), " x y ");
    EXPECT_EQ(Utf8(t.ReadToken()), "tok");
    EXPECT_EQ(t.ReadSpecialChar(), u'=');
    EXPECT_EQ(Utf8(t.ReadToken()), "en");  // a token ends with its line
    EXPECT_EQ(Utf8(t.ReadUntilDelimiter(u'"', false)), "abcd");
    EXPECT_EQ(Utf8(t.ReadUntilSequence(KString("]]>"))), "w1 w2");
    EXPECT_EQ(Utf8(t.ReadToken()), "rest");
    EXPECT_EQ(Utf8(t.ReadToken()), "");
    EXPECT_TRUE(t.AtEnd());
    EXPECT_EQ(Utf8(t.ReadUntilDelimiter(u'>', true)), "");  // nothing left: no error

    KXmlTokenizer memory(KString("a \"b"));
    EXPECT_EQ(Utf8(memory.ReadToken()), "a");
    EXPECT_EQ(memory.ReadSpecialChar(), u'"');
    EXPECT_EQ(MessageOf([&] { memory.ReadUntilDelimiter(u'"', false); }),
              "Invalid file contents. No ending delimiter found.");
}
