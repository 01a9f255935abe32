#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "support/MultiParameterTestSupport.h"
#include "support/XmlTestSupport.h"

namespace {

KStoreContext Writing() {
    KStoreContext c;
    c.flags = 1;
    return c;
}
const KStoreContext kReading{};

bool Has(KXmlNode& node, const char* key) { return node.HasAttribute(KXmlName(KString::FromLatin1(key))); }
std::string Attr(const KXmlNode& node, const char* key) { return xmltest::AttributeText(node, key); }
void Set(KXmlNode& node, const char* key, const char* text) {
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), xmltest::Text(text));
}

// A node parsed from one element's text.
struct Element {
    explicit Element(const std::string& xml) { xmltest::ParseText(node, xml); }
    KXmlNode node;
};

}  // namespace

TEST(MultiParameterStore, OlderEditorModeKeysRead) {
    struct Case {
        const char* xml;
        bool sameRowDefault;
        int32_t mode;
    };
    const Case cases[] = {
        {R"(<M GUIEditorMode="XY-pad big"/>)", false, 20},
        {R"(<M GUIEditorMode="XY-pad small"/>)", false, 18},
        {R"(<M GUIEditorMode="XY"/>)", false, 20},
        {R"(<M GUIEditorMode="xy-pad big"/>)", false, 0},
        {R"(<M GUIEditorMode="Big"/>)", false, 1},
        {R"(<M GUIEditorMode=""/>)", false, 0},
        {R"(<M GUICheckBoxes="1"/>)", false, 9},
        {R"(<M/>)", true, 0},
        {R"(<M/>)", false, 1},
        {R"(<M GUIEditorMode2="order big" GUIEditorMode="Big"/>)", false, 32},
        {R"(<M GUIEditorMode2="no such mode"/>)", false, 0},
    };
    for (const Case& c : cases) {
        FakeSectionHost host(1, 0);
        host.sameRowDefault = c.sameRowDefault;
        Element e(c.xml);
        host.Mp(0).StoreSettings(e.node, kReading);
        EXPECT_EQ(host.Mp(0).GetEditorMode(), c.mode) << c.xml;
        EXPECT_EQ(host.Mp(0).Settings().sameRow, c.sameRowDefault) << c.xml;
    }
}

TEST(MultiParameterStore, WritingNormalisesWhatTheModeDoesNotUse) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.SetRandomizer(true);
    mp.Settings().color = 0x00FF0000u;
    mp.Settings().groupColor = 0x7F0000FFu;
    mp.SetName(KString("  Gain \t"));
    KXmlNode node;
    mp.StoreSettings(node, Writing());
    EXPECT_FALSE(Has(node, "Randomizer"));
    EXPECT_FALSE(mp.IsRandomizer());
    EXPECT_FALSE(Has(node, "GUIColor"));
    EXPECT_EQ(mp.Settings().color, KMultiParameterSettings::kNoColor);
    EXPECT_EQ(Attr(node, "GUIGroupColor"), "0000FF7F");
    EXPECT_EQ(Attr(node, "Name"), "  Gain \t");
    EXPECT_EQ(mp.GetName().ToUtf8(), "Gain");
    EXPECT_EQ(Attr(node, "Mode"), "Normal");
    EXPECT_EQ(Attr(node, "ValueMode"), "Percents");
    EXPECT_EQ(Attr(node, "GUIEditorMode2"), "Normal");
    EXPECT_TRUE(Has(node, "GUISameRow"));
}

TEST(MultiParameterStore, ValueNextToItsDefaultIsWrittenOnlyWhenItDiffers) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.Value().DoubleValue().SetDefault(0.0);
    mp.Value().DoubleValue().Set(1.04383785157e-08);
    KXmlNode node;
    mp.StoreSettings(node, Writing());
    ASSERT_TRUE(Has(node, "DefaultValue"));
    ASSERT_TRUE(Has(node, "Value"));

    FakeSectionHost other(1, 0);
    other.Mp(0).StoreSettings(node, kReading);
    EXPECT_EQ(other.Mp(0).Value().DoubleValue().GetDefault(), 0.0);
    EXPECT_DOUBLE_EQ(other.Mp(0).Value().DoubleValue().Get(), 1.04383785157e-08);

    Element close(R"(<M DefaultValue="0.25" Value="0.25000000000001"/>)");
    KXmlNode written;
    other.Mp(0).StoreSettings(close.node, kReading);
    other.Mp(0).StoreSettings(written, Writing());
    EXPECT_FALSE(Has(written, "Value"));
    EXPECT_EQ(Attr(written, "DefaultValue"), "0.25");
}

