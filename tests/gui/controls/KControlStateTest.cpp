#include "gui/controls/KControl.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CollapseCounter : public KControl {
public:
    using KControl::KControl;
    void OnCollapsedChanged(KCollapsedState&) override { ++changes; }
    int32_t changes = 0;
};

}  // namespace

TEST(KControlState, ShowingNeedsTheMayBeShownBitAndRepeatsChangeNothing) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* child = new KControl(window.get(), KString("C"));
    EXPECT_FALSE(child->SetVisible(true));  // already visible
    EXPECT_TRUE(child->SetVisible(false));
    EXPECT_FALSE(child->SetVisible(false));
    child->SetStateBit(0, 2, false);
    EXPECT_FALSE(child->SetVisible(true));
    EXPECT_FALSE(child->IsVisible());
}

TEST(KControlState, ACaptionThatOnlyDiffersInCaseIsNoChange) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    window->SetStateBit(10, 0, false);
    window->CreateWindow(nullptr, KString("W"), true, KPoint{10, 10}, KSize{100, 50}, false);
    window->SetCaption(KString("Gain"), 3);
    const auto native = rig.Native(window.get());
    EXPECT_EQ(rig.backend.TitleOf(native), u"Gain");
    window->SetCaption(KString("GAIN"), 3);
    EXPECT_TRUE(window->GetCaption() == KString("Gain"));
    window->SetCaption(KString("Level"), 3);
    EXPECT_EQ(rig.backend.TitleOf(native), u"Level");
}

TEST(KControlState, SharedCollapsedStatesCollapseTogetherAndOnlyTheCalledOneIsTold) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* a = new CollapseCounter(window.get(), KString("A"));
    auto* b = new CollapseCounter(window.get(), KString("B"));
    a->ShareCollapsedStateWith(b);
    a->SetCollapsed(true);
    EXPECT_TRUE(a->IsCollapsed());
    EXPECT_TRUE(b->IsCollapsed());
    EXPECT_EQ(a->changes, 1);
    EXPECT_EQ(b->changes, 0);
    a->SetCollapsed(true);  // unchanged
    EXPECT_EQ(a->changes, 1);
}

TEST(KControlState, CollapsingGivesBackExactlyTheGrowthOfExpanding) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    window->SetStateBit(10, 0, false);
    auto* panel = new KControl(window.get(), KString("P"));
    panel->SetStateBit(1, 5, true);
    panel->SetSize(100, 80);
    panel->SetMinimalClientSize(KSize{100, 80});
    window->CreateWindow(nullptr, KString("W"), true, KPoint{10, 10}, KSize{100, 20}, false);
    panel->SetCollapsed(true);
    window->ShowWindow();
    const int32_t collapsedHeight = window->GetHeight();
    panel->SetCollapsed(false);
    const int32_t grown = window->GetHeight() - collapsedHeight;
    EXPECT_GT(grown, 0);
    EXPECT_TRUE(panel->StateBit(2, 0));  // the window grew in height
    panel->SetCollapsed(true);
    EXPECT_EQ(window->GetHeight(), collapsedHeight);
}

TEST(KControlState, InheritedControlTypeSkipsAncestorsOfOtherTypes) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    window->SetControlType(kControlTypeNoBackground);
    auto* child = new KControl(window.get(), KString("C"));
    EXPECT_EQ(child->GetInheritedControlType(), kControlTypeWindow);
    child->SetControlType(kControlTypePanel);
    auto* grandchild = new KControl(child, KString("G"));
    EXPECT_EQ(grandchild->GetInheritedControlType(), kControlTypePanel);
}

TEST(KControlState, PaintStateTellsEnabledFocusHoverAndPress) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* c = new KControl(window.get(), KString("C"));
    EXPECT_EQ(c->GetPaintState(), 1);
    c->SetStateBit(8, 3, true);  // hovered without hover highlight
    c->SetStateBit(5, 4, false);
    EXPECT_EQ(c->GetPaintState(), 1);
    c->SetStateBit(5, 4, true);
    EXPECT_EQ(c->GetPaintState(), 5);
    window->SetEnabled(false);
    EXPECT_EQ(c->GetPaintState(), 4);
}
