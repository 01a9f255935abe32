#include "gui/controls/lists/trees/KTreeControl.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/style/KStyle.h"
#include "io/xml/KXmlNode.h"
#include "support/AttributeSetters.h"
#include "support/OwnerWindowRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A hidden root with "A" (children "A1", "A2"), "B" (child "B1") and "C",
// in a tree of 200 x 120 pixels with check boxes.
struct TreeRig : OwnerWindowRig {
    TreeRig() {
        auto* style = dynamic_cast<KStyle*>(owner->GetStyle());
        style->SetMetric(10, 18);  // row height
        style->SetMetric(11, 12);  // check box size
        tree = new KTreeControl(owner.get(), KString("Tree"));
        tree->SetShowsItemChecks(true);
        tree->SetTreeFlags(KTreeControl::kOwnsRoot);
        KTreeItem* root = tree->CreateRoot();
        a = root->AddChild(KString("A"));
        a1 = a->AddChild(KString("A1"));
        a2 = a->AddChild(KString("A2"));
        b = root->AddChild(KString("B"));
        b->AddChild(KString("B1"));
        root->AddChild(KString("C"));
        tree->SetSize(200, 120);
        tree->UpdateRectangles();
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < tree->GetRowCount(); ++i) rows.push_back(tree->GetRow(i)->GetText().ToUtf8());
        return rows;
    }
    void Key(int32_t key) {
        KInputEvent event;
        event.code = kInputKeyDown;
        event.keyCode = key;
        tree->OnEvent(event);
    }
    KTreeControl* tree = nullptr;
    KTreeItem *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;
};

}  // namespace

TEST(KTreeControl, AHiddenRootListsOnlyItsFirstChildsOpenSubtree) {
    TreeRig rig;
    ASSERT_GT(rig.tree->GetRowHeight(), 0);
    EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"A", "A1", "A2"}));
    EXPECT_EQ(rig.tree->GetSelected(), rig.a);
    rig.tree->SetTreeFlags(rig.tree->GetTreeFlags() | KTreeControl::kShowRoot);
    rig.tree->RebuildRows();
    EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"", "A", "A1", "A2", "B", "B1", "C"}));
}

TEST(KTreeControl, KeysMoveTheSelectionAndStopAtTheEnds) {
    TreeRig rig;
    struct Step {
        int32_t key;
        const char* selected;
    };
    const Step steps[] = {{38, "A"}, {40, "A1"}, {40, "A2"}, {40, "A2"}, {36, "A"}, {35, "A2"}, {33, "A"}, {34, "A2"}};
    for (const Step& s : steps) {
        rig.Key(s.key);
        EXPECT_EQ(rig.tree->GetSelected()->GetText().ToUtf8(), s.selected) << s.key;
    }
}

TEST(KTreeControl, ClosingAnItemThatHoldsTheSelectionSelectsTheItem) {
    TreeRig rig;
    rig.tree->SelectRow(2, false);
    ASSERT_EQ(rig.tree->GetSelected(), rig.a2);
    rig.tree->ToggleOpen(rig.a);
    EXPECT_EQ(rig.tree->GetSelected(), rig.a);
    EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"A"}));
    // A leaf does not toggle.
    rig.tree->ToggleOpen(rig.a1);
    EXPECT_FALSE(rig.a->IsOpen());
}

TEST(KTreeControl, ChecksToggleOnlyOnEnabledItemsAndAMixedItemTurnsUnchecked) {
    TreeRig rig;
    rig.a1->SetCheckState(2);
    rig.tree->ToggleCheck(rig.a1);
    EXPECT_EQ(rig.a1->GetCheckState(), 0);
    rig.tree->ToggleCheck(rig.a1);
    EXPECT_EQ(rig.a1->GetCheckState(), 1);
    rig.a2->SetEnabled(false);
    rig.tree->ToggleCheck(rig.a2);
    EXPECT_EQ(rig.a2->GetCheckState(), 0);
}