TEST(MultiParameterStore, StoredNumbersAreChecked) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    Element e(R"(<M Mode="Banks" BankValuePower="nan" XYRatioPower="inf" DefaultValue="7" Origin="-3" Value="nan"
                    BankCount="100000" GUIPanelType="no such panel"/>)");
    mp.StoreSettings(e.node, kReading);
    EXPECT_EQ(mp.GetBankValuePower(), 1.0);
    EXPECT_EQ(mp.GetXYRatioPower(), 3.0);
    EXPECT_EQ(mp.Value().DoubleValue().GetDefault(), 1.0);
    EXPECT_EQ(mp.Value().DoubleValue().GetCentre(), 0.0);
    EXPECT_EQ(mp.Value().DoubleValue().Get(), 1.0);
    EXPECT_EQ(mp.GetBankCount(), KMultiParameter::kMaxBankCount);
    EXPECT_EQ(mp.GetBankNames().size(), static_cast<size_t>(KMultiParameter::kMaxBankCount));
    EXPECT_EQ(mp.Settings().panelType, 0);

    Element none(R"(<M Mode="Meter" BankCount="-5"/>)");
    mp.StoreSettings(none.node, kReading);
    EXPECT_EQ(mp.GetBankCount(), 1);
}

TEST(MultiParameterStore, BanksAndTheirNames) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    Element e(R"(<M Mode="banks" BankName0="Soft" BankNameCheck0="S" BankName3="Hard" CyclicMode="1"/>)");
    mp.StoreSettings(e.node, kReading);
    EXPECT_EQ(mp.GetMode(), KMultiParameterMode::Banks);
    ASSERT_EQ(mp.GetBankCount(), 4);
    EXPECT_EQ(mp.GetBankNames()[0].ToUtf8(), "Soft");
    EXPECT_EQ(mp.GetBankNames()[3].ToUtf8(), "Hard");
    EXPECT_TRUE(mp.IsCyclic());
    KXmlNode node;
    mp.StoreSettings(node, Writing());
    EXPECT_EQ(Attr(node, "BankNameCheck0"), "S");
    EXPECT_FALSE(Has(node, "BankCount"));

    // A Normal element clears banks that an earlier mode had.
    mp.SetBankName(5, KString("Six"), KString());
    Element normal(R"(<M Mode="Normal"/>)");
    mp.StoreSettings(normal.node, kReading);
    EXPECT_EQ(mp.GetBankCount(), 4);
    EXPECT_EQ(mp.GetBankNames(), std::vector<KString>(4));
    EXPECT_FALSE(mp.IsCyclic());
}

TEST(MultiParameterStore, SelectedTabOnlyWithATabbedGroup) {
    const std::pair<const char*, bool> cases[] = {{"ab#c", true}, {"#abc", false}, {"abc", false}};
    for (const auto& [group, kept] : cases) {
        FakeSectionHost host(1, 0);
        KMultiParameter& mp = host.Mp(0);
        mp.SetGroup(KString::FromLatin1(group));
        mp.Settings().selectedTab = 2;
        KXmlNode node;
        mp.StoreSettings(node, Writing());
        EXPECT_EQ(Has(node, "GUISelectedTab"), kept) << group;
    }
}

TEST(MultiParameterStore, RangesFlagNeedsLinks) {
    const std::pair<const char*, bool> cases[] = {
        {R"(<M><Parameter ParameterName="T0"/></M>)", true},
        {R"(<M/>)", false},
        {R"(<M ParameterRangesEnabled="1"/>)", false},
        {R"(<M ParameterRangesEnabled="0"><parameter/></M>)", false},
    };
    for (const auto& [xml, on] : cases) {
        FakeSectionHost host(1, 1);
        Element e(xml);
        host.Mp(0).StoreSettings(e.node, kReading);
        EXPECT_EQ(host.Mp(0).Settings().parameterRangesEnabled, on) << xml;
    }
}

TEST(MultiParameterStore, LinkListKeepsOrderAndSkipsOtherChildren) {
    FakeSectionHost host(2, 3);
    for (const char* name : {"T2", "T0", "T1"}) host.Link(0, name);
    KXmlNode node;
    host.Mp(0).StoreLinks(node, Writing());
    ASSERT_EQ(node.GetChildCount(), 3);
    node.AddSubItem(KString("Other"));
    node.GetFirstChild()->SetName(KString("parameter"));

    KMultiParameter& mp = host.Mp(1);
    host.Link(1, "T0");
    mp.StoreLinks(node, kReading);
    ASSERT_EQ(mp.GetLinkCount(), 3);
    EXPECT_EQ(mp.LinkAt(0).GetParameterName().ToUtf8(), "T2");
    EXPECT_EQ(mp.LinkAt(1).GetParameterName().ToUtf8(), "T0");
    EXPECT_EQ(mp.LinkAt(2).GetParameterName().ToUtf8(), "T1");
    EXPECT_EQ(mp.LinkAt(0).GetOwner(), &host);

    KXmlNode empty;
    mp.StoreLinks(empty, kReading);
    EXPECT_EQ(mp.GetLinkCount(), 0);
}

