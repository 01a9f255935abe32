#include "gui/style/elements/KControlElements.h"

#include "../StyleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace styletest;

namespace {

struct ElementRig {
    KStyle style;
    explicit ElementRig(double scale = 1.0) : style(scale) {
        Load(style, {{"loc", SolidTga(8, 40, 0xFF808080u)}, {"trough", SolidTga(20, 20, 0xFF202020u)}});
    }
    template <class E>
    std::unique_ptr<E> Read(const std::string& xml) {
        auto element = std::make_unique<E>();
        auto node = Element(xml);
        element->Read(*node, style);
        return element;
    }
};

}  // namespace

TEST(KScrollBarElement, LocatorsArrowsAndDarkCopies) {
    ElementRig rig;
    auto bar = rig.Read<KScrollBarElement>(
        "<hscrollbar><image><normal><image id=\"trough\"/></normal></image>"
        "<locator><normal><image id=\"loc\"/></normal></locator></hscrollbar>");
    EXPECT_EQ(bar->locatorMinSize, (KSize{16, 40}));
    EXPECT_EQ(bar->arrowSize, (KSize{16, 16}));
    EXPECT_EQ(bar->scrollBarSize, 12);
    // The dark trough is a copy of its own, not a second name for the same pictures.
    ASSERT_EQ(bar->imageDark.images[kStateNormal].entries.Count(), 1);
    EXPECT_NE(bar->imageDark.images[kStateNormal].entries[0], bar->image.images[kStateNormal].entries[0]);
    bar->image.images[kStateNormal].entries[0]->bitmap.Fill(KColor(0xFFFFFFFFu));
    EXPECT_EQ(bar->imageDark.images[kStateNormal].entries[0]->bitmap.PixelAt(0, 0).argb, 0xFF202020u);

    EXPECT_EQ(rig.Read<KScrollBarElement>("<vscrollbar/>")->locatorMinSize, (KSize{16, 16}));
    ElementRig large(1.5);
    auto scaled = large.Read<KScrollBarElement>("<hscrollbar arrowsize=\"20\" scrollbarsize=\"10\"/>");
    EXPECT_EQ(scaled->arrowSize, (KSize{30, 30}));
    EXPECT_EQ(scaled->scrollBarSize, 15);
    EXPECT_EQ(scaled->locatorMinSize, (KSize{24, 24}));
}

TEST(KButtonAndCheckElements, ShiftsStayPixelsAndTheContentSpaceDefaultsToTwo) {
    ElementRig doubled(2.0);
    auto button = doubled.Read<KButtonElement>("<button contentmovex=\"1\" contentmovey=\"1\"/>");
    EXPECT_EQ(button->contentMoveX, 1);
    EXPECT_EQ(button->contentMoveY, 1);
    EXPECT_EQ(doubled.Read<KCheckElement>("<checkbox/>")->contentSpace, 2);
    auto check = doubled.Read<KCheckElement>(
        "<checkbox contentspace=\"5\"><on><normal><image id=\"trough\"/></normal></on></checkbox>");
    EXPECT_EQ(check->contentSpace, 5);
    // Check pictures follow the display scale.
    EXPECT_EQ(check->on.images[kStateNormal].entries[0]->bitmap.Size(), (KSize{40, 40}));
    ClearFourStateSets(*check);
    EXPECT_EQ(check->on.images[kStateNormal].entries.Count(), 0);
    EXPECT_EQ(check->on.images[kStateNormal].present, 0);
}
