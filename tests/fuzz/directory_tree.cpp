// The directory tree's operations in any order, on a small folder tree with
// a link loop: each input byte picks an operation and the next one its
// argument (a listed row, a path from a fixed set). Selecting, expanding and
// collapsing (which deletes nodes), removing nodes, window state round trips,
// a new root and rebuilding the rows must never leave the tree holding a
// node it deleted, whatever came before; AddressSanitizer reports any read
// of one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/errors/KException.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "io/xml/KXmlNode.h"
#include "support/OwnerWindowRig.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* kPaths[] = {"",          "Drums",          "Drums/Kicks", "Drums/Kicks/Deep", "Drums/Snares",
                                  "Pads/Warm", "Pads/Warm/Soft", "Loop 02",     "Loop 2",           "missing/x",
                                  "..",        "Pads/link/Warm"};

struct Rig {
    Rig() {
        for (const char* path : {"Drums/Kicks/Deep", "Drums/Snares", "Pads/Warm/Soft", "Loop 02"})
            std::filesystem::create_directories(folder.Path(path));
        std::error_code ignored;
        std::filesystem::create_directory_symlink(folder.Path("Pads"), folder.Path("Pads/link"), ignored);
    }
    void NewTree() {
        delete tree;
        tree = new KDirectoryTree(windows.owner.get(), KString("Tree"), KString::FromUtf8(folder.Path()), false, false);
    }
    OwnerWindowRig windows;
    TempFolder folder;
    KDirectoryTree* tree = nullptr;
};

KDirectoryNode* RowNode(KDirectoryTree& tree, uint8_t pick) {
    const int32_t rows = tree.GetRowCount();
    if (rows == 0 || pick == 255) return nullptr;
    return tree.GetRow(pick % rows);
}

KString PathOf(uint8_t pick) { return KString::FromUtf8(kPaths[pick % (sizeof(kPaths) / sizeof(kPaths[0]))]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    rig.NewTree();
    KDirectoryTree& tree = *rig.tree;
    KXmlNode state(KString("state"));
    for (std::size_t i = 0; i + 1 < size && i < 256; i += 2) {
        const uint8_t arg = data[i + 1];
        try {
            switch (data[i] % 12) {
            case 0: tree.SelectPath(PathOf(arg), (arg & 1) != 0); break;
            case 1: tree.ExpandAll(RowNode(tree, arg), false, (arg & 1) != 0); break;
            case 2: tree.ExpandAll(RowNode(tree, arg), true, true); break;
            case 3: tree.RemoveNode(RowNode(tree, arg), false); break;
            case 4: tree.ToggleOpen(RowNode(tree, arg)); break;
            case 5: tree.SelectRow(arg % (tree.GetRowCount() + 1), false); break;
            case 6: tree.EnsureVisible(tree.FindNode(PathOf(arg), (arg & 1) != 0)); break;
            case 7: tree.SaveWindowState(state); break;
            case 8: tree.LoadWindowState(state); break;
            case 9: tree.SetRootPath(KString::FromUtf8(rig.folder.Path()), false, (arg & 1) != 0); break;
            case 10: tree.SetSubtreeOpen(RowNode(tree, arg), (arg & 1) != 0, true); break;
            default: tree.RebuildRows(); break;
            }
        } catch (const KException&) {}
        // What the tree shows after each step: its rows, current and paths.
        for (int32_t r = 0; r < tree.GetRowCount(); ++r) (void)tree.GetNodePath(tree.GetRow(r));
        if (KDirectoryNode* current = tree.GetCurrent()) (void)current->GetRelativePath();
    }
    return 0;
}
