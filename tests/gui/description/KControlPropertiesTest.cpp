#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "io/xml/KXmlNode.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace xmltest;

namespace {

// A window and one control below it that reads the element.
struct Reader {
    HeadlessWindowRig rig;
    std::unique_ptr<KControl> window = std::make_unique<KControl>(rig.module->GetRoot(), KString("Window"));
    KControl* control = new KControl(window.get(), KString("C"));

    KControl& Read(const std::string& element) {
        KXmlNode node;
        LoadQuoted(node, element);
        control->ReadProperties(node);
        return *control;
    }
};

}  // namespace

TEST(KControlProperties, KeysReadTheirValueForms) {
    struct Case {
        const char* element;
        std::function<int64_t(KControl&)> member;
        int64_t expected;
    };
    const auto colorize = [](KControl& c) -> int64_t { return c.GetColorize(); };
    const auto posx = [](KControl& c) -> int64_t { return c.GetPosition().x; };
    const auto placement = [](KControl& c) -> int64_t { return c.GetPlacement(); };
    const auto type = [](KControl& c) -> int64_t { return c.GetControlType(); };
    const auto font = [](KControl& c) -> int64_t { return c.GetFontIndex(); };
    const auto tabstop = [](KControl& c) -> int64_t { return c.IsTabStop(); };
    const auto visible = [](KControl& c) -> int64_t { return c.IsVisible(); };
    const auto caption = [](KControl& c) -> int64_t { return c.GetCaptionType(); };
    const auto width = [](KControl& c) -> int64_t { return c.GetWidth(); };
    const Case cases[] = {
        {"<c colorize='FF8000'/>", colorize, 0xFFFF8000},
        {"<c colorize='FF800080'/>", colorize, 0x80FF8000},
        {"<c colorize=''/>", colorize, 0xFF000000},
        {"<c posx='3.7'/>", posx, 3},
        {"<c posx='-12'/>", posx, -12},
        {"<c posx='abc'/>", posx, 0},
        {"<c sizex='12px'/>", width, 12},
        {"<c layoutplacement='right,bottom'/>", placement, 10},
        {"<c layoutplacement='xxx'/>", placement, 7},
        {"<c layoutplacement='yyy'/>", placement, 3},
        {"<c layoutplacement='nowhere'/>", placement, 0},
        {"<c controltype='buttons'/>", type, 2},
        {"<c controltype=''/>", type, 2},
        {"<c controltype='Button'/>", type, 8},
        {"<c font='LARGE2'/>", font, 5},
        {"<c font='huge'/>", font, 0},
        {"<c tabstop='3'/>", tabstop, 1},
        {"<c tabstop='2'/>", tabstop, 0},
        {"<c visible='true'/>", visible, 0},
        {"<c visible='1'/>", visible, 1},
        {"<c caption='Gain'/>", caption, 2},
        {"<c caption='Gain' captiontype='large'/>", caption, 3},
        {"<c captiontype='wide'/>", caption, 0},
    };
    for (const Case& c : cases) {
        Reader reader;
        EXPECT_EQ(c.member(reader.Read(c.element)), c.expected) << c.element;
    }
}

TEST(KControlProperties, AnElementWithoutKeysKeepsTheControlAndSetsShowHelp) {
    Reader reader;
    reader.control->SetCaptionFlags(0x10);
    KControl& c = reader.Read("<control/>");
    EXPECT_TRUE(c.GetName() == KString("C"));
    EXPECT_TRUE(c.ShowsHelp());
    EXPECT_EQ(c.GetControlType(), kControlTypeControl);
    EXPECT_EQ(c.GetPlacement(), 1);

    Reader zero;
    zero.control->SetCaptionFlags(0x10);
    EXPECT_FALSE(zero.Read("<c showhelp='0'/>").ShowsHelp());
    Reader withHelp;
    withHelp.control->SetCaptionFlags(0x10);
    KControl& helped = withHelp.Read("<c showhelp='0' help='Gain' useparenthelp='0'/>");
    EXPECT_TRUE(helped.ShowsHelp());
    EXPECT_FALSE(helped.UsesParentHelp());
    EXPECT_TRUE(helped.GetHelp() == KString("Gain"));
}

