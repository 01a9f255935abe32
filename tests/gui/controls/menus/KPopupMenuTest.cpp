#include "core/events/KEventQueue.h"
#include "gui/controls/menus/KMenuRowContent.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/menus/KRowMarkup.h"
#include "gui/windows/KWindows.h"
#include "platform/window/NativeMessages.h"
#include "support/AttributeSetters.h"
#include "support/OwnerWindowRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace platform::native;

// A root menu "File" (submenu "Open" 1, "Save" 2) and "Quit" 3.
struct MenuChain {
    explicit MenuChain(KControl* owner) : root(owner) {
        KListItem* file = root.Add(KString("File"), KString(), 35, 0);
        sub = new KDescribedPopupMenu(owner);
        sub->Add(KString("Open"), KString(), -1, 1);
        sub->Add(KString("Save"), KString(), -1, 2);
        file->SetSubmenu(sub, true);
        root.Add(KString("Quit"), KString(), -1, 3);
    }
    KDescribedPopupMenu root;
    KDescribedPopupMenu* sub;
};

}  // namespace

TEST(KRowMarkup, IconCellsNameOnlyStandardIcons) {
    struct Case {
        int32_t icon;
        const char* cell;
    };
    const Case cases[] = {{30, "<img icon=help align=center valign=center>"},
                          {0, "<img icon=left align=center valign=center>"},
                          {137, "<img icon=stepsequencer align=center valign=center>"},
                          {-1, ""},
                          {-7, ""},
                          {138, ""},
                          {100000, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(BuildRowIconCell(c.icon), KString::FromLatin1(c.cell)) << c.icon;
        const KString menu = BuildMenuRowMarkup(KString("A"), KString(), c.icon);
        EXPECT_NE(menu.Find(KString("<center>") + KString::FromLatin1(c.cell) + KString("</center>")), -1) << c.icon;
        const KString row = BuildIconRowMarkup(KString("A"), c.icon, false);
        EXPECT_NE(row.Find(KString("<center>") + KString::FromLatin1(c.cell) + KString("</center>")), -1) << c.icon;
    }
}

TEST(KRowMarkup, CaptionsAreEscapedAndDescriptionsAreMarkup) {
    const KString row = BuildMenuRowMarkup(KString("a<b & c"), KString("<i>x</i>"), -1);
    EXPECT_NE(row.Find(KString("<b>a&lt;b &amp; c</b><p><alpha value=128><i>x</i></td></tr>")), -1);
    EXPECT_EQ(BuildIconRowMarkup(KString("<x>"), 92, true),
              KString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                      "padding=3><center><img icon=checkboxoff align=center valign=center></center></td><td "
                      "valign=center><left><b>&lt;x&gt;</td></tr>"));
    EXPECT_EQ(StripRowMarkupTags(KString("<i>x</i> and <b>y</b>")), KString("x and y"));
}

