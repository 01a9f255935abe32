#pragma once
// KDirectoryNode: a folder of the directory tree. Its subfolders are read
// from the disk on demand: the expander test lists the folder once to see
// whether it has any subfolder (and remembers the answer), its children are
// read when it is opened or when stored state needs them, and they are
// dropped when stored state finds it closed, so that opening it again reads
// the disk anew.
//
// A folder that cannot be listed has no subfolders.
#include "gui/controls/lists/KTreeNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class KDirectoryNode : public KTreeNode {
public:
    // Read flags.
    static constexpr uint8_t kChildrenRead = 0x01;
    static constexpr uint8_t kLeafTested = 0x02;
    static constexpr uint8_t kNoSubdirectories = 0x04;

    // A top folder: its whole path, shown as it is.
    explicit KDirectoryNode(const KString& path);

    KTreeNode* GetParentNode() const override { return parent_; }
    KTreeNode* GetNextSiblingNode() const override { return nextSibling_; }
    int32_t GetDepth() const override { return depth_; }
    int32_t ChildCount() const override { return static_cast<int32_t>(children_.size()); }
    KTreeNode* ChildNode(int32_t index) const override { return Child(index); }
    KDirectoryNode* Child(int32_t index) const { return children_[static_cast<size_t>(index)].get(); }
    // The leaf test: children read, or the disk asked once.
    bool HasChildren() const override;
    uint8_t GetFlags() const override { return flags_; }
    void SetFlags(uint8_t flags) override { flags_ = flags; }
    KString GetName() const override { return name_; }
    // Built anew for each request: the folder's display name.
    KTextLabel GetRowLabel() const override;
    void ReadChildren() override;
    void ForgetChildren() override;

    // Lists the subfolders (in order of name, without regard to case) as the
    // children, replacing any read before; sets the children-read flag.
    void ScanChildren();
    KString GetPath() const;
    uint8_t GetReadFlags() const { return readFlags_; }

private:
    KDirectoryNode(KDirectoryNode* parent, const KString& name);

    uint8_t flags_ = kEnabled | kHasCheckBox;
    KDirectoryNode* parent_ = nullptr;
    KDirectoryNode* nextSibling_ = nullptr;
    int32_t depth_ = 0;
    std::vector<std::unique_ptr<KDirectoryNode>> children_;
    KString name_;
    KString path_;  // top folders only
    mutable uint8_t readFlags_ = 0;
};
