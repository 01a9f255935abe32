#pragma once
// KDirectoryNode: a folder (or, when the tree shows files, a file) of the
// directory tree, or the tree's root. Children are read from the disk on
// demand: the expander test lists the folder once to see whether it has any
// visible subfolder (and remembers the answer), the children are read when
// the row opens, when a path is looked up or when stored state needs them,
// and they are dropped when the tree forgets them, so that the next reader
// lists the folder anew.
//
// A folder that cannot be listed has no children. A folder with icons shown
// may carry a ".dirsettings" document giving its row a style font ("font")
// and a sort priority among its siblings ("priority", smaller first); the
// file is outside input: an unreadable, oversized or malformed one is
// ignored.
//
// Children sort by priority, then files before folders, then by name in
// natural order (digit runs by value, case and accents ignored).
#include "gui/controls/lists/trees/KTreeNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class KBitmap;
class KXmlNode;

// What a ".dirsettings" document gives a folder's row.
struct KDirectorySettings {
    int32_t fontSlot = -1;  // -1 the tree's font, else a style font 0-7
    int8_t priority = 0;
};
// Reads the root element of a loaded ".dirsettings" document into settings;
// what it does not give stays. Never throws.
void ReadDirectorySettings(KXmlNode& root, KDirectorySettings& settings);

class KDirectoryNode : public KTreeNode {
public:
    // Read flags.
    static constexpr uint8_t kChildrenRead = 0x01;
    static constexpr uint8_t kLeafTested = 0x02;
    static constexpr uint8_t kNoSubdirectories = 0x04;
    // Options.
    static constexpr uint8_t kListFiles = 0x01;
    static constexpr uint8_t kShowIcons = 0x02;
    // ".dirsettings" larger than this is not read.
    static constexpr int64_t kMaxSettingsBytes = 65536;

    // The root: the folder it stands for ("" stands for the top level: the
    // file system's root and the user's main folders).
    explicit KDirectoryNode(const KString& rootPath, bool showFiles = false, bool showIcons = false,
                            int8_t priority = 0);

    KTreeNode* GetParentNode() const override { return parent_; }
    KTreeNode* GetNextSiblingNode() const override { return next_; }
    KDirectoryNode* GetParent() const { return parent_; }
    KDirectoryNode* GetNext() const { return next_; }
    KDirectoryNode* GetPrevious() const { return previous_; }
    int32_t GetDepth() const override { return depth_; }
    int32_t ChildCount() const override { return static_cast<int32_t>(children_.size()); }
    KTreeNode* ChildNode(int32_t index) const override { return Child(index); }
    KDirectoryNode* Child(int32_t index) const { return children_[static_cast<size_t>(index)].get(); }
    KDirectoryNode* LastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    // Whether the row shows an expander: children read, or the disk asked once.
    bool HasChildren() const override { return !IsLeaf(); }
    bool IsLeaf() const;
    uint8_t GetFlags() const override { return flags_; }
    void SetFlags(uint8_t flags) override { flags_ = flags; }
    KString GetName() const override { return name_; }
    KTextLabel GetRowLabel() const override;
    void ReadChildren() override;
    void ForgetChildren() override;

    // Lists the children anew (replacing any read before) and sets the
    // children-read flag.
    void ScanChildren();
    // The full path: the root's folder joined with the names below it.
    KString GetPath() const;
    // The names below the root joined with '/' ("" for the root).
    KString GetRelativePath() const;
    // The first child whose name equals name in natural order, or -1.
    int32_t IndexOfName(const KString& name) const;
    // Detaches and deletes a child with its subtree; the siblings are relinked.
    void RemoveChild(KDirectoryNode* child);
    // The name given after a rename; the node keeps its place until listed again.
    void Rename(const KString& name);

    const KString& GetDisplayName() const { return displayName_; }
    bool IsDirectory() const { return isDirectory_; }
    int8_t GetPriority() const { return priority_; }
    int32_t GetFontSlot() const { return fontSlot_; }
    uint8_t GetOptions() const { return options_; }
    bool IsRoot() const { return parent_ == nullptr; }
    // The row's icon (KFile::GetDirectoryIcon's, not owned): null for the
    // root, without icons shown, or when the lookup found none.
    KBitmap* GetIcon() const { return icon_; }
    const KString& GetRootPath() const { return rootPath_; }
    uint8_t GetReadFlags() const { return readFlags_; }
    void SetReadFlags(uint8_t flags) { readFlags_ = flags; }

private:
    KDirectoryNode(const KString& parentPath, uint8_t options, const KString& name, bool isDirectory, bool nameIsPath);
    void LoadSettings(const KString& path);
    void Relink();

    KString name_;
    KString displayName_;
    bool isDirectory_ = true;
    int8_t priority_ = 0;
    uint8_t flags_ = kEnabled | kHasCheckBox;
    KDirectoryNode* parent_ = nullptr;
    KDirectoryNode* next_ = nullptr;
    KDirectoryNode* previous_ = nullptr;
    int32_t depth_ = 0;
    mutable uint8_t readFlags_ = 0;
    std::vector<std::unique_ptr<KDirectoryNode>> children_;
    uint8_t options_ = 0;
    int32_t fontSlot_ = -1;
    KString rootPath_;
    KBitmap* icon_ = nullptr;
};
