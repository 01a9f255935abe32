// The X/Y pad: its help node, its points, the handle's place and dragging
// both values (or one, by the half rule).
#include "gui/controls/values/KXYPad.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KValueDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kHalfRule =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "
    "upper/left half, only Y value will be edited.";

std::vector<std::string> PadHelpItems(const KXmlNode& node) {
    std::vector<std::string> items;
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        EXPECT_TRUE(child->GetName() == "controlitem");
        items.push_back(child->Value().GetString().ToUtf8());
    }
    return items;
}

struct PadRig {
    PadRig() : pad(nullptr, KString("PadRig"), KString(), &x, KString(), &y, 0, false, 4) {
        pad.SetSize(101, 101);
        pad.UpdateRectangles();
    }
    int32_t Send(int32_t code, int32_t px, int32_t py, uint8_t modifiers = 0) {
        KInputEvent event{};
        event.code = code;
        event.x = px;
        event.y = py;
        event.modifiers = modifiers;
        return pad.OnEvent(event);
    }
    KValueDouble x{0.5, 0.0, 1.0};
    KValueDouble y{0.5, 0.0, 1.0};
    KXYPad pad;
};

}  // namespace

TEST(KXYPad, HelpListsSevenGesturesOrEightWithTextEntry) {
    PadRig p;
    for (const bool textEntry : {false, true}) {
        p.pad.SetTextEntry(textEntry);
        KXmlNode node(KString("doc"));
        p.pad.WriteHelpInfo(node);
        EXPECT_FALSE(node.HasAttribute(KXmlName("info")));
        ASSERT_TRUE(node.HasAttribute(KXmlName("control")));
        EXPECT_EQ(node.GetAttribute().GetString().ToUtf8(),
                  "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.");
        const std::vector<std::string> items = PadHelpItems(node);
        ASSERT_EQ(items.size(), textEntry ? 8u : 7u);
        for (size_t i = 0; i < items.size(); ++i) {
            const bool tail = i == 1 || i == 4 || i == 5 || i == 7;
            EXPECT_EQ(items[i].find(kHalfRule) != std::string::npos, tail) << i;
            if (tail) {
                EXPECT_EQ(items[i].substr(items[i].size() - kHalfRule.size() - 2, 2), ". ") << i;
                EXPECT_NE(items[i][items[i].size() - kHalfRule.size() - 3], ' ') << i;
            }
            EXPECT_EQ(items[i].rfind("<control>", 0), 0u) << i;
        }
        EXPECT_EQ(items[6],
                  "<control>Esc or Backspace keys</control> restore the original value when either one is "
                  "pressed during dragging.");
    }
    // A help text of its own goes into "info"; a second run appends again.
    p.pad.SetHelp(KString("Blend"));
    KXmlNode node(KString("doc"));
    p.pad.WriteHelpInfo(node);
    p.pad.WriteHelpInfo(node);
    ASSERT_TRUE(node.HasAttribute(KXmlName("info")));
    EXPECT_EQ(node.GetAttribute().GetString().ToUtf8(), "Blend");
    EXPECT_EQ(node.CountSubItems(KString("controlitem")), 16);
}

TEST(KXYPad, PointsAreCornersForFourAndACircleOtherwise) {
    PadRig p;
    EXPECT_FALSE(p.pad.IsCircle());
    EXPECT_EQ(p.pad.GetPointPosition(3), (KPoint2D{1.0, 1.0}));
    p.pad.SetPointCount(3);
    EXPECT_NEAR(p.pad.GetPointPosition(0).x, 0.5, 1e-12);  // the first at the top
    EXPECT_NEAR(p.pad.GetPointPosition(0).y, 1.0, 1e-12);
    EXPECT_TRUE(p.pad.IsCircle());
    ASSERT_EQ(p.pad.GetPointCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p.pad.GetPointColour(i).Alpha(), 255);
    EXPECT_NE(p.pad.GetPointColour(0).argb, p.pad.GetPointColour(1).argb);
}

