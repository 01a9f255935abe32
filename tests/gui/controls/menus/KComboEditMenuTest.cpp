// The combo edit's drop-down menu: a scripted modal run picks a row into the
// field, rows fill the columns across and the hit test follows them, the
// submenu chain ends as a whole, disabled rows and unused keys do nothing.
#include "gui/controls/edits/KComboEdit.h"
#include "gui/controls/menus/KComboEditMenu.h"
#include "platform/window/NativeMessages.h"
#include "support/FixedSizeLabel.h"
#include "support/OwnerWindowRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::native;

// Keys typed into whichever menu the next modal run shows.
OwnerWindowRig* g_rig = nullptr;
std::vector<uint32_t> g_keys;

void TypeQueuedKeys(KPopupMenu& menu) {
    const platform::NativeWindow native = g_rig->Native(&menu);
    for (const uint32_t key : g_keys) {
        g_rig->backend.InjectKey(native, key, true);
        g_rig->backend.InjectKey(native, key, false);
    }
}

struct ScriptedMenus {
    ScriptedMenus(OwnerWindowRig& rig, std::vector<uint32_t> keys) {
        g_rig = &rig;
        g_keys = std::move(keys);
        previous = KPopupMenu::SetResponder(&TypeQueuedKeys);
    }
    ~ScriptedMenus() {
        KPopupMenu::SetResponder(previous);
        g_rig = nullptr;
    }
    KPopupMenu::Responder previous;
};

void AddRows(KComboEditMenu& menu, int32_t count) {
    for (int32_t i = 0; i < count; ++i) menu.AddItem(new KListItem(FixedSizeLabel(60, 18), i));
}

}  // namespace

TEST(KComboEditMenu, AScriptedModalRunTakesThePickedRowIntoTheField) {
    OwnerWindowRig rig;
    KComboEdit combo(rig.owner.get(), KString("Combo"), KString("Low"), 0);
    for (const char* text : {"Off", "Low", "Mid", "High"}) combo.AddItem(KString::FromLatin1(text));
    // The field's text is the current row: two steps down from "Low" is "High".
    ScriptedMenus script(rig, {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(combo.ShowDropDown(), 3);
    EXPECT_EQ(combo.GetText(), KString("High"));
    g_keys = {VK_DOWN, VK_ESCAPE};
    EXPECT_EQ(combo.ShowDropDown(), -1);
    EXPECT_EQ(combo.GetText(), KString("High"));
}

TEST(KComboEditMenu, RowsFillTheColumnsAcrossAndTheHitTestFollowsThem) {
    OwnerWindowRig rig;
    KComboEditMenu menu(rig.owner.get());
    AddRows(menu, 7);
    menu.UpdateMinimalSize();
    const int32_t rowHeight = menu.GetRowHeight();
    ASSERT_GT(rowHeight, 0);
    // Three rows fit a column: seven rows take three columns of three lines.
    rig.SetWorkArea(1000, rowHeight * 3 + rowHeight / 2);
    menu.ShowNonModal();
    rig.Pump();
    ASSERT_EQ(menu.GetColumnCount(), 3);
    EXPECT_EQ(menu.GetLayout().rowsPerColumn, 3);
    const KRect first = menu.GetItemRect(0), second = menu.GetItemRect(1), fourth = menu.GetItemRect(3);
    EXPECT_EQ(second.top, first.top);
    EXPECT_EQ(second.left, first.right + 1);
    EXPECT_EQ(fourth.left, first.left);
    EXPECT_EQ(fourth.top, first.bottom + 1);
    // No arrow column and no checks: the widest label and 4 pixels.
    EXPECT_EQ(second.left - first.left, 60 + 4);
    for (int32_t row = 0; row < 7; ++row) {
        const KRect r = menu.GetItemRect(row);
        EXPECT_EQ(menu.HitTest(KPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), row) << row;
    }
    // Below the last row of the last column: no row, cursor 5.
    const KRect third = menu.GetItemRect(2), seventh = menu.GetItemRect(6);
    const KPoint empty{(third.left + third.right) / 2, seventh.top + 1};
    KCursorImage* bitmap = nullptr;
    EXPECT_EQ(menu.HitTest(empty), -1);
    EXPECT_EQ(menu.GetCursorAt(empty, bitmap), 5);
    EXPECT_EQ(menu.GetCursorAt(KPoint{first.left + 1, first.top + 1}, bitmap), 4);
}

TEST(KComboEditMenu, SingleColumnModeKeepsOneColumn) {
    OwnerWindowRig rig;
    KComboEditMenu menu(rig.owner.get());
    AddRows(menu, 7);
    menu.SetSingleColumn(true);
    menu.UpdateMinimalSize();
    rig.SetWorkArea(1000, menu.GetRowHeight() * 3);
    menu.UpdateMinimalSize();
    EXPECT_EQ(menu.GetColumnCount(), 1);
    EXPECT_EQ(menu.GetItemHeight(), 0);
    EXPECT_EQ(menu.GetItemRect(1).top, menu.GetItemRect(0).bottom + 1);
}

TEST(KComboEditMenu, EscapeInASubmenuEndsTheWholeChainWithTwo) {
    OwnerWindowRig rig;
    KComboEditMenu menu(rig.owner.get());
    KListItem* more = menu.AddItem(new KListItem(KTextLabel(KString("More")), 0));
    auto* sub = new KDescribedPopupMenu(rig.owner.get());
    sub->Add(KString("Deep"), KString(), -1, 9);
    more->SetSubmenu(sub, true);
    rig.Type(&menu, {VK_DOWN, VK_RIGHT});
    rig.Type(sub, {VK_DOWN, VK_ESCAPE});
    EXPECT_EQ(menu.ShowModal(), 2);
    EXPECT_EQ(menu.GetResult(), -1);
    EXPECT_EQ(menu.GetOpenSubmenu(), nullptr);
    EXPECT_FALSE(sub->IsWindowVisible());
    EXPECT_TRUE(menu.HasSubmenus());
    // Enter in the submenu chooses for the root.
    rig.Type(&menu, {VK_DOWN, VK_RIGHT});
    rig.Type(sub, {VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu.ShowModal(), 1);
    EXPECT_EQ(menu.GetResult(), 9);
}

TEST(KComboEditMenu, DisabledRowsAndUnusedKeysDoNothing) {
    OwnerWindowRig rig;
    KComboEditMenu menu(rig.owner.get());
    AddRows(menu, 2);
    menu.GetItemModel()->Row(0)->SetEnabled(false);
    // Enter on the disabled row does nothing, Right without a submenu is
    // swallowed; Enter on row 1 picks it.
    menu.SetCurrentRow(0, false);
    rig.Type(&menu, {VK_RETURN, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu.ShowModal(), 1);
    EXPECT_EQ(menu.GetResult(), 1);
}