TEST(MultiParameterStore, BankValuesOfALink) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    mp.SetMode(KMultiParameterMode::Banks);
    MultiParameterLink& link = host.Link(0, "T0");

    // Without "ExtRes" the value holds floats; what is read lies in 0..1.
    KXmlNode element;
    const float floats[4] = {1.5f, 0.25f, -2.0f, 0.75f};
    element.SetValueData(floats, sizeof floats, false);
    mp.StoreLink(link, element, kReading);
    const double expected[4] = {1.0, 0.25, 0.0, 0.75};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(link.GetBankValue(i), expected[i]) << i;

    // A value shorter than the bank count reads zeros for the rest.
    KXmlNode shortElement;
    Set(shortElement, "ExtRes", "1");
    const double one[1] = {0.5};
    shortElement.SetValueData(one, sizeof one, false);
    mp.StoreLink(link, shortElement, kReading);
    EXPECT_EQ(link.GetBankValue(0), 0.5);
    EXPECT_EQ(link.GetBankValue(3), 0.0);

    // Writing puts BankCount doubles.
    link.SetBankValue(1, 0.125);
    link.SetInterpolate(false);
    KXmlNode written;
    mp.StoreLink(link, written, Writing());
    EXPECT_EQ(Attr(written, "ExtRes"), "1");
    EXPECT_EQ(Attr(written, "Interpolate"), "0");
    double back[5] = {};
    EXPECT_EQ(written.GetValueData(back, sizeof back, false, 1), 32);
    EXPECT_EQ(back[1], 0.125);

    // Below Banks mode the banks go back to 0.5.
    mp.SetMode(KMultiParameterMode::Normal);
    mp.StoreLink(link, written, kReading);
    EXPECT_EQ(link.GetBankValue(1), 0.5);
    EXPECT_TRUE(link.GetInterpolate());
}

TEST(MultiParameterStore, TwentyThreeMultiParametersStoreLoadStoreIdentically) {
    auto build = [](FakeSectionHost& host) {
        for (int i = 0; i < 23; ++i) {
            KMultiParameter& mp = host.Mp(i);
            mp.SetName(KString::FromInteger(i));
            mp.SetMode(static_cast<KMultiParameterMode>(i % 5));
            mp.SetValueMode(i % 10);
            mp.Settings().vmExpression = KString("{x;percents}");
            mp.SetEditorMode(i);
            mp.Value().DoubleValue().Set(i / 23.0);
            mp.Speed().DoubleValue().Set(0.1 * i);
            mp.Settings().color = 0xFF000000u + static_cast<uint32_t>(i);
            if (i % 5 >= 3) {
                mp.SetBankCount(2 + i % 4);
                mp.ResizeBankNames();
                mp.SetBankName(1, KString("B"), KString("c"));
            }
            MultiParameterLink& link = host.Link(i, i % 2 == 0 ? "T0" : "T1");
            link.SetBankValue(1, 0.3);
            link.SetValue(0.2);
            host.Link(i, "T1");
        }
    };
    auto write = [](FakeSectionHost& host) {
        KXmlNode root;
        root.SetName(KString("MultiParameters"));
        for (int i = 0; i < 23; ++i) {
            KXmlNode* element = root.AddSubItem(KString("MultiParameter") + KString::FromInteger(i));
            host.Mp(i).StoreSettings(*element, Writing());
            host.Mp(i).StoreLinks(*element, Writing());
        }
        return xmltest::WriteText(root);
    };
    FakeSectionHost first(23, 2);
    build(first);
    const std::string text = write(first);

    FakeSectionHost second(23, 2);
    KXmlNode parsed;
    xmltest::ParseText(parsed, text);
    int i = 0;
    for (KXmlNode* element = parsed.GetFirstChild(); element != nullptr; element = element->GetNextSibling(), ++i) {
        second.Mp(i).StoreSettings(*element, kReading);
        second.Mp(i).StoreLinks(*element, kReading);
    }
    ASSERT_EQ(i, 23);
    EXPECT_EQ(write(second), text);
    EXPECT_EQ(second.Mp(3).GetMultiLink(0).GetBankValue(1), 0.3);
    EXPECT_EQ(second.Mp(22).GetLinkCount(), 2);
}
