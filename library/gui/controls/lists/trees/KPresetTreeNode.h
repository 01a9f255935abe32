#pragma once
// KPresetTreeNode: a node of the preset management window's folder tree: the
// tree row flags (check state, enabled, open, has a check box), its place in
// the tree (parent, next sibling, depth), the children it owns, the name its
// stored state is keyed by and the label its row shows. A node with an empty
// name is never stored in the tree's state and never matches a stored item.
#include "core/text/strings/KString.h"
#include "gui/controls/lists/trees/KTreeNode.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>
#include <memory>
#include <vector>

class KPresetTreeNode : public KTreeNode {
public:
    KPresetTreeNode(const KString& name, const KTextLabel& label) : name_(name), label_(label) {}
    KPresetTreeNode(const KPresetTreeNode&) = delete;
    KPresetTreeNode& operator=(const KPresetTreeNode&) = delete;

    // Appends a child: its parent, depth and the previous last child's next
    // sibling follow. Answers the child.
    KPresetTreeNode* AddChild(std::unique_ptr<KPresetTreeNode> child);
    // Deletes the children (and theirs).
    void ClearChildren();
    // Hands the children to the caller, unlinked from this node.
    std::vector<std::unique_ptr<KPresetTreeNode>> DetachChildren();

    bool HasChildren() const override { return !children_.empty(); }
    int32_t ChildCount() const override { return static_cast<int32_t>(children_.size()); }
    KTreeNode* ChildNode(int32_t i) const override { return Child(i); }
    KTreeNode* GetParentNode() const override { return parent_; }
    KTreeNode* GetNextSiblingNode() const override { return nextSibling_; }
    uint8_t GetFlags() const override { return flags; }
    void SetFlags(uint8_t value) override { flags = value; }
    KString GetName() const override { return name_; }
    KTextLabel GetRowLabel() const override { return label_; }
    KPresetTreeNode* Child(int32_t i) const { return children_[static_cast<size_t>(i)].get(); }
    KPresetTreeNode* GetParent() const { return parent_; }
    KPresetTreeNode* GetNextSibling() const { return nextSibling_; }
    int32_t GetDepth() const override { return depth_; }
    // Whether stored state can name the node.
    bool IsStorable() const { return !name_.IsEmpty(); }
    // A new reference to the row's label.
    KTextLabel GetLabel() const { return label_; }

    uint8_t flags = kEnabled;

private:
    void SetDepth(int32_t depth);

    KPresetTreeNode* parent_ = nullptr;
    KPresetTreeNode* nextSibling_ = nullptr;
    int32_t depth_ = 0;
    std::vector<std::unique_ptr<KPresetTreeNode>> children_;
    KString name_;
    KTextLabel label_;
};
