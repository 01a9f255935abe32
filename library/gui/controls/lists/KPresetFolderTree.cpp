#include "gui/controls/lists/KPresetFolderTree.h"

KPresetFolderTree::KPresetFolderTree(KControl* parent, const KString& name) : KTreeRows(parent, name) {
    // A new tree has no queued GUI event.
    SetStateBit(1, 0, false);
}
