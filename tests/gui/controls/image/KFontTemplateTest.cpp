// The font template and the attribute conventions of the image controls.
#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/image/KFontTemplate.h"
#include "gui/controls/image/KImageAttributes.h"
#include "support/FontTestHome.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Document {
    explicit Document(const std::string& text) { xmltest::LoadQuoted(root, text); }
    KXmlNode& First() { return *root.GetFirstChild(); }
    KXmlNode root;
};

}  // namespace

TEST(KFontTemplate, FormatTextAppliesTheTransformsInTheirOrder) {
    struct Case {
        const char* text;
        bool upper, units, decimals, spaceNewline;
        const char* spaceChars;
        const char* expected;
    } cases[] = {
        {"-3.50 dB", false, false, true, false, " ", "-3 dB"},
        {"-3.50 dB", false, true, false, false, " ", "-3.50"},
        {"-3.50 dB", false, true, true, false, " ", "-3"},
        {"-3.50 dB", true, false, false, false, " ", "-3.50 DB"},
        {"12.5", false, false, true, false, " ", "12"},
        {"12 dB", false, false, true, false, " ", "12 dB"},
        {"In Out", false, false, false, true, " ", "In\nOut"},
        {"1,2;3", false, false, false, true, ",;", "1\n2\n3"},
        {"Up^Down", false, false, false, false, " ", "Up\nDown"},
        {"Vintage # Warm", false, false, false, false, " ", "Vintage Warm"},
        {"a # b # c", false, false, false, false, " ", "a b c"},
    };
    for (const Case& c : cases) {
        KFontTemplate font;
        font.upperCase = c.upper;
        font.removeUnits = c.units;
        font.removeDecimals = c.decimals;
        font.spaceIsNewline = c.spaceNewline;
        font.spaceChars = KString::FromLatin1(c.spaceChars);
        EXPECT_EQ(font.FormatText(KString::FromLatin1(c.text)).ToUtf8(), c.expected) << c.text;
    }
}

TEST(KFontTemplate, AttributesComeFromTheControlThenItsTemplateThenTheDefaults) {
    Document d(
        "<plugin disabledalpha='80'>"
        "<control fonttemplate='big' fontshift='3;-2' fontlayout='right' color='FFFFFF80'/>"
        "<fontbig fontheight='30' fontbold='1' fontshift='9,9' disabledalpha='70'/>"
        "<control fontheight='12,5' fontshift='7' fontlayout='top' disabledalpha='50'/>"
        "<control/>"
        "</plugin>");
    KXmlNode& first = d.First();
    KFontTemplate a;
    a.ReadAttributes(first);
    EXPECT_DOUBLE_EQ(a.height, 30.0);
    EXPECT_TRUE(a.bold);
    EXPECT_EQ(a.shift, (KPoint{3, -2}));
    EXPECT_EQ(a.layout, KFontTemplate::kLayoutRight);
    EXPECT_EQ(a.colour, 0x80FFFFFFu);
    EXPECT_EQ(a.disabledAlpha, 70);  // the template's, not the root's
    EXPECT_EQ(a.faceName.ToUtf8(), "Roboto");

    KFontTemplate b;
    b.ReadAttributes(*first.GetNextSibling()->GetNextSibling());
    EXPECT_DOUBLE_EQ(b.height, 12.5);
    EXPECT_EQ(b.shift, (KPoint{7, 0}));
    EXPECT_EQ(b.layout, KFontTemplate::kLayoutCentre);
    EXPECT_EQ(b.disabledAlpha, 50);
    EXPECT_EQ(b.colour, 0xFF000000u);

    KFontTemplate c;
    c.ReadAttributes(*d.root.GetLastChild());
    EXPECT_EQ(c.disabledAlpha, 80);  // inherited from the root
    EXPECT_DOUBLE_EQ(c.height, 20.0);
    EXPECT_EQ(c.spaceChars.ToUtf8(), " ");
}

TEST(KImageAttributes, PairsColoursAndAlphas) {
    struct PairCase {
        const char* text;
        KPoint expected;
    } pairs[] = {{"3;-2", {3, -2}}, {"7", {7, 0}}, {"10,20", {10, 20}}, {"x,5", {0, 5}}, {"", {0, 0}}};
    for (const PairCase& p : pairs) EXPECT_EQ(imageattr::ParsePair(KString::FromLatin1(p.text)), p.expected) << p.text;
    Document d("<plugin><control c='00FF00' d='FF000080'/></plugin>");
    EXPECT_EQ(ReadColorAttribute(d.First(), "c", 0), 0xFF00FF00u);
    EXPECT_EQ(ReadColorAttribute(d.First(), "d", 0), 0x80FF0000u);
    EXPECT_EQ(ReadColorAttribute(d.First(), "missing", 0x12345678u), 0x12345678u);
    EXPECT_EQ(ReadPairAttribute(d.First(), "missing", KPoint{4, 5}), (KPoint{4, 5}));
    // The highlight bar of a white text of alpha 128 at "hlalpha" 52.
    EXPECT_EQ(CombineAlpha(128, 52), 26);
    EXPECT_EQ(CombineAlpha(255, 30), 30);
    EXPECT_EQ(CombineAlpha(200, 255), 200);
    EXPECT_EQ(CombineAlpha(200, 0), 0);
}

TEST(KImageAttributes, AddPointJoinsAPairForMessages) {
    KStringFormatter message(KString("Incorrect image size {1} not vertically divisible by ImageHeight {0}."));
    message.AddInteger(70).AddPoint(100, 2400);
    EXPECT_EQ(message.Result().ToUtf8(), "Incorrect image size 100,2400 not vertically divisible by ImageHeight 70.");
}

TEST(KFontTemplate, PrepareFontKeepsTheFaceWhileTheScaleHoldsAndFallsBackToRoboto) {
    FontTestHome fonts;
    KFontTemplate font;
    font.faceName = KString("DejaVu Sans");
    font.height = 10.0;
    font.spaceBetweenChars = 1.5;
    font.verticalShift = 3;
    font.PrepareFont(1.0, 1.0);
    ASSERT_TRUE(font.font.HasFace());
    KFontFace* face = font.font.GetFace();
    EXPECT_EQ(font.font.spacing, 96);
    font.PrepareFont(1.0 + 1e-11, 1.0);
    EXPECT_EQ(font.font.GetFace(), face);
    font.PrepareFont(2.0, 2.0);
    EXPECT_DOUBLE_EQ(font.font.GetDescription().height, 20.0);
    EXPECT_EQ(font.font.spacing, 192);
    EXPECT_EQ(font.font.verticalShift, 6);

    // A family nobody has: the template asks for Roboto, which the test
    // home does not hold either, so that failure is the one reported.
    KFontTemplate unknown;
    unknown.faceName = KString("No Such Face");
    try {
        unknown.PrepareFont(1.0, 1.0);
        EXPECT_TRUE(unknown.font.HasFace());  // Roboto is installed after all
    } catch (const KException& e) { EXPECT_NE(e.Message().ToUtf8().find("Roboto"), std::string::npos) << e.Message(); }
}
