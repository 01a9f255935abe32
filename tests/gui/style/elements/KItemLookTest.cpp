#include "gui/style/elements/KStyleListElement.h"

#include "../StyleRecordingDrawer.h"
#include "../StyleTestSupport.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/lists/KScrollBar.h"

#include <gtest/gtest.h>

#include <string>

using namespace styletest;

namespace {

struct ItemRig {
    KStyle style;
    KItemLook look;
    ItemRig() {
        Load(style, {{"sel", SolidTga(8, 8, 0xFF0000FFu)},
                     {"item", SolidTga(8, 8, 0xFF00FF00u)},
                     {"hot", SolidTga(8, 8, 0xFFFF0000u)},
                     {"dis", SolidTga(8, 8, 0xFF404040u)}});
        ReadSet(look.listSelector, "<s><normal><image id=\"sel\"/></normal></s>");
        ReadSet(look.listSelectedItem,
                "<s><normal inversion=\"Inverted\"><image id=\"item\"/></normal>"
                "<disabled><image id=\"dis\"/></disabled></s>");
        ReadSet(look.menuSelector, "<s><normal><image id=\"hot\"/></normal></s>");
        ReadSet(look.menuSelectedItem, "<s><normal><image id=\"hot\"/></normal></s>");
        ReadSet(look.splitterH, "<s><normal><image id=\"item\"/></normal><clicked><image id=\"hot\"/></clicked></s>");
        for (KAlphaMask* mask : {&look.checkMarks.on, &look.checkMarks.off, &look.checkMarks.grayed}) {
            mask->Create(KSize{16, 16});
            mask->Fill(255);
        }
    }
    void ReadSet(KStateImageSet& set, const std::string& xml) {
        auto node = Element(xml);
        set.Read(*node, style, 0);
    }
    const KBitmap* First(const KStateImageSet& set, int32_t index = kStateNormal) {
        return &set.images[static_cast<size_t>(index)].entries[0]->bitmap;
    }
};

}  // namespace

TEST(KItemLook, CheckMarksFitTheirBoxAndFadeByState) {
    ItemRig rig;
    StyleRecordingDrawer drawer;
    drawer.SetPaintState(kPaintEnabled);
    EXPECT_EQ(rig.look.PaintCheckMark(drawer, 1, KRect{0, 0, 9, 9}), (KRect{0, 0, 9, 9}));
    EXPECT_EQ(rig.look.PaintCheckMark(drawer, 3, KRect{0, 0, 19, 19}), (KRect{2, 2, 17, 17}));
    ASSERT_FALSE(drawer.shapes.empty());
    EXPECT_EQ(drawer.shapes.back().colour, 0xFFFFFFFFu);

    rig.look.factors.highlighted = 0.5;
    drawer.SetPaintState(kPaintEnabled | kPaintHighlighted);
    rig.look.PaintCheckMark(drawer, 0, KRect{0, 0, 19, 19});
    // 127 from the factor, then ((255 + 1) x 127) >> 8 with the colour's alpha.
    EXPECT_EQ(drawer.shapes.back().colour >> 24, 127u);
}

TEST(KItemLook, ItemBackgroundsPaintSelectionAndSetTextInversion) {
    ItemRig rig;
    KControl list(nullptr, KString("list"));
    list.SetOnInvertedBackground(false);

    StyleRecordingDrawer nothing;
    nothing.SetPaintState(kPaintEnabled);
    rig.look.PaintItemBackground(&list, nothing, KRect{0, 0, 49, 9}, kItemEnabled, false);
    EXPECT_TRUE(nothing.blits.empty());

    // Current only: the selector is drawn, the selected set's image decides
    // the inversion.
    StyleRecordingDrawer current;
    current.SetPaintState(kPaintEnabled);
    rig.look.PaintItemBackground(&list, current, KRect{0, 0, 49, 9}, kItemEnabled, true);
    ASSERT_EQ(current.blits.size(), 1u);
    EXPECT_EQ(current.blits[0].bitmap, rig.First(rig.look.listSelector));
    EXPECT_TRUE(list.IsOnInvertedBackground());

    // A disabled selected item draws the disabled image.
    StyleRecordingDrawer disabled;
    disabled.SetPaintState(kPaintEnabled);
    rig.look.PaintItemBackground(&list, disabled, KRect{0, 0, 49, 9}, kItemSelected, false);
    ASSERT_EQ(disabled.blits.size(), 1u);
    EXPECT_EQ(disabled.blits[0].bitmap, rig.First(rig.look.listSelectedItem, kStateDisabled));

    KControl menu(nullptr, KString("menu"));
    menu.SetControlType(kControlTypeMenu);
    StyleRecordingDrawer menuDrawer;
    menuDrawer.SetPaintState(kPaintEnabled);
    rig.look.PaintItemBackground(&menu, menuDrawer, KRect{0, 0, 49, 9}, kItemEnabled | kItemSelected, true);
    ASSERT_EQ(menuDrawer.blits.size(), 2u);
    EXPECT_EQ(menuDrawer.blits[0].bitmap, rig.First(rig.look.menuSelectedItem));
    EXPECT_EQ(menuDrawer.blits[1].bitmap, rig.First(rig.look.menuSelector));
}

