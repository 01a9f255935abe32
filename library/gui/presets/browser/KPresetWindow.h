#pragma once
// KPresetWindow: the preset management window of one preset manager: the
// folder tree ("Directory" elements) on the left, the presets of the
// selected folder on the right, and the buttons and items that load, add,
// rename, replace, delete, mark, search and annotate presets, manage,
// export and import folders, and back up or restore every preset file.
//
// Neither the tree nor the list stores presets: every folder node and list
// row points into the manager's preset tree. Every change is saved at once;
// a handler that meets a KException shows it and, where the change may be
// half done, reloads the tree from the file and rebuilds the window.
//
// Whether presets carry names decides the form: without names (the first
// preset found has no "name", or there is none) the window has no search
// row, information field, favourite and sort items, nor preset Rename.
//
// GUI thread only. The manager owns the window; the window owns its folder
// nodes.
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/lists/trees/KPresetFolderTree.h"
#include "gui/controls/lists/trees/KPresetTreeNode.h"
#include "presets/manager/KPresetManager.h"

#include <functional>
#include <memory>
#include <vector>

class KButton;
class KEditControl;
class KPresetWindow;
class KCaptionMenuItem;
struct KMouseEventArgs;

// One folder of the tree: its "Directory" element (the top element for the
// root), the folder name and the caption its row shows.
class KPresetFolderNode : public KPresetTreeNode {
public:
    KPresetFolderNode(const KString& name, KXmlNode* element);
    KString GetName() const override { return folderName; }
    KTextLabel GetRowLabel() const override { return caption; }
    KPresetFolderNode* ParentFolder() const { return static_cast<KPresetFolderNode*>(GetParent()); }
    KPresetFolderNode* ChildFolder(int32_t i) const { return static_cast<KPresetFolderNode*>(Child(i)); }

    // Builds the sub-folders from the element ("Randomizer" and
    // "Randomizer Multi" left out), sorted by name without regard to case.
    // Throws for a "Directory" without "Name".
    void Fill(KXmlNode& from);
    KPresetFolderNode* FindByElement(const KXmlNode* wanted);
    // Removes (and deletes) one child node.
    void RemoveChild(KPresetFolderNode* child);

    KString folderName;
    KXmlNode* element = nullptr;
    // The caption's markup (name, counts) and the label its row shows.
    KString captionMarkup;
    KTextLabel caption;
};

// The folder tree: presets dragged from the list drop on a folder row.
class KPresetTreeControl : public KPresetFolderTree {
public:
    KPresetTreeControl(KControl* parent, const KString& name, KPresetWindow* window);
    bool CanAcceptDrop(KControl* source, const KString& dragData, KPoint point) override;
    bool AcceptDrop(KControl* source, const KString& dragData, KPoint point) override;
    // The row under a point in the control's coordinates, or -1.
    int32_t RowAt(KPoint point) const;
    KPresetFolderNode* Current() const { return static_cast<KPresetFolderNode*>(GetSelected()); }

private:
    KPresetWindow* window_;
};

// A row of the preset list: its label and the preset element it shows.
class KLabelledListItem : public KListItem {
public:
    KLabelledListItem(const KTextLabel& label, KXmlNode* element) : KListItem(label), preset(element) {}
    int32_t CompareWith(const KListItemInterface& other) const override;
    KXmlNode* preset;
};

// The preset list: a double click or Enter loads, a drag carries "preset".
class KPresetListControl : public KListControl {
public:
    KPresetListControl(KControl* parent, const KString& name, KPresetWindow* window);
    int32_t OnEvent(KInputEvent& event) override;
    void OnDragDropFinished(KControl* target, const KString& dragData, KPoint point, bool accepted) override;
    KLabelledListItem* Row(int32_t index) const;

private:
    KPresetWindow* window_;
    bool pressed_ = false;
};

// Runs one handler of the window for a button's click or an item's
// activation (and keeps a switch item's bound byte).
class KPresetWindowRelay : public KEventReceiver {
public:
    KPresetWindowRelay(KPresetWindow* window, void (KPresetWindow::*handler)(), KCaptionMenuItem* item, uint8_t* bound)
        : window_(window), handler_(handler), item_(item), bound_(bound) {}
    void OnActivate(const KControlEventArgs& args);
    void OnClick(const KMouseEventArgs& args);

private:
    KPresetWindow* window_;
    void (KPresetWindow::*handler_)();
    KCaptionMenuItem* item_;
    uint8_t* bound_;
};

class KPresetWindow : public KControl {
public:
    KPresetWindow(KPresetManager& manager, KControl* requester);
    ~KPresetWindow() override;

