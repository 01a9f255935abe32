// The directory tree reads folders as its rows and its stored state need
// them; the preset folder tree keeps no state for a folder without a name.
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/lists/trees/KPresetFolderTree.h"
#include "io/xml/KXmlNode.h"
#include "support/OwnerWindowRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A shown root folder with "a" (holding "a1"), "b" (empty) and a file.
struct DirectoryRig : OwnerWindowRig {
    DirectoryRig() {
        std::filesystem::create_directories(folder.Path("a/a1"));
        std::filesystem::create_directories(folder.Path("b"));
        folder.WriteFile("notes.txt", "x");
        tree = new KDirectoryTree(owner.get(), KString("Folders"));
        tree->SetTreeFlags(KTreeRows::kOwnsRoot | KTreeRows::kShowRoot);
        tree->SetRoot(std::make_unique<KDirectoryNode>(folder.K()));
        root = tree->GetRoot();
        root->SetOpen(true);
        root->ReadChildren();
    }
    KDirectoryNode* Named(const char* name) const {
        for (int32_t i = 0; i < root->ChildCount(); ++i)
            if (root->Child(i)->GetName() == KString::FromLatin1(name)) return root->Child(i);
        return nullptr;
    }
    TempFolder folder;
    KDirectoryTree* tree = nullptr;
    KDirectoryNode* root = nullptr;
};

bool IsRead(const KDirectoryNode* node) { return (node->GetReadFlags() & KDirectoryNode::kChildrenRead) != 0; }

}  // namespace

TEST(KDirectoryTree, AFolderShowsAnExpanderExactlyWhenItHasASubfolderBeforeItIsRead) {
    DirectoryRig rig;
    ASSERT_EQ(rig.root->ChildCount(), 2);  // the file is no row
    KDirectoryNode* a = rig.Named("a");
    KDirectoryNode* b = rig.Named("b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->HasChildren());
    EXPECT_FALSE(b->HasChildren());
    EXPECT_FALSE(IsRead(a));
    EXPECT_EQ(a->ChildCount(), 0);
    // Opening the row reads the disk.
    rig.tree->ToggleOpen(a);
    EXPECT_TRUE(IsRead(a));
    ASSERT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(a->Child(0)->GetName(), KString("a1"));
    EXPECT_EQ(a->Child(0)->GetPath(), rig.folder.K("a/a1"));
}

TEST(KDirectoryTree, StoringReadsOpenFoldersAndAClosedFolderIsReadAnewWhenItOpens) {
    DirectoryRig rig;
    KDirectoryNode* a = rig.Named("a");
    a->SetOpen(true);
    ASSERT_FALSE(IsRead(a));
    KXmlNode state(KString("state"));
    EXPECT_TRUE(rig.tree->SaveWindowState(state));
    EXPECT_TRUE(IsRead(a));
    // Stored closed (checked, so that it is stored at all): its children
    // go; the disk changes; opening reads again.
    rig.tree->SetShowsItemChecks(true);
    a->SetCheckState(1);
    a->SetOpen(false);
    KXmlNode closed(KString("state"));
    rig.tree->SaveWindowState(closed);
    // Loading a state reads the top folders anew: their nodes are new ones.
    rig.tree->LoadWindowState(closed);
    a = rig.Named("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(IsRead(a));
    EXPECT_EQ(a->ChildCount(), 0);
    std::filesystem::create_directories(rig.folder.Path("a/a2"));
    rig.tree->ToggleOpen(a);
    EXPECT_EQ(a->ChildCount(), 2);
    // The first state brings "a" back open.
    rig.tree->LoadWindowState(state);
    a = rig.Named("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsOpen());
}

TEST(KPresetFolderTree, AFolderWithoutANameKeepsNoState) {
    OwnerWindowRig rig;
    auto* tree = new KPresetFolderTree(rig.owner.get(), KString("Presets"));
    EXPECT_EQ(tree->GetControlType(), kControlTypeControl);
    auto root = std::make_unique<KPresetTreeNode>(KString(), KTextLabel(KString("All")));
    KPresetTreeNode* factory =
        root->AddChild(std::make_unique<KPresetTreeNode>(KString("Factory"), KTextLabel(KString("Factory"))));
    KPresetTreeNode* unnamed =
        factory->AddChild(std::make_unique<KPresetTreeNode>(KString(), KTextLabel(KString("(new)"))));
    unnamed->AddChild(std::make_unique<KPresetTreeNode>(KString("Leads"), KTextLabel(KString("Leads"))));
    tree->SetTreeFlags(KTreeRows::kOwnsRoot | KTreeRows::kShowRoot);
    tree->SetRoot(std::move(root));
    tree->GetRoot()->SetOpen(true);
    factory->SetOpen(true);
    unnamed->SetOpen(true);
    tree->RebuildRows();
    EXPECT_EQ(tree->GetRowCount(), 4);
    EXPECT_EQ(tree->GetRow(2), unnamed);
    KXmlNode state(KString("state"));
    tree->SaveWindowState(state);
    KXmlNode* factoryState = state.FindSubItem(KString("item"));
    ASSERT_NE(factoryState, nullptr);
    EXPECT_EQ(factoryState->CountSubItems(KString("item")), 0);
    unnamed->SetOpen(false);
    factory->SetOpen(false);
    tree->LoadWindowState(state);
    EXPECT_TRUE(factory->IsOpen());
    EXPECT_FALSE(unnamed->IsOpen());
}