TEST(KTreeControl, TheStateRoundTripsAndAMixedCheckComesBackChecked) {
    TreeRig rig;
    rig.a1->SetCheckState(2);
    rig.b->SetCheckState(1);
    rig.b->SetOpen(false);
    rig.tree->SelectRow(2, false);
    KXmlNode state(KString("state"));
    EXPECT_TRUE(rig.tree->SaveWindowState(state));
    KXmlNode* selected = state.FindSubItem(KString("selected"));
    ASSERT_NE(selected, nullptr);
    std::vector<std::string> path;
    for (KXmlNode* step = selected->GetFirstChild(); step; step = step->GetNextSibling()) {
        KString id;
        step->GetAttributeText(id, KXmlName("id"), KString());
        path.push_back(id.ToUtf8());
    }
    EXPECT_EQ(path, (std::vector<std::string>{"A", "A2"}));

    // Everything changed, then the state loaded again.
    rig.a->SetOpen(false);
    rig.a1->SetCheckState(0);
    rig.b->SetCheckState(0);
    rig.b->SetOpen(true);
    rig.tree->SelectRow(0, false);
    rig.tree->LoadWindowState(state);
    EXPECT_TRUE(rig.a->IsOpen());
    EXPECT_EQ(rig.a1->GetCheckState(), 1);
    EXPECT_EQ(rig.b->GetCheckState(), 1);
    EXPECT_FALSE(rig.b->IsOpen());
    EXPECT_EQ(rig.tree->GetSelected(), rig.a2);
}

TEST(KTreeControl, ASelectedPathThatMatchesNothingSelectsTheFirstRowOfAHiddenRoot) {
    TreeRig rig;
    KXmlNode state(KString("state"));
    KXmlNode* step = state.AddSubItem(KString("selected"))->AddSubItem(KString("item"));
    KVariant id;
    id.SetText(KString("Nowhere"));
    step->SetAttribute(KXmlName("id"), id);
    rig.tree->LoadWindowState(state);
    // Every item was closed by the load: only "A" is listed.
    EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(rig.tree->GetSelected(), rig.a);
}

TEST(KTreeControl, ItsHelpNamesTheControlAndListsFiveLines) {
    TreeRig rig;
    KXmlNode help(KString("help"));
    rig.tree->WriteHelpInfo(help);
    KString name;
    help.GetAttributeText(name, KXmlName("controlname"), KString());
    EXPECT_EQ(name, KString("Tree-control"));
    EXPECT_EQ(help.CountSubItems(KString("controlitem")), 5);
}

TEST(KTreeControl, TheDescriptionBuildsItsItemsAndSelectsTheMarkedOne) {
    OwnerWindowRig rig;
    KXmlNode node(KString("treecontrol"));
    testsupport::SetInt(node, "checkboxes", 1);
    testsupport::SetInt(node, "showroot", 0);
    KXmlNode* first = node.AddSubItem(KString("item"));
    testsupport::SetText(*first, "text", "Presets");
    KXmlNode* inner = first->AddSubItem(KString("item"));
    testsupport::SetText(*inner, "text", "Drums");
    testsupport::SetInt(*inner, "check", 2);
    testsupport::SetInt(*inner, "selected", 1);
    const KGuiElementFactory* factory = GetGuiTypeRegistry().FindElement(KString("treecontrol"));
    ASSERT_NE(factory, nullptr);
    factory->Create(rig.owner.get(), node, false);
    auto* tree = dynamic_cast<KTreeControl*>(rig.owner->Child(rig.owner->ChildCount() - 1));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->ShowsItemChecks());
    ASSERT_NE(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetSelected()->GetText(), KString("Drums"));
    EXPECT_EQ(tree->GetSelected()->GetCheckState(), 2);
    EXPECT_EQ(tree->GetSelected()->GetDepth(), 2);
}

TEST(KListElements, EveryNameBuildsItsControl) {
    OwnerWindowRig rig;
    for (const char* name : {"listbox", "treecontrol", "menubar", "selector", "scrollbar", "ScrollerContainer"}) {
        const KGuiElementFactory* factory = GetGuiTypeRegistry().FindElement(KString::FromLatin1(name));
        ASSERT_NE(factory, nullptr) << name;
        KXmlNode node(KString::FromLatin1(name));
        const int32_t before = rig.owner->ChildCount();
        factory->Create(rig.owner.get(), node, false);
        EXPECT_EQ(rig.owner->ChildCount(), before + 1) << name;
    }
    // The one scroll bar element is the vertical bar.
    auto* bar = dynamic_cast<KScrollBar*>(rig.owner->Child(rig.owner->ChildCount() - 2));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetOrientation(), KScrollBar::kVertical);
    EXPECT_EQ(bar->GetControlType(), kControlTypeVerticalScrollBar);
    for (const char* gone : {"hscrollbar", "vscrollbar"})
        EXPECT_EQ(GetGuiTypeRegistry().FindElement(KString::FromLatin1(gone)), nullptr) << gone;
}
