#pragma once
// KTreeItem: one node of a tree control: its links (parent, siblings), its
// depth (the root 0), the children it owns in display order, its flags and
// its text label. A new item is enabled, open, has a check box and is
// unchecked (flags 0x34).
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>
#include <memory>
#include <vector>

// An object a caller attaches to an item; deleted with the item.
class KTreeItemAttachment {
public:
    virtual ~KTreeItemAttachment() = default;
};

class KTreeItem {
public:
    static constexpr uint8_t kCheckMask = 0x03;  // 0 unchecked, 1 checked, 2 mixed
    static constexpr uint8_t kEnabled = 0x04;
    static constexpr uint8_t kSelected = 0x08;  // only in the flags handed to the painter
    static constexpr uint8_t kOpen = 0x10;
    static constexpr uint8_t kHasCheckBox = 0x20;
    static constexpr uint8_t kNewFlags = kEnabled | kOpen | kHasCheckBox;

    explicit KTreeItem(const KString& text = KString());
    KTreeItem(const KTreeItem&) = delete;
    KTreeItem& operator=(const KTreeItem&) = delete;

    // Appends a child (owned) and returns it.
    KTreeItem* AddChild(std::unique_ptr<KTreeItem> child);
    KTreeItem* AddChild(const KString& text) { return AddChild(std::make_unique<KTreeItem>(text)); }

    KTreeItem* GetParent() const { return parent_; }
    KTreeItem* GetNextSibling() const { return next_; }
    KTreeItem* GetPreviousSibling() const { return previous_; }
    int32_t GetDepth() const { return depth_; }
    int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
    KTreeItem* Child(int32_t index) const { return children_[static_cast<size_t>(index)].get(); }
    bool HasChildren() const { return !children_.empty(); }

    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    int32_t GetCheckState() const { return flags_ & kCheckMask; }
    void SetCheckState(int32_t state) { flags_ = static_cast<uint8_t>((flags_ & ~kCheckMask) | (state & kCheckMask)); }
    bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
    void SetEnabled(bool on) { SetFlag(kEnabled, on); }
    bool IsOpen() const { return (flags_ & kOpen) != 0; }
    void SetOpen(bool on) { SetFlag(kOpen, on); }
    bool HasCheckBox() const { return (flags_ & kHasCheckBox) != 0; }
    void SetHasCheckBox(bool on) { SetFlag(kHasCheckBox, on); }

    KTextLabel& Label() { return label_; }
    const KTextLabel& Label() const { return label_; }
    KString GetText() const { return label_.GetText(); }
    void SetAttachment(std::unique_ptr<KTreeItemAttachment> attachment) { attachment_ = std::move(attachment); }
    KTreeItemAttachment* GetAttachment() const { return attachment_.get(); }

    // Whether ancestor is this item or one of its ancestors.
    bool IsInSubtreeOf(const KTreeItem* ancestor) const;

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
