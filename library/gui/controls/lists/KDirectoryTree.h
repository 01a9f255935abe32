#pragma once
// KDirectoryTree: the file selector's folder tree: the tree rows over
// KDirectoryNodes, which read the disk as rows open and as stored state
// needs them.
#include "gui/controls/lists/KDirectoryNode.h"
#include "gui/controls/lists/KTreeRows.h"

#include <memory>

class KDirectoryTree : public KTreeRows {
public:
    using KTreeRows::KTreeRows;
    void SetRoot(std::unique_ptr<KDirectoryNode> root) { KTreeRows::SetRoot(root.release(), true); }
    KDirectoryNode* GetRoot() const { return static_cast<KDirectoryNode*>(GetRootNode()); }
    KDirectoryNode* GetRow(int32_t index) const { return static_cast<KDirectoryNode*>(GetRowNode(index)); }
};
