#pragma once
// KTreeNode: a node as the tree rows see it, whatever record it is (the tree
// control's items, the preset folder tree's folders, the directory tree's
// directories): its place in the tree, its children, its row flags, the name
// stored state knows it by and the label its row shows.
//
// The flag bits are the same for every kind: bits 0-1 the check state (0 off,
// 1 on, 2 mixed), 2 enabled, 4 open, 5 has a check box; bit 3 (selected) is
// only set in the copy handed to the row painter.
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>

class KTreeNode {
public:
    static constexpr uint8_t kCheckMask = 0x03;
    static constexpr uint8_t kEnabled = 0x04;
    static constexpr uint8_t kSelected = 0x08;
    static constexpr uint8_t kOpen = 0x10;
    static constexpr uint8_t kHasCheckBox = 0x20;

    virtual ~KTreeNode() = default;

    virtual KTreeNode* GetParentNode() const = 0;
    virtual KTreeNode* GetNextSiblingNode() const = 0;
    virtual int32_t GetDepth() const = 0;
    // The children as known now (a directory lists what it has read).
    virtual int32_t ChildCount() const = 0;
    virtual KTreeNode* ChildNode(int32_t index) const = 0;
    // Whether the row shows an expander (a directory asks the disk once).
    virtual bool HasChildren() const { return ChildCount() > 0; }
    virtual uint8_t GetFlags() const = 0;
    virtual void SetFlags(uint8_t flags) = 0;
    // The name stored state keys the node by (empty: never stored or matched).
    virtual KString GetName() const = 0;
    virtual KTextLabel GetRowLabel() const = 0;
    // Reads children that are read on demand (before stored state visits them).
    virtual void ReadChildren() {}
    // Stored state found the node closed: children read on demand are
    // dropped, so that they are read anew when it opens again.
    virtual void ForgetChildren() {}

    int32_t GetCheckState() const { return GetFlags() & kCheckMask; }
    void SetCheckState(int32_t state) {
        SetFlags(static_cast<uint8_t>((GetFlags() & ~kCheckMask) | (state & kCheckMask)));
    }
    bool IsEnabled() const { return (GetFlags() & kEnabled) != 0; }
    bool IsOpen() const { return (GetFlags() & kOpen) != 0; }
    void SetOpen(bool on) { SetFlags(static_cast<uint8_t>(on ? GetFlags() | kOpen : GetFlags() & ~kOpen)); }
    bool HasCheckBox() const { return (GetFlags() & kHasCheckBox) != 0; }
    // Whether ancestor is this node or one of its ancestors.
    bool IsInSubtreeOf(const KTreeNode* ancestor) const {
        for (const KTreeNode* at = this; at; at = at->GetParentNode())
            if (at == ancestor) return true;
        return false;
    }
};
