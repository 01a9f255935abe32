#pragma once
// KTreeControl ("treecontrol"): the tree rows over KTreeItems that a caller
// or a description builds (its "item" elements with "check",
// "hascheckbox", "enabled", "open" and "selected"; "open" on the element
// opens or closes the whole tree).
#include "gui/controls/lists/trees/KTreeItem.h"
#include "gui/controls/lists/trees/KTreeRows.h"

#include <memory>

class KTreeControl : public KTreeRows {
public:
    using KTreeRows::KTreeRows;

    // The previous root goes when the control owns it; owned: the control
    // deletes the new one.
    void SetRoot(KTreeItem* root, bool owned) { KTreeRows::SetRoot(root, owned); }
    void SetRoot(std::unique_ptr<KTreeItem> root) { KTreeRows::SetRoot(root.release(), true); }
    KTreeItem* CreateRoot();
    KTreeItem* GetRoot() const { return static_cast<KTreeItem*>(GetRootNode()); }
    KTreeItem* GetSelected() const { return static_cast<KTreeItem*>(GetSelectedNode()); }
    KTreeItem* GetRow(int32_t index) const { return static_cast<KTreeItem*>(GetRowNode(index)); }

    void ReadProperties(KXmlNode& node) override;
};
