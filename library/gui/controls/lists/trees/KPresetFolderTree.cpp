#include "gui/controls/lists/trees/KPresetFolderTree.h"

KPresetFolderTree::KPresetFolderTree(KControl* parent, const KString& name) : KTreeRows(parent, name) {
    // A new tree has no queued GUI event.
    SetStateBit(1, 0, false);
}
