#pragma once
// KTreeItem: one node of a tree control: its links (parent, siblings), its
// depth (the root 0), the children it owns in display order, its flags and
// its text label. A new item is enabled, open, has a check box and is
// unchecked (flags 0x34).
#include "gui/controls/lists/trees/KTreeNode.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>
#include <memory>
#include <vector>

// An object a caller attaches to an item; deleted with the item.
class KTreeItemAttachment {
public:
    virtual ~KTreeItemAttachment() = default;
};

class KTreeItem : public KTreeNode {
public:
    static constexpr uint8_t kNewFlags = kEnabled | kOpen | kHasCheckBox;

    explicit KTreeItem(const KString& text = KString());
    KTreeItem(const KTreeItem&) = delete;
    KTreeItem& operator=(const KTreeItem&) = delete;

    // Appends a child (owned) and returns it.
    KTreeItem* AddChild(std::unique_ptr<KTreeItem> child);
    KTreeItem* AddChild(const KString& text) { return AddChild(std::make_unique<KTreeItem>(text)); }

    KTreeNode* GetParentNode() const override { return parent_; }
    KTreeNode* GetNextSiblingNode() const override { return next_; }
    KTreeNode* ChildNode(int32_t index) const override { return Child(index); }
    KString GetName() const override { return GetText(); }
    KTextLabel GetRowLabel() const override { return label_; }

    KTreeItem* GetParent() const { return parent_; }
    KTreeItem* GetNextSibling() const { return next_; }
    KTreeItem* GetPreviousSibling() const { return previous_; }
    int32_t GetDepth() const override { return depth_; }
    int32_t ChildCount() const override { return static_cast<int32_t>(children_.size()); }
    KTreeItem* Child(int32_t index) const { return children_[static_cast<size_t>(index)].get(); }
    bool HasChildren() const override { return !children_.empty(); }

    uint8_t GetFlags() const override { return flags_; }
    void SetFlags(uint8_t flags) override { flags_ = flags; }
    void SetEnabled(bool on) { SetFlag(kEnabled, on); }
    void SetHasCheckBox(bool on) { SetFlag(kHasCheckBox, on); }

    KTextLabel& Label() { return label_; }
    const KTextLabel& Label() const { return label_; }
    KString GetText() const { return label_.GetText(); }
    void SetAttachment(std::unique_ptr<KTreeItemAttachment> attachment) { attachment_ = std::move(attachment); }
    KTreeItemAttachment* GetAttachment() const { return attachment_.get(); }

private:
    void SetFlag(uint8_t flag, bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | flag : flags_ & ~flag); }
    KTreeItem* parent_ = nullptr;
    KTreeItem* next_ = nullptr;
    KTreeItem* previous_ = nullptr;
    int32_t depth_ = 0;
    std::vector<std::unique_ptr<KTreeItem>> children_;
    uint8_t flags_ = kNewFlags;
    KTextLabel label_;
    std::unique_ptr<KTreeItemAttachment> attachment_;
};
