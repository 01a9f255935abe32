#pragma once
// KPresetFolderTree: the folder tree of the preset management window: the
// tree rows over KPresetTreeNodes (names from the node's name field, the
// label the node keeps). The owner attaches the root once it has read the
// folders; an owned root goes with the tree.
#include "gui/controls/lists/trees/KPresetTreeNode.h"
#include "gui/controls/lists/trees/KTreeRows.h"

#include <memory>

class KPresetFolderTree : public KTreeRows {
public:
    KPresetFolderTree(KControl* parent, const KString& name);

    void SetRoot(std::unique_ptr<KPresetTreeNode> root) { KTreeRows::SetRoot(root.release(), true); }
    void SetRoot(KPresetTreeNode* root, bool owned) { KTreeRows::SetRoot(root, owned); }
    KPresetTreeNode* GetRoot() const { return static_cast<KPresetTreeNode*>(GetRootNode()); }
    KPresetTreeNode* GetSelected() const { return static_cast<KPresetTreeNode*>(GetSelectedNode()); }
    KPresetTreeNode* GetRow(int32_t index) const { return static_cast<KPresetTreeNode*>(GetRowNode(index)); }
};
