#include "gui/controls/lists/KItemList.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KValueList.h"
#include "support/FixedSizeLabel.h"
#include "support/OwnerWindowRig.h"

#include <gtest/gtest.h>

namespace {

const char* const kShapes[] = {"Sine", "Square", "Saw", "Triangle", "Noise"};

KItemList* MakeGrid(KControl* parent, int32_t items, int32_t columns) {
    auto* list = new KItemList(parent, KString("Selector"), nullptr, false, false);
    for (int32_t i = 0; i < items; ++i) list->AddItem(FixedSizeLabel(28, 18));
    list->SetListFlags(KItemList::kGrid);
    list->SetColumns(columns);
    return list;
}

}  // namespace

TEST(KItemList, SevenItemsInThreeColumnsMakeAThreeByThreeGrid) {
    OwnerWindowRig rig;
    KItemList* list = MakeGrid(rig.owner.get(), 7, 3);
    KSize size{0, 0};
    list->GetContentSize(size);
    EXPECT_EQ(size.width, 3 * 30);
    EXPECT_EQ(size.height, 3 * 20);
    EXPECT_EQ(list->GetResizableFlags(), 3);
    list->SetSize(90, 60);
    list->UpdateRectangles();
    const KRect client = list->GetClientRect();
    const KRect first = list->GetItemRect(0), third = list->GetItemRect(2), last = list->GetItemRect(6);
    EXPECT_EQ(first.left, client.left);
    EXPECT_EQ(first.top, client.top);
    EXPECT_EQ(third.right, client.right);
    EXPECT_EQ(list->GetItemRect(3).top, first.bottom + 1);
    // The last row holds one cell, in the first column.
    EXPECT_EQ(last.left, client.left);
    EXPECT_EQ(last.right, first.right);
    EXPECT_EQ(last.bottom, client.bottom);
}

TEST(KItemList, WithoutGridModeAllItemsShareOneRow) {
    OwnerWindowRig rig;
    KItemList* list = MakeGrid(rig.owner.get(), 4, 3);
    list->SetListFlags(0);
    KSize size{0, 0};
    list->GetContentSize(size);
    EXPECT_EQ(size.width, 4 * 30);
    EXPECT_EQ(size.height, 20);
}

TEST(KItemList, ABoundListFollowsTheValuesStep) {
    OwnerWindowRig rig;
    KValueList value(kShapes, 5);
    value.SetNormalized(0.6);
    KItemList list(rig.owner.get(), KString("Shapes"), &value, false, true);
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetSelection(), 2);
    EXPECT_EQ(list.GetItemLabel(3).GetText(), KString("Triangle"));
    list.SetSelection(4, false);
    EXPECT_EQ(value.GetText(), KString("Noise"));
}

TEST(KItemList, ArrowsStopAtTheEndsAndAStoredIndexIsClamped) {
    OwnerWindowRig rig;
    KItemList* list = MakeGrid(rig.owner.get(), 3, 3);
    KInputEvent key;
    key.code = kInputKeyDown;
    key.keyCode = 37;
    EXPECT_EQ(list->OnEvent(key), 1);
    EXPECT_EQ(list->GetSelection(), 0);
    key.keyCode = 39;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->OnEvent(key), 1);
    EXPECT_EQ(list->GetSelection(), 2);
    KXmlNode state(KString("state"));
    KVariant stored;
    stored.SetInteger(40);
    state.SetAttribute(KXmlName("selected"), stored);
    list->SetSelection(0, false);
    list->LoadWindowState(state);
    EXPECT_EQ(list->GetSelection(), 2);
}