    void UpdateRectangles() override;
    void LoadWindowState(KXmlNode& node) override;

    // The refill: folder captions, the listed presets, the buttons.
    void RefillPresetList();
    // A new folder tree from the preset tree, then the refill (root current).
    void Rebuild();
    void SelectPreset(KXmlNode* preset);
    void SetCurrentPreset(KXmlNode* preset);
    void ShowPresetInfo();

    // The list's current preset element, or null.
    KXmlNode* CurrentPreset() const;
    KPresetFolderNode* CurrentFolder() const;
    bool MovePresetToFolder(KPresetFolderNode* node);

    // List operations.
    void OnPresetSelected(const KControlEventArgs&);
    void LoadSelectedPreset();
    void OnRandomPreset();
    void OnPreviousPreset();
    void OnNextPreset();
    void OnAddPreset();
    void OnRenamePreset();
    void OnEditInfo();
    void OnReplacePreset();
    void OnDeletePreset();
    void OnFavourite();
    void OnPresetMoved(int32_t from, int32_t to);
    void OnClearSearch();
    // Folder operations.
    void CreatePresetFolder();
    void RenamePresetFolder();
    void DeletePresetFolder();
    void ExportPresetFolder();
    void ImportPresetFolder();
    void BackupAllPresets();
    void RestoreAllPresets();
    // The exchange buttons: there is no online exchange; both only rebuild.
    void OnSubmitPreset();
    void OnDownloadPresets();
    void OnAutoOpen();
    void OnOpenAll();
    void OnCloseAll();

    // The folder that holds every preset file (the vendor's user data folder
    // unless set).
    void SetPresetFilesFolder(const KString& folder) { filesFolder_ = folder; }
    KString GetPresetFilesFolder() const;

    KPresetManager& Manager() const { return *manager_; }
    KPresetTreeControl* Tree() const { return folderTree_; }
    KPresetListControl* List() const { return presetList_; }
    KEditControl* SearchField() const { return searchField_; }
    KEditControl* InfoField() const { return infoField_; }
    KPresetFolderNode* RootFolder() const { return rootFolder_; }
    KPresetFolderNode* ListedFolder() const { return listedFolder_; }
    bool IsNamed() const { return named_; }

    uint8_t autoOpen = 0;
    uint8_t favouritesOnly = 0;
    uint8_t sortedView = 0;

private:
    template <class F>
    void Guarded(bool reload, F action);
    void BuildControls();
    KButton* AddButton(KControl* parent, const char* name, const char* caption, void (KPresetWindow::*handler)(),
                       const char* help);
    KCaptionMenuItem* AddItem(KControl* parent, const char* name, const KTextLabel& label,
                              void (KPresetWindow::*handler)(), const char* help, uint8_t* bound);
    void OnTreeSelection(const KControlEventArgs&) { RefillPresetList(); }
    void OnSearchChanged(const KControlEventArgs&) { RefillPresetList(); }
    void UpdateFolderCaptions(KPresetFolderNode* node, const class KSearchFilter* filter);
    // Fills from the folder (or its whole subtree); the number renamed.
    int32_t FillList(KXmlNode& folder, bool subtree, const class KSearchFilter* filter);
    void Step(int32_t index);
    // Asks for a file in a file window; false when cancelled.
    bool ChooseFile(bool save, const char* name, const char* title, const char* description, const char* extension,
                    KString& path, KString* info);
    void RelayoutTree();

    KPresetManager* manager_;
    bool named_ = false;
    KPresetFolderNode* rootFolder_ = nullptr;
    KPresetFolderNode* listedFolder_ = nullptr;
    KPresetTreeControl* folderTree_ = nullptr;
    KPresetListControl* presetList_ = nullptr;
    KEditControl* searchField_ = nullptr;
    KEditControl* infoField_ = nullptr;
    KXmlNode* pendingPreset_ = nullptr;
    KString filesFolder_;
    std::vector<std::unique_ptr<KPresetWindowRelay>> relays_;

public:
    KButton* addFolderButton = nullptr;
    KButton* renameFolderButton = nullptr;
    KButton* deleteFolderButton = nullptr;
    KButton* exportButton = nullptr;
    KButton* importButton = nullptr;
    KButton* loadButton = nullptr;
    KButton* renameButton = nullptr;
    KButton* replaceButton = nullptr;
    KButton* deleteButton = nullptr;
    KButton* submitButton = nullptr;
    KButton* downloadButton = nullptr;
    KCaptionMenuItem* sortItem = nullptr;
};
