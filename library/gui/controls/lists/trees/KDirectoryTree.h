#pragma once
// KDirectoryTree: a part of the file system as an indented tree of folders
// (the tree rows over KDirectoryNodes, which read the disk as rows open and
// as lookups and stored state need them). It owns its root; the current
// folder is the selected row, or none.
//
// Paths looked up are relative to the root and never leave it: a step that
// names no listed child (".." included) ends the walk. The root and the
// tree's top folders are never deleted.
//
// The tool bar (KDirectoryTreeTools.cpp) creates, renames and deletes the
// current folder; a tree over the top level also has root buttons, the
// mounted file systems ("Drives") and the favourites kept in
// "FavouritePaths.xml" in the user data folder.
#include "core/text/strings/KStringArray.h"
#include "gui/controls/lists/trees/KDirectoryNode.h"
#include "gui/controls/lists/trees/KTreeRows.h"

#include <memory>
#include <vector>

class KButton;
class KLayout;
class KPopupMenu;
struct KMouseEventArgs;

// The "Path" texts of a loaded favourites document, in file order; other
// children are skipped. Never throws.
void ReadFavouritePaths(const KXmlNode& root, KStringArray& paths);

class KDirectoryTree : public KTreeRows {
public:
    // Favourites menu values.
    static constexpr int64_t kAddFavourite = 10000;
    static constexpr int64_t kRemoveFavourite = 10001;
    // A favourites file larger than this reads as empty.
    static constexpr int64_t kMaxFavouritesBytes = 1 << 20;

    KDirectoryTree(KControl* parent, const KString& name, const KString& rootPath = KString(), bool showFiles = false,
                   bool showIcons = false);
    ~KDirectoryTree() override;

    // Replaces the root (any earlier node pointer becomes invalid).
    void SetRoot(std::unique_ptr<KDirectoryNode> root);
    KDirectoryNode* GetRoot() const { return static_cast<KDirectoryNode*>(GetRootNode()); }
    KDirectoryNode* GetRow(int32_t index) const { return static_cast<KDirectoryNode*>(GetRowNode(index)); }
    KDirectoryNode* GetCurrent() const { return static_cast<KDirectoryNode*>(GetSelectedNode()); }
    const KTextLabel& GetRootCaption() const { return rootCaption_; }

    // A new root over path; the caption shows the path unless it is empty or
    // showPathCaption is false ("Root" then). With notify the change and the
    // selection events are posted.
    void SetRootPath(const KString& path, bool notify, bool showPathCaption);
    // The node of a '/'-separated path below the root (names in natural
    // order, case ignored); the deepest one reached with returnDeepest, else
    // null when a step is missing.
    KDirectoryNode* FindNode(const KString& relativePath, bool returnDeepest);
    void SelectPath(const KString& relativePath, bool notify);
    void SelectAbsolutePath(const KString& path, bool notify);
    // The node's full path; the root's for null.
    KString GetNodePath(const KDirectoryNode* node) const;
    // Takes a node (and its subtree) out of the tree after its folder went;
    // a current folder inside it moves to the previous sibling (its deepest
    // last descendant when the node had children) or the parent. The root
    // is never removed: false.
    bool RemoveNode(KDirectoryNode* node, bool notify);
    // Null node: the root. Expanding lists the whole subtree (symbolic links
    // are not entered, so a loop cannot run away); collapsing drops the
    // children below the node and closes its ancestors.
    void ExpandAll(KDirectoryNode* node, bool expand, bool refresh);
    // Whether a node may be deleted: never the root, a top-level entry or a
    // root button's folder.
    bool IsProtected(const KDirectoryNode* node) const;

    // The tool bar: into layout, or a new bottom side layout.
    void CreateToolBar(KLayout* layout, bool flat);
    void OnCreateFolder(const KMouseEventArgs& args);
    void OnRenameFolder(const KMouseEventArgs& args);
    void OnDeleteFolder(const KMouseEventArgs& args);
    void OnRootButton(const KMouseEventArgs& args);
    void OnDrivesButton(const KMouseEventArgs& args);
    void OnFavouritesButton(const KMouseEventArgs& args);
    void OnDriveChosen(int64_t value);
    void OnFavouriteChosen(int64_t value);
    const KStringArray& GetRootPaths() const { return rootPaths_; }
    const KStringArray& GetMenuPaths() const { return menuPaths_; }
    static KString GetFavouritesPath();

    void LoadWindowState(KXmlNode& node) override;

private:
    void InstallRoot(std::unique_ptr<KDirectoryNode> root);
    // The favourites document; false (and an empty one rooted
    // "FavouritePaths") when it cannot be read.
    static bool ReadFavourites(KXmlNode& document, KString* error);
    // Removes the first "Path" of that text; false when there is none.
    static bool RemoveFavourite(KXmlNode& document, const KString& path);
    void SaveFavourites(KXmlNode& document);
    void RunMenu(std::unique_ptr<KPopupMenu> menu, bool favourites);

    KTextLabel rootCaption_;
    std::unique_ptr<KPopupMenu> popupMenu_;
    KStringArray rootPaths_;
    KStringArray menuPaths_;
    std::vector<KButton*> rootButtons_;
};