TEST(KXYPad, TheHandleFollowsTheValuesAndADragSetsThem) {
    PadRig p;
    p.x.SetNormalized(1.0);
    p.y.SetNormalized(1.0);
    EXPECT_EQ(p.pad.GetHandlePosition(), (KPoint2D{100.0, 0.0}));  // upwards increases
    p.pad.SetPointCount(5);                                        // circle: pulled onto the edge
    const KPoint2D onCircle = p.pad.GetHandlePosition();
    EXPECT_NEAR(std::hypot(onCircle.x - 50.0, onCircle.y - 50.0), 50.0, 1e-9);
    p.pad.SetPointCount(4);

    p.Send(kInputLeftDown, 25, 75);
    EXPECT_DOUBLE_EQ(p.x.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(p.y.GetNormalized(), 0.25);
    p.Send(kInputMouseMove, 80, 10);
    EXPECT_DOUBLE_EQ(p.x.GetNormalized(), 0.8);
    EXPECT_DOUBLE_EQ(p.y.GetNormalized(), 0.9);
    KInputEvent escape{};
    escape.code = kInputKeyDown;
    escape.keyCode = 27;
    p.pad.OnEvent(escape);
    EXPECT_DOUBLE_EQ(p.x.GetNormalized(), 1.0);
    EXPECT_DOUBLE_EQ(p.y.GetNormalized(), 1.0);
    // Alt in the lower right half: X only; in the upper left half: Y only.
    p.Send(kInputLeftDown, 90, 90, kModifierAlt);
    p.Send(kInputLeftUp, 90, 90);
    EXPECT_DOUBLE_EQ(p.x.GetNormalized(), 0.9);
    EXPECT_DOUBLE_EQ(p.y.GetNormalized(), 1.0);
    p.Send(kInputLeftDown, 10, 40, kModifierAlt);
    p.Send(kInputLeftUp, 10, 40);
    EXPECT_DOUBLE_EQ(p.x.GetNormalized(), 0.9);
    EXPECT_DOUBLE_EQ(p.y.GetNormalized(), 0.6);
    // A right click: both back to their defaults.
    p.Send(kInputRightDown, 10, 10);
    EXPECT_DOUBLE_EQ(p.x.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(p.y.GetNormalized(), 0.5);
}

// A VST 2 host keeps each value as a 32-bit float: after a drag to any pixel
// the handle of the pad and that of a pad given the host's copies (a
// reference editor) stand on the same pixel, rounded (this pad) or with the
// fractions dropped (the image pad), whatever the pad's size.
TEST(KXYPad, AfterADragTheHandleStandsWhereTheHostsFloatCopiesPutIt) {
    for (const int32_t size : {101, 454, 997}) {
        PadRig editor, reference;
        editor.pad.SetSize(size, size);
        editor.pad.UpdateRectangles();
        reference.pad.SetSize(size, size);
        reference.pad.UpdateRectangles();
        for (int32_t at = 0; at < size; ++at) {
            editor.Send(kInputLeftDown, at, size - 1 - at);
            editor.Send(kInputLeftUp, at, size - 1 - at);
            reference.x.SetNormalized(static_cast<float>(editor.x.GetNormalized()));
            reference.y.SetNormalized(static_cast<float>(editor.y.GetNormalized()));
            const KPoint2D shown = editor.pad.GetHandlePosition(), expected = reference.pad.GetHandlePosition();
            ASSERT_EQ(std::nearbyint(shown.x), std::nearbyint(expected.x)) << size << " " << at;
            ASSERT_EQ(std::nearbyint(shown.y), std::nearbyint(expected.y)) << size << " " << at;
            ASSERT_EQ(static_cast<int32_t>(shown.x), static_cast<int32_t>(expected.x)) << size << " " << at;
            ASSERT_EQ(static_cast<int32_t>(shown.y), static_cast<int32_t>(expected.y)) << size << " " << at;
        }
    }
}