TEST(KPopupMenu, AModalRunReturnsOneWithTheChosenRowsValue) {
    OwnerWindowRig rig;
    KDescribedPopupMenu menu(rig.owner.get());
    menu.Add(KString("One"), KString("first"), -1, 10);
    KListItem* two = menu.Add(KString("Two"), KString(), 30, 7000000000);
    rig.Type(&menu, {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu.ShowModal(), 1);
    EXPECT_EQ(menu.GetResult(), 7000000000);
    EXPECT_EQ(menu.GetChosenItem(), two);
    EXPECT_FALSE(menu.IsWindowVisible());
}

// Inside a host's call a menu must not run a loop of its own: it is shown
// non-modally, the call returns at once, and the choice comes from the
// menu's close event; the menu goes away by itself. Outside, it runs modally.
TEST(KPopupMenu, InsideAHostsCallRunPopupMenuReturnsAtOnceAndHandsOnTheChoiceWhenTheMenuCloses) {
    OwnerWindowRig rig;
    struct Case {
        std::vector<uint32_t> keys;
        int64_t chosen;
    };
    for (const Case& c : {Case{{VK_DOWN, VK_DOWN, VK_RETURN}, 7}, Case{{VK_ESCAPE}, -1}}) {
        std::vector<int64_t> handed;
        KRunMenu* shown = nullptr;
        {
            const KHostCallScope inHost;
            auto menu = std::make_unique<KRunMenu>(rig.owner.get());
            menu->Add(KString("One"), KString(), -1, 10);
            menu->Add(KString("Two"), KString(), -1, 7);
            shown = menu.get();
            RunPopupMenu(std::move(menu), [&](int64_t value) { handed.push_back(value); });
            EXPECT_TRUE(handed.empty()) << "the call waited for the menu";
            ASSERT_TRUE(KWindows::Get()->ContainsWindow(shown));
            EXPECT_TRUE(shown->IsShownNonModal());
            EXPECT_TRUE(shown->IsWindowVisible());
            const platform::NativeWindow native = rig.Native(shown);
            for (const uint32_t key : c.keys) {
                rig.backend.InjectKey(native, key, true);
                rig.backend.InjectKey(native, key, false);
            }
            rig.Pump();
            GetMainEventQueue().ExecutePendingEvents();
        }
        EXPECT_EQ(handed, std::vector<int64_t>{c.chosen});
        EXPECT_FALSE(KWindows::Get()->ContainsWindow(shown)) << "the closed menu is still there";
    }
    // Outside a host's call: modal, the choice handed on before the call returns.
    std::vector<int64_t> handed;
    auto menu = std::make_unique<KRunMenu>(rig.owner.get());
    menu->Add(KString("One"), KString(), -1, 10);
    rig.Type(menu.get(), {VK_DOWN, VK_RETURN});
    RunPopupMenu(std::move(menu), [&](int64_t value) { handed.push_back(value); });
    EXPECT_EQ(handed, std::vector<int64_t>{10});
}

// A non-modal menu whose owner window went before its close event ran (the
// host closed the editor right after the choice) hands nothing on to the
// gone editor and goes itself.
TEST(KPopupMenu, ANonModalMenuWhoseOwnerWentHandsNothingOn) {
    OwnerWindowRig rig;
    KControl* owner = rig.MakeWindow();
    ASSERT_NE(owner, nullptr);
    owner->ShowWindow();
    int32_t calls = 0;
    KRunMenu* shown = nullptr;
    {
        const KHostCallScope inHost;
        auto menu = std::make_unique<KRunMenu>(owner);
        menu->Add(KString("One"), KString(), -1, 10);
        shown = menu.get();
        RunPopupMenu(std::move(menu), [&](int64_t) { ++calls; });
        rig.Type(shown, {VK_DOWN, VK_RETURN});
        rig.Pump();
        EXPECT_FALSE(shown->IsWindowVisible());
        rig.Destroy(owner);
        GetMainEventQueue().ExecutePendingEvents();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(KWindows::Get()->ContainsWindow(shown));
}

// Hidden with its owner (the host closes the editor window, which hides the
// windows it owns without closing them), an open non-modal menu is finished
// all the same: nothing chosen, and the menu goes.
TEST(KPopupMenu, ANonModalMenuHiddenWithItsOwnerIsFinishedWithoutAChoice) {
    OwnerWindowRig rig;
    std::vector<int64_t> handed;
    KRunMenu* shown = nullptr;
    {
        const KHostCallScope inHost;
        auto menu = std::make_unique<KRunMenu>(rig.owner.get());
        menu->Add(KString("One"), KString(), -1, 10);
        shown = menu.get();
        RunPopupMenu(std::move(menu), [&](int64_t value) { handed.push_back(value); });
        rig.owner->OnCloseWindow();
        rig.Pump();
        GetMainEventQueue().ExecutePendingEvents();
    }
    EXPECT_EQ(handed, std::vector<int64_t>{-1});
    EXPECT_FALSE(KWindows::Get()->ContainsWindow(shown));
}

TEST(KPopupMenu, WithoutAChoiceTheRunReturnsTwo) {
    OwnerWindowRig rig;
    KDescribedPopupMenu menu(rig.owner.get());
    menu.Add(KString("One"), KString(), -1, 10);
    menu.RebuildItems();
    ASSERT_EQ(menu.GetCount(), 2);
    EXPECT_FALSE(menu.GetModel().GetItem(1)->IsEnabled());
    // Enter with no current row chooses nothing; Escape ends the run.
    rig.Type(&menu, {VK_RETURN, VK_ESCAPE});
    EXPECT_EQ(menu.ShowModal(), 2);
    EXPECT_EQ(menu.GetResult(), -1);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
}

TEST(KPopupMenu, RightOpensTheSubmenuBesideItsRowAndEnterThereChoosesForTheRoot) {
    OwnerWindowRig rig;
    MenuChain chain(rig.owner.get());
    rig.Type(&chain.root, {VK_DOWN, VK_RIGHT});
    rig.Type(chain.sub, {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(chain.root.ShowModal(), 1);
    EXPECT_EQ(chain.root.GetResult(), 2);
    EXPECT_EQ(chain.root.GetChosenItem(), chain.sub->GetModel().GetItem(1));
    EXPECT_EQ(chain.root.GetOpenSubmenu(), nullptr);
    EXPECT_FALSE(chain.sub->IsWindowVisible());
}

TEST(KPopupMenu, EscapeInASubmenuCancelsTheWholeChain) {
    OwnerWindowRig rig;
    MenuChain chain(rig.owner.get());
    rig.Type(&chain.root, {VK_DOWN, VK_RIGHT});
    rig.Type(chain.sub, {VK_DOWN, VK_ESCAPE});
    EXPECT_EQ(chain.root.ShowModal(), 2);
    EXPECT_EQ(chain.root.GetResult(), -1);
    EXPECT_EQ(chain.root.GetChosenItem(), nullptr);
    EXPECT_EQ(chain.root.GetOpenSubmenu(), nullptr);
    EXPECT_EQ(chain.sub->GetParentMenu(), nullptr);
    EXPECT_FALSE(chain.sub->IsWindowVisible());
}

TEST(KPopupMenu, LeftInASubmenuReturnsToItsParent) {
    OwnerWindowRig rig;
    MenuChain chain(rig.owner.get());
    // Left closes the submenu; Down then moves the root to "Quit".
    rig.Type(&chain.root, {VK_DOWN, VK_RIGHT});
    rig.Type(chain.sub, {VK_LEFT});
    rig.Type(&chain.root, {VK_DOWN, VK_RETURN});
    EXPECT_EQ(chain.root.ShowModal(), 1);
    EXPECT_EQ(chain.root.GetResult(), 3);
}

TEST(KPopupMenu, RowsThatDoNotFitTheScreenHeightSpreadOverColumns) {
    OwnerWindowRig rig;
    KDescribedPopupMenu menu(rig.owner.get());
    for (int32_t i = 0; i < 30; ++i) menu.Add(KString("Row ") + KString::FromInteger(i), KString(), -1, i);
    menu.UpdateMinimalSize();
    EXPECT_EQ(menu.GetColumnCount(), 1);
    const int32_t rowHeight = menu.GetRowHeight();
    ASSERT_GT(rowHeight, 0);
    // Ten rows fit: three columns of ten, column after column.
    rig.SetWorkArea(1000, rowHeight * 10 + rowHeight / 2);
    menu.UpdateMinimalSize();
    EXPECT_EQ(menu.GetColumnCount(), 3);
    const KRect first = menu.GetItemRect(0), eleventh = menu.GetItemRect(10);
    EXPECT_EQ(eleventh.top, first.top);
    EXPECT_GT(eleventh.left, first.right);
}

TEST(KPopupMenu, DescriptionsBuildRowsAndOwnedSubmenus) {
    OwnerWindowRig rig;
    KXmlNode node(KString("menu"));
    KXmlNode* a = node.AddSubItem(KString("item"));
    testsupport::SetText(*a, "text", "Load");
    testsupport::SetText(*a, "icon", "load");
    testsupport::SetText(*a, "id", "5");
    KXmlNode* nested = a->AddSubItem(KString("item"));
    testsupport::SetText(*nested, "text", "Recent");
    KDescribedPopupMenu menu(rig.owner.get());
    menu.ReadProperties(node);
    ASSERT_EQ(menu.GetCount(), 1);
    KListItemInterface* row = menu.GetModel().GetItem(0);
    EXPECT_EQ(row->GetValue(), 5);
    EXPECT_NE(row->GetLabel().GetText().Find(KString("<img icon=load ")), -1);
    ASSERT_NE(row->GetSubmenu(), nullptr);
    EXPECT_EQ(row->GetSubmenu()->GetCount(), 1);
}

TEST(KPopupMenu, MenusOpenAtTheMouseInWindowsTheWindowManagerLeavesAlone) {
    OwnerWindowRig rig;
    rig.backend.SetCursorPos(platform::NativePoint{300, 200});
    KDescribedPopupMenu menu(rig.owner.get());
    menu.Add(KString("One"), KString(), -1, 1);
    EXPECT_NE(rig.backend.ExStyleOf(rig.Native(&menu)) & WS_EX_NOACTIVATE, 0u);
    EXPECT_EQ(rig.backend.ExStyleOf(rig.Native(rig.owner.get())) & WS_EX_NOACTIVATE, 0u);
    EXPECT_EQ(rig.backend.ParentOf(rig.Native(&menu)), 0u);
    rig.Type(&menu, {VK_ESCAPE});
    EXPECT_EQ(menu.ShowModal(), 2);
    EXPECT_EQ(menu.GetPosition().x, 300);
    EXPECT_EQ(menu.GetPosition().y, 200);
}

TEST(KPopupMenu, ARowWiderThanTheWorkAreaWrapsAndTheMenuStaysInsideIt) {
    OwnerWindowRig rig;
    rig.SetWorkArea(400, 600);
    rig.backend.SetCursorPos(platform::NativePoint{350, 40});
    std::string words;
    for (int i = 0; i < 60; ++i) words += (i ? " word" : "word") + std::to_string(i);
    KDescribedPopupMenu menu(rig.owner.get());
    menu.Add(KString("Short"), KString(), -1, 1);
    menu.Add(KString::FromUtf8(words), KString("and its description"), 30, 2);
    menu.Add(KString("Also short"), KString(), 35, 3);
    rig.Type(&menu, {VK_ESCAPE});
    EXPECT_EQ(menu.ShowModal(), 2);
    // The whole window, frame and all, lies in the work area.
    EXPECT_GE(menu.GetPosition().x, 0);
    EXPECT_GE(menu.GetPosition().y, 0);
    EXPECT_LE(menu.GetPosition().x + menu.GetWidth(), 400);
    EXPECT_LE(menu.GetPosition().y + menu.GetHeight(), 600);
    EXPECT_EQ(menu.GetColumnCount(), 1);
    // The long caption takes several lines; every row is as tall as it.
    const KRect row = menu.GetItemRect(1);
    EXPECT_LE(row.right, menu.GetWidth() - 1);
    EXPECT_GT(menu.GetRowHeight(), 4 * 16);
    EXPECT_EQ(menu.GetItemRect(0).Height(), row.Height());
}
