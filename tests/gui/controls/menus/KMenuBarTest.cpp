#include "core/events/KEventQueue.h"
#include "gui/controls/menus/KMenuBar.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/style/KStyle.h"
#include "platform/window/NativeMessages.h"
#include "support/FixedSizeLabel.h"
#include "support/OwnerWindowRig.h"

#include <gtest/gtest.h>

namespace {

struct BarListener : KEventReceiver {
    void OnSelect(const KMenuBarItemEventArgs& args) { selected = args.item; }
    void OnChoose(const KMenuBarChooseArgs& args) {
        ++chooses;
        popup = args.popup;
        chosen = args.chosen;
    }
    KMenuBarItem* selected = nullptr;
    int32_t chooses = 0;
    KPopupMenu* popup = nullptr;
    void* chosen = nullptr;
};

// A bar of entries 40, 50 and 60 pixels wide with metrics 15, 16, 17 = 4, 4, 1;
// the middle entry has a menu of two rows.
// The neutral style: the metrics the test sets are the bar's only geometry.
struct BarRig : OwnerWindowRig {
    BarRig() : OwnerWindowRig(GuiStyle::Neutral) {
        auto* style = dynamic_cast<KStyle*>(owner->GetStyle());
        style->SetMetric(15, 4);
        style->SetMetric(16, 4);
        style->SetMetric(17, 1);
        bar = new KMenuBar(owner.get(), KString("Bar"));
        popup = new KDescribedPopupMenu(owner.get());
        popup->Add(KString("Open"), KString(), -1, 1);
        popup->Add(KString("Save"), KString(), -1, 2);
        const uint8_t flags = KMenuBarItem::kOwnsSubmenu | KMenuBarItem::kEnabled;
        bar->AddItem(std::make_unique<KMenuBarItem>(FixedSizeLabel(40, 20), nullptr, flags));
        bar->AddItem(std::make_unique<KMenuBarItem>(FixedSizeLabel(50, 20), popup, flags));
        bar->AddItem(std::make_unique<KMenuBarItem>(FixedSizeLabel(60, 20), nullptr, flags));
        bar->UpdateMinimalSize();
        bar->SetSize(bar->GetMinimalWidth(), 20);
        bar->UpdateRectangles();
    }
    // A left click at x on the bar (window coordinates are the bar's own here).
    void Click(int32_t x) {
        KInputEvent down;
        down.code = kInputLeftDown;
        down.x = bar->GetWindowPosition().x + x;
        down.y = bar->GetWindowPosition().y + 10;
        bar->OnEvent(down);
    }
    void Key(KControl* target, int32_t key) {
        KInputEvent event;
        event.code = kInputKeyDown;
        event.keyCode = key;
        target->OnEvent(event);
    }
    KMenuBar* bar = nullptr;
    KDescribedPopupMenu* popup = nullptr;
};

}  // namespace

TEST(KMenuBar, EntriesOverlapByTheThirdMetric) {
    BarRig rig;
    KSize size{0, 0};
    rig.bar->GetContentSize(size);
    EXPECT_EQ(size.width, 172);
    EXPECT_EQ(size.height, 20);
    EXPECT_EQ(rig.bar->GetItemRect(1).left, 47);
    EXPECT_EQ(rig.bar->GetItemRect(1).right, 104);
    // In the overlap the left entry wins.
    EXPECT_EQ(rig.bar->HitTest(47, 10), 0);
    EXPECT_EQ(rig.bar->HitTest(48, 10), 1);
    EXPECT_EQ(rig.bar->HitTest(171, 10), 2);
    EXPECT_EQ(rig.bar->HitTest(172, 10), -1);
}

TEST(KMenuBar, AClickOnAnActionEntryPostsBothEventsAndLeavesNothingHighlighted) {
    BarRig rig;
    BarListener listener;
    KMenuBarItem* action = rig.bar->GetItem(0);
    action->SelectEvent.AddHandler(&listener, &BarListener::OnSelect);
    rig.bar->ChooseEvent.AddHandler(&listener, &BarListener::OnChoose);
    rig.Click(10);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(listener.selected, action);
    EXPECT_EQ(listener.chooses, 1);
    EXPECT_EQ(listener.popup, nullptr);
    EXPECT_EQ(listener.chosen, action);
    EXPECT_EQ(rig.bar->GetHighlighted(), -1);
    EXPECT_FALSE(rig.bar->IsInMenuMode());
}

TEST(KMenuBar, AClickOpensTheMenuBelowTheEntryAndASecondClickClosesIt) {
    BarRig rig;
    rig.Click(60);
    EXPECT_TRUE(rig.bar->IsInMenuMode());
    EXPECT_EQ(rig.bar->GetHighlighted(), 1);
    EXPECT_TRUE(rig.popup->IsWindowVisible());
    EXPECT_EQ(rig.popup->GetOwnerControl(), rig.bar);
    EXPECT_EQ(rig.popup->GetPosition().x, rig.owner->GetPosition().x + 47);
    EXPECT_EQ(rig.popup->GetPosition().y, rig.owner->GetPosition().y + 20);
    rig.Click(60);
    EXPECT_FALSE(rig.bar->IsInMenuMode());
    EXPECT_FALSE(rig.popup->IsWindowVisible());
}

TEST(KMenuBar, CancellingTheMenuKeepsTheHighlightAndChoosingClearsIt) {
    BarRig rig;
    BarListener listener;
    rig.bar->ChooseEvent.AddHandler(&listener, &BarListener::OnChoose);
    // The keyboard's user: the bar has the focus, so activation keeps the highlight.
    rig.bar->SetFocus();
    rig.Click(60);
    rig.Key(rig.popup, 27);
    EXPECT_FALSE(rig.bar->IsInMenuMode());
    EXPECT_EQ(rig.bar->GetHighlighted(), 1);
    rig.Click(60);
    rig.popup->SetCurrentRow(1, false);
    rig.Key(rig.popup, 13);
    EXPECT_EQ(rig.bar->GetHighlighted(), -1);
    EXPECT_EQ(rig.popup->GetResult(), 2);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(listener.chooses, 1);
    EXPECT_EQ(listener.popup, rig.popup);
    EXPECT_EQ(listener.chosen, rig.popup->GetItemModel()->Row(1));
}

TEST(KMenuBar, ArrowsStopAtTheEnds) {
    BarRig rig;
    rig.Key(rig.bar, 37);
    EXPECT_EQ(rig.bar->GetHighlighted(), 0);
    rig.Key(rig.bar, 37);
    EXPECT_EQ(rig.bar->GetHighlighted(), 0);
    for (int i = 0; i < 4; ++i) rig.Key(rig.bar, 39);
    EXPECT_EQ(rig.bar->GetHighlighted(), 2);
}