TEST(KControlProperties, ChildrenAreBuiltThroughTheRegistryIntoLayoutsOrNone) {
    Reader reader;
    KControl& c = reader.Read(
        "<panel id='P'><grid columns='2'><control id='A'/><button id='B'/></grid><knob id='K'/>"
        "<value type='int'/><nosuchelement id='X'/></panel>");
    EXPECT_TRUE(c.GetName() == KString("P"));
    ASSERT_EQ(c.ChildCount(), 3);
    ASSERT_EQ(c.Layouts().size(), 1u);
    auto* grid = dynamic_cast<KGridLayout*>(c.Layouts()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumns(), 2);
    ASSERT_EQ(grid->Items().size(), 2u);
    EXPECT_TRUE(grid->Items()[0]->GetName() == KString("A"));
    EXPECT_TRUE(grid->Items()[1]->GetName() == KString("B"));
    EXPECT_EQ(grid->Items()[1]->GetControlType(), kControlTypeButton);
    KControl* knob = c.Child(2);
    EXPECT_TRUE(knob->GetName() == KString("K"));
    EXPECT_EQ(knob->GetControlType(), kControlTypeKnob);
    EXPECT_EQ(knob->GetOwningLayout(), nullptr);
}

TEST(KControlProperties, TheLastClientLayoutSiblingIsTheClient) {
    Reader reader;
    KControl& c = reader.Read("<c><control id='A' clientlayout='1'/><control id='B' clientlayout='1'/></c>");
    ASSERT_EQ(c.ChildCount(), 2);
    EXPECT_EQ(c.GetClientControl(), c.Child(1));
    EXPECT_FALSE(c.Child(0)->IsClientControl());
    EXPECT_TRUE(c.Child(1)->IsClientControl());
}

// A grid's members take "hspan" and "vspan" cells: the cells a row span
// covers are skipped by the controls that follow. With "verticalfill" the
// last row takes what is left of the height.
TEST(KControlProperties, GridMembersSpanColumnsAndRowsAndTheLastRowMayFill) {
    for (const bool fill : {false, true}) {
        Reader reader;
        KControl& c = reader.Read(std::string("<panel><grid columns='2' verticalfill='") + (fill ? "1" : "0") +
                                  "'><control id='A' minclientsizex='30' minclientsizey='50' vspan='2'/>"
                                  "<control id='B' minclientsizex='20' minclientsizey='10'/>"
                                  "<control id='C' minclientsizex='20' minclientsizey='10'/>"
                                  "<control id='D' minclientsizex='10' minclientsizey='10' hspan='2'/></grid></panel>");
        ASSERT_EQ(c.Layouts().size(), 1u);
        auto* grid = dynamic_cast<KGridLayout*>(c.Layouts()[0]);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetVerticalFill(), fill);
        ASSERT_EQ(grid->Items().size(), 4u);
        KControl* a = grid->Items()[0];
        KControl* b = grid->Items()[1];
        KControl* cc = grid->Items()[2];
        KControl* d = grid->Items()[3];
        EXPECT_EQ(grid->CellOf(a), (KPoint{0, 0}));
        EXPECT_EQ(grid->CellOf(b), (KPoint{1, 0}));
        EXPECT_EQ(grid->CellOf(cc), (KPoint{1, 1}));  // (0, 1) is A's
        EXPECT_EQ(grid->CellOf(d), (KPoint{0, 2}));
        for (KControl* m : {a, b, cc, d}) m->UpdateMinimalSize();
        KLayoutMeasure measure;
        grid->Measure(&c, measure);
        // A's 50 rows over B's and C's: the second row takes what A lacks.
        const int32_t tall = a->GetMinimalHeight();
        EXPECT_EQ(measure.clientMinimum.height, tall + d->GetMinimalHeight());
        KRect rect{0, 0, 199, 299};
        grid->Place(rect, &c);
        EXPECT_EQ(a->GetHeight(), tall);
        EXPECT_EQ(b->GetPosition().y, 0);
        EXPECT_EQ(cc->GetPosition().y, b->GetHeight());
        EXPECT_EQ(cc->GetPosition().y + cc->GetHeight(), tall);
        EXPECT_EQ(d->GetPosition().y, tall);
        EXPECT_EQ(d->GetWidth(), 200);
        EXPECT_EQ(d->GetHeight(), fill ? 300 - tall : d->GetMinimalHeight()) << fill;
    }
}
