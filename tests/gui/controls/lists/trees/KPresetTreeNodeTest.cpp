#include "gui/controls/lists/trees/KPresetTreeNode.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<KPresetTreeNode> Node(const char* name) {
    return std::make_unique<KPresetTreeNode>(KString::FromLatin1(name), KTextLabel(KString::FromLatin1(name)));
}

}  // namespace

TEST(KPresetTreeNode, ChildrenKnowTheirParentDepthAndNextSibling) {
    auto root = Node("Presets");
    KPresetTreeNode* drums = root->AddChild(Node("Drums"));
    KPresetTreeNode* unnamed = root->AddChild(Node(""));
    KPresetTreeNode* kick = drums->AddChild(Node("Kick"));
    EXPECT_TRUE(root->HasChildren());
    EXPECT_FALSE(kick->HasChildren());
    EXPECT_EQ(drums->GetNextSibling(), unnamed);
    EXPECT_EQ(unnamed->GetNextSibling(), nullptr);
    EXPECT_EQ(kick->GetParent(), drums);
    EXPECT_EQ(kick->GetDepth(), 2);
    EXPECT_FALSE(unnamed->IsStorable());
    EXPECT_EQ(drums->GetLabel().GetText().ToUtf8(), "Drums");

    // A subtree moved under another node takes its depths along.
    auto moved = root->DetachChildren();
    EXPECT_FALSE(root->HasChildren());
    EXPECT_EQ(moved[0]->GetParent(), nullptr);
    auto other = Node("Other");
    other->AddChild(Node("Level"))->AddChild(std::move(moved[0]));
    EXPECT_EQ(kick->GetDepth(), 3);
    other->ClearChildren();
    EXPECT_EQ(other->ChildCount(), 0);
}