TEST(KItemLook, TreeExpandersAndLinesContrastWithTheLineColour) {
    ItemRig rig;
    rig.look.parentCrossOffset = 3;
    rig.look.invertLineColor = 1;
    KControl tree(nullptr, KString("tree"));
    const uint32_t line = rig.look.TreeLineColor(&tree);
    ASSERT_EQ(line & 0xFFFFFFu, 0u) << "a light shape colour gives black lines";

    StyleRecordingDrawer closed;
    rig.look.PaintTreeExpander(&tree, closed, KRect{0, 0, 8, 8}, 4, 4, false);
    ASSERT_EQ(closed.shapes.size(), 4u);
    EXPECT_EQ(closed.shapes[0].kind, "disc");
    EXPECT_EQ(closed.shapes[0].radius, 2);
    EXPECT_EQ(closed.shapes[0].a, (KPoint{4, 4}));
    EXPECT_EQ(closed.shapes[0].colour, line);
    EXPECT_EQ(closed.shapes[2].a, (KPoint{3, 4}));
    EXPECT_EQ(closed.shapes[2].b, (KPoint{5, 4}));
    EXPECT_EQ(closed.shapes[3].a, (KPoint{4, 3}));
    EXPECT_EQ(closed.shapes[2].colour & 0xFFFFFFu, 0xFFFFFFu);

    StyleRecordingDrawer open;
    rig.look.PaintTreeExpander(&tree, open, KRect{0, 0, 8, 8}, 4, 4, true);
    ASSERT_EQ(open.shapes.size(), 2u);
    EXPECT_EQ(open.shapes[0].colour & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(open.shapes[1].kind, "circle");
    EXPECT_EQ(open.shapes[1].colour, line);

    StyleRecordingDrawer lines;
    rig.look.PaintTreeLine(&tree, lines, 1, 2, 1, 20);
    ASSERT_EQ(lines.shapes.size(), 1u);
    EXPECT_EQ(lines.shapes[0].colour, line);
}

TEST(KItemLook, SplittersShowTheirDragAndScrollBarsTheirArrows) {
    ItemRig rig;
    KControl splitter(nullptr, KString("split"));
    StyleRecordingDrawer drawer;
    drawer.SetPaintState(kPaintEnabled);
    rig.look.PaintSplitter(&splitter, drawer, KRect{0, 0, 99, 3}, kSplitterRows, true);
    rig.look.PaintSplitter(&splitter, drawer, KRect{0, 0, 99, 3}, kSplitterRows, false);
    ASSERT_EQ(drawer.blits.size(), 2u);
    EXPECT_EQ(drawer.blits[0].bitmap, rig.First(rig.look.splitterH, kStateClicked));
    EXPECT_EQ(drawer.blits[1].bitmap, rig.First(rig.look.splitterH));

    rig.look.hScrollArrow = 16;
    KScrollBar bar(nullptr, KString("bar"), KScrollBar::kHorizontal, 0, 99, 0, 50);
    bar.SetSize(200, 12);
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{15, 5}), KItemLook::kCursorHand);
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{16, 5}), KItemLook::kCursorMove);
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{150, 5}), KItemLook::kCursorArrow);
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{185, 5}), KItemLook::kCursorHand);
}

// The style's scroll bar handling with its arrows: a press on an arrow
// steps, on the track pages, on the locator drags; the move cursor stays all
// through the drag, wherever the mouse is.
TEST(KItemLook, ScrollBarsStepPageAndDragWithTheStylesArrows) {
    ItemRig rig;
    rig.look.hScrollArrow = 16;
    KScrollBar bar(nullptr, KString("bar"), KScrollBar::kHorizontal, 0, 99, 20, 50);
    bar.SetSize(200, 12);
    const auto mouse = [&](int32_t code, int32_t x) {
        KInputEvent event;
        event.code = code;
        event.x = x;
        event.y = 5;
        rig.look.HandleScrollBarMouse(&bar, event);
    };
    const auto click = [&](int32_t x) {
        mouse(kInputLeftDown, x);
        mouse(kInputLeftUp, x);
        return bar.GetScrollPosition();
    };
    // Steps of an eighth of the page; pages towards the press; the track is
    // 168 pixels and the locator 84 between the arrows.
    EXPECT_EQ(click(5), 14);
    EXPECT_EQ(click(190), 20);
    EXPECT_EQ(click(20), 0);
    EXPECT_EQ(click(190), 6);
    EXPECT_EQ(click(195), 12);
    EXPECT_EQ(click(180), 50);
    EXPECT_FALSE(bar.IsDraggingLocator());

    mouse(kInputLeftDown, 120);  // on the locator (100..183)
    ASSERT_TRUE(bar.IsDraggingLocator());
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{5, 5}), KItemLook::kCursorMove);
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{150, 5}), KItemLook::kCursorMove);
    mouse(kInputMouseMove, 78);  // 42 of the 84 free pixels: half the travel back
    EXPECT_EQ(bar.GetScrollPosition(), 25);
    mouse(kInputLeftUp, 78);
    EXPECT_FALSE(bar.IsDraggingLocator());
    EXPECT_EQ(rig.look.HitTestScrollBar(&bar, KPoint{5, 5}), KItemLook::kCursorHand);
}
