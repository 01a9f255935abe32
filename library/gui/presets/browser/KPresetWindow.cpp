#include "gui/presets/browser/KPresetWindow.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/math/KSharedRandom.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/containers/KSplitter.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KForcedCursor.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/lists/KListKeys.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/presets/KPresetNameDialog.h"
#include "gui/presets/browser/KPresetBackup.h"
#include "gui/presets/browser/KPresetSearch.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "gui/windows/KBusyCursor.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlName.h"

#include <algorithm>

namespace {

constexpr uint8_t kNewNodeFlags = KTreeNode::kEnabled | KTreeNode::kOpen | KTreeNode::kHasCheckBox;
constexpr int32_t kIconFavourite = 109;

bool NamedLike(const KString& text, const char* name) { return text.CompareNoCase(0, KString::FromLatin1(name)) == 0; }

bool IsRandomizerFolder(const KString& name) {
    return NamedLike(name, "Randomizer") || NamedLike(name, "Randomizer Multi");
}

KString Attribute(const KXmlNode& node, const char* name) {
    KString text;
    node.GetAttributeText(text, KXmlName(KString::FromLatin1(name)), KString());
    return text;
}

void SetText(KXmlNode& node, const char* name, const KString& text) {
    KVariant v;
    v.SetText(text);
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
}

void SetFavourite(KXmlNode& node) {
    KVariant v;
    v.SetInt8(1);
    node.SetAttribute(KXmlName(KString("Favourite")), v);
}

bool Has(KXmlNode& node, const char* name) { return node.HasAttribute(KXmlName(KString::FromLatin1(name))); }

KXmlNode* FirstPreset(KXmlNode& node) {
    for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (NamedLike(child->GetName(), "preset")) return child;
        if (KXmlNode* found = FirstPreset(*child)) return found;
    }
    return nullptr;
}

int32_t CountFolders(const KXmlNode& node) {
    int32_t count = 0;
    for (const KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (NamedLike(child->GetName(), "Directory")) ++count;
        count += CountFolders(*child);
    }
    return count;
}

KString Plain(const KString& markup) {
    // Markup in a preset's name must not reach the question's markup.
    KString text;
    bool inTag = false;
    for (int32_t i = 0; i < markup.Length(); ++i) {
        const char16_t c = markup[i];
        if (c == u'<') inTag = true;
        if (!inTag) text.AppendChar(c);
        if (c == u'>') inTag = false;
    }
    return text;
}

// The file window's choice as it stood when the window was closed (hiding
// it may move the list's selection).
// Ok and an activated file both raise the change event before the window
// ends.
class KPresetFileWindow : public KFileSelectionWindow {
public:
    template <typename... A>
    explicit KPresetFileWindow(A&&... args) : KFileSelectionWindow(std::forward<A>(args)...) {
        ChangeEvent.AddHandler(this, &KPresetFileWindow::Record);
    }
    void Record(const KControlEventArgs&) { chosen = GetFilePath(); }
    KString chosen;
};

// A compact preset keeps its name and information twice: outside, and in
// its packed full form. An edit works on the full form, which the save packs
// again, so both say the same; the outer marks go into it first.
void UnpackForEdit(KXmlNode& preset) {
    if (!Has(preset, "compressed")) return;
    KXmlNode full;
    KPresetManager::DecompressPreset(preset, full);
    full.SetName(preset.GetName());
    full.RemoveAttribute(KXmlName(KString("Favourite")));
    if (Has(preset, "Favourite")) SetFavourite(full);
    if (Has(preset, "ExchangeIndex")) full.SetAttribute(KXmlName(KString("ExchangeIndex")), preset.GetAttribute());
    preset.Assign(full);
}

}  // namespace

// ---- folder nodes

KPresetFolderNode::KPresetFolderNode(const KString& name, KXmlNode* from)
    : KPresetTreeNode(name, KTextLabel()), folderName(name), element(from) {
    flags = kNewNodeFlags;
}

void KPresetFolderNode::Fill(KXmlNode& from) {
    element = &from;
    std::vector<std::unique_ptr<KPresetFolderNode>> made;
    for (KXmlNode* child = from.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (!NamedLike(child->GetName(), "Directory")) continue;
        const KString name = child->GetRequiredAttribute(KXmlName(KString("Name"))).GetString();
        if (IsRandomizerFolder(name)) continue;
        auto node = std::make_unique<KPresetFolderNode>(name, child);
        node->Fill(*child);
        made.push_back(std::move(node));
    }
    std::stable_sort(made.begin(), made.end(),
                     [](const auto& a, const auto& b) { return a->folderName.CompareNoCase(0, b->folderName) < 0; });
    for (auto& node : made) AddChild(std::move(node));
}

KPresetFolderNode* KPresetFolderNode::FindByElement(const KXmlNode* wanted) {
    if (element == wanted) return this;
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (KPresetFolderNode* found = ChildFolder(i)->FindByElement(wanted)) return found;
    return nullptr;
}

void KPresetFolderNode::RemoveChild(KPresetFolderNode* child) {
    std::vector<std::unique_ptr<KPresetTreeNode>> children = DetachChildren();
    for (auto& node : children)
        if (node.get() != child) AddChild(std::move(node));
}

// ---- the folder tree

KPresetTreeControl::KPresetTreeControl(KControl* parent, const KString& name, KPresetWindow* window)
    : KPresetFolderTree(parent, name), window_(window) {}

int32_t KPresetTreeControl::RowAt(KPoint point) const {
    const int32_t height = GetRowHeight();
    if (GetRowCount() == 0 || height <= 0) return -1;
    const KRect client = GetClientRect();
    const int32_t y = point.y + GetScrollBar()->GetScrollPosition() - client.top;
    if (y < 0) return -1;
    const int32_t row = y / height;
    return row < GetRowCount() ? row : -1;
}

bool KPresetTreeControl::CanAcceptDrop(KControl*, const KString& dragData, KPoint point) {
    if (dragData.CompareNoCase(0, KString("preset")) != 0) return false;
    const int32_t row = RowAt(point);
    if (row < 0) return false;
    if (GetRow(row) != GetSelected()) {
        SetSelectedNode(GetRow(row), false);
        EnsureVisible(GetRow(row));
        Invalidate();
    }
    return true;
}

bool KPresetTreeControl::AcceptDrop(KControl*, const KString&, KPoint point) {
    const int32_t row = RowAt(point);
    if (row >= 0 && window_ != nullptr) window_->MovePresetToFolder(static_cast<KPresetFolderNode*>(GetRow(row)));
    return row >= 0;
}

// ---- the preset list

int32_t KLabelledListItem::CompareWith(const KListItemInterface& other) const {
    return GetLabel().GetText().CompareNoCase(0, other.GetLabel().GetText());
}

KPresetListControl::KPresetListControl(KControl* parent, const KString& name, KPresetWindow* window)
    : KListControl(parent, name), window_(window) {}

KLabelledListItem* KPresetListControl::Row(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return dynamic_cast<KLabelledListItem*>(GetModel().GetItem(index));
}

int32_t KPresetListControl::OnEvent(KInputEvent& event) {
    switch (event.code) {
    case kInputLeftDoubleClick: window_->LoadSelectedPreset(); return 1;
    case kInputKeyDown:
        if (event.keyCode == klistkeys::kEnter) {
            window_->LoadSelectedPreset();
            return 1;
        }
        break;
    case kInputLeftDown: pressed_ = true; break;
    case kInputLeftUp: pressed_ = false; break;
    case kInputMouseMove:
        if (pressed_ && GetCurrentRow() >= 0) {
            pressed_ = false;
            StartDragDrop(KString("preset"));
            return 1;
        }
        break;
    default: break;
    }
    return KListControl::OnEvent(event);
}

void KPresetListControl::OnDragDropFinished(KControl* target, const KString& dragData, KPoint point, bool accepted) {
    KListControl::OnDragDropFinished(target, dragData, point, accepted);
    // Hovering over the folders showed them; the list's folder comes back.
    KPresetFolderNode* listed = window_->ListedFolder();
    KPresetTreeControl* tree = window_->Tree();
    if (listed != nullptr && listed != tree->Current()) {
        tree->SetSelectedNode(listed, false);
        tree->EnsureVisible(listed);
        tree->Invalidate();
    }
    window_->RefillPresetList();
}

// ---- the window

KPresetWindow::KPresetWindow(KPresetManager& manager, KControl* requester)
    : KControl(kcontrol::RootOf(requester), KString("Presets_") + manager.GetTypeName()), manager_(&manager) {
    if (!GetModule() && requester) SetModule(requester->GetModule());
    KControl* owner = requester != nullptr && !requester->IsGuiRoot() ? requester->GetWindow() : nullptr;
    CreateWindow(owner, manager.GetCaption(), true, KPoint{0, 0}, KSize{0, 0}, false);
    SetMinimalClientSize(KSize{400, 300});
    manager_->LoadXML();
    SetHelp(KString("<name>Preset management window</name> provides management for your presets."));
    KXmlNode& top = manager_->PresetTree();
    KXmlNode* first = FirstPreset(top);
    named_ = first != nullptr && Has(*first, "name");
    autoOpen = CountFolders(top) > 19 ? 1 : 0;
    BuildControls();
    KPresetList presets;
    KPresetManager::CollectPresets(top, presets, false);
    const int32_t index = KPresetManager::FindPresetIndex(top, presets, manager_->CurrentPreset().identifier);
    if (index >= 0) {
        pendingPreset_ = presets[static_cast<size_t>(index)];
        SelectPreset(pendingPreset_);
    } else {
        RefillPresetList();
    }
    // The layout decides the size: measured now that every control is in
    // and the window has its style.
    RecalculateLayout();
}

KPresetWindow::~KPresetWindow() = default;

KString KPresetWindow::GetPresetFilesFolder() const {
    return filesFolder_.IsEmpty() ? GetSystemFolder(1) : filesFolder_;
}

KButton* KPresetWindow::AddButton(KControl* parent, const char* name, const char* caption,
                                  void (KPresetWindow::*handler)(), const char* help) {
    auto* button = new KButton(parent, KString::FromLatin1(name), MakeTextLabel(KString::FromUtf8(caption), 24));
    if (help != nullptr) button->SetHelp(KString::FromUtf8(help));
    relays_.push_back(std::make_unique<KPresetWindowRelay>(this, handler, nullptr, nullptr));
    button->OnClick.AddHandler(relays_.back().get(), &KPresetWindowRelay::OnClick);
    return button;
}

KCaptionMenuItem* KPresetWindow::AddItem(KControl* parent, const char* name, const KTextLabel& label,
                                         void (KPresetWindow::*handler)(), const char* help, uint8_t* bound) {
    auto item = std::make_unique<KCaptionMenuItem>();
    item->name = KString::FromLatin1(name);
    item->label = label;
    if (help != nullptr) item->help = KString::FromUtf8(help);
    if (bound != nullptr) {
        item->itemFlags |= KCaptionMenuItem::kSwitchable;
        item->checked = *bound != 0;
    }
    relays_.push_back(std::make_unique<KPresetWindowRelay>(this, handler, item.get(), bound));
    item->ActivateEvent.AddHandler(relays_.back().get(), &KPresetWindowRelay::OnActivate);
    KCaptionMenuItem* attached = item.get();
    parent->AttachItem(std::move(item));
    return attached;
}

void KPresetWindowRelay::OnActivate(const KControlEventArgs&) {
    // A switch item's checked state is its bound byte's.
    if (bound_ != nullptr && item_ != nullptr) *bound_ = item_->checked ? 1 : 0;
    (window_->*handler_)();
}

void KPresetWindowRelay::OnClick(const KMouseEventArgs&) { (window_->*handler_)(); }

void KPresetWindow::BuildControls() {
    AddItem(this, "Backup", KTextLabel(KString("Backup"), 24), &KPresetWindow::BackupAllPresets,
            "<name>Backup</name> button lets you backup presets for all Orvalis software into a single file, so you "
            "can transfer it to a different machine and restore the presets there for example.",
            nullptr);
    AddItem(this, "Restore", KTextLabel(KString("Restore from backup"), 24), &KPresetWindow::RestoreAllPresets,
            "<name>Restore from backup</name> button lets you restore presets for all Orvalis software from a single "
            "file created by the <reference>Backup</reference> button.",
            nullptr);
    auto root = std::make_unique<KPresetFolderNode>(KString(), &manager_->PresetTree());
    root->Fill(manager_->PresetTree());
    rootFolder_ = root.get();

    auto* splitter = new KSplitter(this, KString("splitter"));
    splitter->SetGridSize(2, 1);
    SetClientControl(splitter);

    folderTree_ = new KPresetTreeControl(splitter, KString("tree"), this);
    folderTree_->SetCaption(KString("Folders"), 1);
    folderTree_->SelectionEvent.AddHandler(this, &KPresetWindow::OnTreeSelection);
    folderTree_->SetHelp(KString(
        "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons at the "
        "bottom of the window to create, rename or delete sub-folders. Note that these are not actual files & "
        "folders on disk, but are records in the preset database."));
    folderTree_->SetRoot(std::move(root));
    if (autoOpen) {
        folderTree_->SetTreeFlags(folderTree_->GetTreeFlags() | KTreeRows::kOpenOnClick);
        for (int32_t i = 0; i < rootFolder_->ChildCount(); ++i)
            rootFolder_->ChildFolder(i)->flags &= static_cast<uint8_t>(~KTreeNode::kOpen);
        folderTree_->RebuildRows();
    }
    AddItem(folderTree_, "AutoOpen", KTextLabel(KString("Auto-open"), 24), &KPresetWindow::OnAutoOpen,
            "<name>Auto-open</name> switch makes the tree automatically open selected items, so that all sub-folders "
            "are visible, whenever you select one. This makes it easier to browse through large structures containing "
            "many folders. The switch also makes the browser show all presets available in the selected folder "
            "including all sub-folders (except when you select the root folder).",
            &autoOpen);
    AddItem(folderTree_, "OpenAll", KTextLabel(KString("Open all"), 24), &KPresetWindow::OnOpenAll,
            "<name>Open all</name> button expands the whole tree, so you can see all of the folders. This may be "
            "handy when editing large preset structures.",
            nullptr);
    AddItem(folderTree_, "CloseAll", KTextLabel(KString("Close all"), 24), &KPresetWindow::OnCloseAll,
            "<name>Close all</name> button collapses the whole tree except for the root folder. This may be handy "
            "when editing large preset structures.",
            nullptr);
    auto* rowA = new KSideLayout(folderTree_, 3);
    auto* rowB = new KSideLayout(folderTree_, 3);
    addFolderButton = AddButton(folderTree_, "add", "Add", &KPresetWindow::CreatePresetFolder,
                                "<name>Add</name> button creates a new folder in the tree");
    renameFolderButton = AddButton(folderTree_, "rename", "Rename", &KPresetWindow::RenamePresetFolder,
                                   "<name>Rename</name> button lets you rename the selected folder.");
    deleteFolderButton =
        AddButton(folderTree_, "delete", "Delete", &KPresetWindow::DeletePresetFolder,
                  "<name>Delete</name> button deletes the folder including all the presets and subfolders in it.");
    for (KButton* b : {addFolderButton, renameFolderButton, deleteFolderButton}) rowB->AddControl(b);
    exportButton = AddButton(folderTree_, "export", "Export", &KPresetWindow::ExportPresetFolder,
                             "<name><img icon=export> Export</name> button lets you export the selected folder "
                             "including all presets and sub-folders into a file, which you can then transfer to any "
                             "computer. Or just use as a back-up.");
    importButton = AddButton(folderTree_, "import", "Import", &KPresetWindow::ImportPresetFolder,
                             "<name><img icon=import> Import</name> button lets you import a file containing presets "
                             "and sub-folders and add it to the selected folder. The importer will ask you whether to "
                             "destroy the original contents, so that the new presets replace previous ones, or to "
                             "keep both.");
    rowA->AddControl(exportButton);
    rowA->AddControl(importButton);

    presetList_ = new KPresetListControl(splitter, KString("listbox"), this);
    presetList_->SetCaption(KString("Presets"), 1);
    presetList_->CurrentItemEvent.AddHandler(this, &KPresetWindow::OnPresetSelected);
    presetList_->SetHelp(KString(
        "<name>Presets list</name> contains all presets available in the selected folder. "
        "<control>Double-click</control> "
        "on a preset or use <control>Load</control> button to load a preset. Use the buttons at the bottom of the "
        "list to perform additional changes. Please note that these are not actual files & folders on disk, but are "
        "records in the preset database."));
    if (named_) {
        AddItem(presetList_, "Favourite", MakeIconLabel(kIconFavourite, 0), &KPresetWindow::OnFavourite,
                "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the selected "
                "preset.",
                nullptr);
        AddItem(presetList_, "ShowFavourite", MakeTextIconLabel("Show", kIconFavourite, 0),
                &KPresetWindow::RefillPresetList,
                "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides the others.",
                &favouritesOnly);
        sortItem =
            AddItem(presetList_, "Sort", KTextLabel(KString("Sort"), 24), &KPresetWindow::RefillPresetList,
                    "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.", &sortedView);
    }
    AddItem(presetList_, "RandomPreset", MakeIconLabel(KPresetManagerEditor::kIconRandom, 0),
            &KPresetWindow::OnRandomPreset,
            "<name><img icon=randomize> Random</name> button selects and loads a random preset from the current "
            "folder. This way you can quickly browse the presets in the folder in a completely random order.",
            nullptr);
    AddItem(presetList_, "Previous", MakeIconLabel(KPresetManagerEditor::kIconPrevious, 0),
            &KPresetWindow::OnPreviousPreset,
            "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from the "
            "current folder.",
            nullptr);
    AddItem(presetList_, "Next", MakeIconLabel(KPresetManagerEditor::kIconNext, 0), &KPresetWindow::OnNextPreset,
            "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the current "
            "folder.",
            nullptr);
    auto* rowC = new KSideLayout(presetList_, 3);
    auto* rowD = new KSideLayout(presetList_, 3);
    submitButton = AddButton(presetList_, "OnlinePresetExchange", "Submit preset", &KPresetWindow::OnSubmitPreset,
                             "<name><img icon=network> Submit preset</name> button submits the selected preset to the "
                             "online exchange servers and retrieves all the presets currently in the database. This "
                             "feature serves as an online database of presets available for all the user community. "
                             "Please do not submit garbage presets.");
    downloadButton =
        AddButton(presetList_, "OnlinePresetExchange", "Download presets", &KPresetWindow::OnDownloadPresets,
                  "<name><img icon=network> Download presets</name> button retrieves all the presets "
                  "currently in the database. This feature serves as an online database of presets "
                  "available for all the user community. Please consider participating by submitting "
                  "your presets as well.");
    rowC->AddControl(submitButton);
    rowC->AddControl(downloadButton);
    loadButton = AddButton(presetList_, "load", "Load", &KPresetWindow::LoadSelectedPreset,
                           "<name>Load</name> button loads the specified preset. Please note that you can do the same "
                           "thing by double-clicking the preset itself or pressing the Enter key.");
    rowD->AddControl(loadButton);
    rowD->AddControl(AddButton(presetList_, "add", "Add", &KPresetWindow::OnAddPreset,
                               "<name>Add</name> button creates a new preset using the current settings."));
    if (named_) {
        renameButton = AddButton(presetList_, "rename", "Rename", &KPresetWindow::OnRenamePreset,
                                 "<name>Rename</name> button lets you rename the selected preset.");
        rowD->AddControl(renameButton);
    }
    replaceButton = AddButton(presetList_, "replace", "Replace", &KPresetWindow::OnReplacePreset,
                              "<name><img icon=replace> Replace</name> button replaces the selected preset by one with "
                              "current settings.");
    deleteButton = AddButton(presetList_, "delete", "Delete", &KPresetWindow::OnDeletePreset,
                             "<name>Delete</name> button deletes the selected preset.");
    rowD->AddControl(replaceButton);
    rowD->AddControl(deleteButton);
    splitter->SetCell(folderTree_, 0, 0);
    splitter->SetCell(presetList_, 1, 0);
    presetList_->SetFocus();

    AddCloseButton(MakeTextLabel(KString("Close"), 24));
    if (named_) {
        auto* search = new KSideLayout(this, 3);
        searchField_ = new KEditControl(this, KString("Search"), KString(), 1);
        // An empty field would measure no width: keep room for a few words.
        searchField_->SetMinimalClientSize(KSize{160, 0});
        searchField_->SetHelp(
            KString("<name>Search</name> filters the list of available presets to those containing "
                    "the keywords in name or information."));
        search->AddControl(AddLabelFor(KTextLabel(KString("Search"), 24), searchField_));
        search->AddControl(searchField_);
        search->AddControl(AddButton(this, "Clear", "Clear", &KPresetWindow::OnClearSearch,
                                     "<name>Clear</name> button deletes all text in the search field."));
        searchField_->ChangeEvent.AddHandler(this, &KPresetWindow::OnSearchChanged);

        auto* info = new KSideLayout(this, 3);
        infoField_ = new KEditControl(this, KString("info"), KString(), 1);
        infoField_->SetMultiLine(true);
        infoField_->SetCaption(KString("Preset information"), 1);
        infoField_->SetReadOnly(true);
        // An empty field measures next to nothing: keep room for a few
        // lines of text.
        infoField_->SetMinimalClientSize(KSize{240, 48});
        infoField_->SetHelp(
            KString("<name>Preset information</name> field contains optional information about the "
                    "preset, which you can edit when creating or renaming the preset."));
        info->AddControl(infoField_);
        AddItem(infoField_, "Edit", KTextLabel(KString("Edit"), 24), &KPresetWindow::OnEditInfo, nullptr, nullptr);
    }
}

void KPresetWindow::UpdateRectangles() {
    KControl::UpdateRectangles();
    RefillPresetList();
}

void KPresetWindow::LoadWindowState(KXmlNode& node) {
    presetList_->SetStateBit(10, 0, false);
    KControl::LoadWindowState(node);
    presetList_->SetStateBit(10, 0, true);
    RefillPresetList();
    folderTree_->SetStateBit(10, 0, false);
    KControl::LoadWindowState(node);
    folderTree_->SetStateBit(10, 0, true);
    if (pendingPreset_ != nullptr) {
        SelectPreset(pendingPreset_);
        pendingPreset_ = nullptr;
    }
}

KPresetFolderNode* KPresetWindow::CurrentFolder() const { return folderTree_->Current(); }

KXmlNode* KPresetWindow::CurrentPreset() const {
    KLabelledListItem* row = presetList_->Row(presetList_->GetCurrentRow());
    return row != nullptr ? row->preset : nullptr;
}

void KPresetWindow::UpdateFolderCaptions(KPresetFolderNode* node, const KSearchFilter* filter) {
    const KString name = node->GetParent() == nullptr ? KString("Root") : node->folderName;
    int32_t total = 0;
    int32_t matching = 0;
    CountFolderPresets(*node->element, filter, total, matching);
    if (node->element->GetParent() == nullptr) {
        // The randomizer's folders are not browsed presets.
        for (const char* hidden : {"Randomizer", "Randomizer Multi"}) {
            KVariant v;
            v.SetText(KString::FromLatin1(hidden));
            if (const KXmlNode* folder =
                    node->element->FindSubItemWithAttribute(KString("Directory"), KString("Name"), v)) {
                int32_t t = 0;
                int32_t m = 0;
                CountFolderPresets(*folder, filter, t, m);
                total -= t;
                matching -= m;
            }
        }
    }
    node->captionMarkup = PresetFolderCaption(name, matching, total, filter != nullptr);
    // Labels paint plain text: the row shows the caption without its tags.
    node->caption = KTextLabel(Plain(node->captionMarkup), 24);
    for (int32_t i = 0; i < node->ChildCount(); ++i) UpdateFolderCaptions(node->ChildFolder(i), filter);
}

int32_t KPresetWindow::FillList(KXmlNode& folder, bool subtree, const KSearchFilter* filter) {
    KPresetObject* target = manager_->GetTarget();
    KPresetNameSet names;
    int32_t renamed = 0;
    std::vector<KXmlNode*> presets;
    if (subtree) {
        std::function<void(KXmlNode&)> walk = [&](KXmlNode& node) {
            for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
                presets.push_back(child);
                walk(*child);
            }
        };
        walk(folder);
    } else {
        for (KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            presets.push_back(child);
    }
    auto& model = *presetList_->GetItemModel();
    for (KXmlNode* preset : presets) {
        if (!NamedLike(preset->GetName(), "preset")) continue;
        if (favouritesOnly && !Has(*preset, "Favourite")) continue;
        if (named_) {
            const KString name = Attribute(*preset, "name");
            if (filter != nullptr) {
                KString searched = name;
                searched.AppendChar(u' ');
                searched.Append(Attribute(*preset, "info"));
                if (!filter->Matches(searched)) continue;
            } else if (!autoOpen) {
                bool changed = false;
                const KString unique = MakeUniquePresetName(names, name, changed);
                if (changed) {
                    SetText(*preset, "name", unique);
                    ++renamed;
                }
            }
        }
        KTextLabel label;
        bool listed = false;
        if (target == nullptr) {
            listed = true;
            label = KTextLabel(Attribute(*preset, "name"), 24);
        } else if (target->HasFullPresetLabels() && Has(*preset, "compressed")) {
            KXmlNode full;
            KPresetManager::DecompressPreset(*preset, full);
            listed = GetPresetListLabel(*target, full, label, this);
        } else {
            listed = GetPresetListLabel(*target, *preset, label, this);
        }
        if (!listed) continue;
        // A picture label keeps its picture; a named one shows the star.
        const KTextLabelData* data = label.Data();
        const bool picture = data != nullptr && (data->contentFlags & KTextLabelData::kImage) != 0;
        if (named_ && !picture && Has(*preset, "Favourite")) label.Edit().SetIcon(kIconFavourite);
        model.Add(new KLabelledListItem(label, preset));
    }
    if (sortedView) {
        std::vector<KLabelledListItem*> rows;
        for (int32_t i = 0; i < model.GetCount(); ++i) rows.push_back(presetList_->Row(i));
        std::stable_sort(rows.begin(), rows.end(),
                         [](const KLabelledListItem* a, const KLabelledListItem* b) { return a->CompareWith(*b) < 0; });
        for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
            int32_t from = i;
            while (presetList_->Row(from) != rows[static_cast<size_t>(i)]) ++from;
            model.MoveItem(from, i);
        }
    }
    return renamed;
}

void KPresetWindow::RefillPresetList() {
    if (presetList_ == nullptr || folderTree_ == nullptr) return;
    Invalidate();
    const int32_t remembered = presetList_->GetCurrentRow();
    presetList_->GetItemModel()->Clear();
    const uint8_t treeFlags = folderTree_->GetTreeFlags();
    folderTree_->SetTreeFlags(autoOpen ? (treeFlags | KTreeRows::kOpenOnClick)
                                       : static_cast<uint8_t>(treeFlags & ~KTreeRows::kOpenOnClick));
    KPresetFolderNode* folder = folderTree_->Current();
    listedFolder_ = folder;
    if (folder == nullptr) {
        folder = rootFolder_;
        folderTree_->SetSelectedNode(folder, false);
        folderTree_->Invalidate();
    }
    KSearchFilter filter;
    KString search;
    if (searchField_ != nullptr) search = PresetSearchText(searchField_->GetText());
    filter.Build(search);
    const KSearchFilter* used = search.IsEmpty() ? nullptr : &filter;
    UpdateFolderCaptions(rootFolder_, used);
    folderTree_->Invalidate();
    bool hasFolders = false;
    int32_t renamed = 0;
    if ((autoOpen && folder != rootFolder_) || !search.IsEmpty()) {
        renamed = FillList(*folder->element, true, used);
        hasFolders = folder->element->HasSubItem(KString("Directory"));
    } else {
        renamed = FillList(*folder->element, false, nullptr);
    }
    if (renamed > 0) manager_->SaveXML();
    presetList_->UpdateRectangles();
    presetList_->SetCurrentRow(remembered >= 0 && remembered < presetList_->GetCount() ? remembered : -1, false);
    const bool nonRoot = folder != rootFolder_;
    const bool exchange = nonRoot && NamedLike(folder->folderName, "ONLINE EXCHANGE");
    const bool notEmpty = presetList_->GetCount() > 0;
    if (addFolderButton) addFolderButton->SetEnabled(!exchange);
    if (importButton) importButton->SetEnabled(!exchange);
    if (renameFolderButton) renameFolderButton->SetEnabled(nonRoot);
    if (deleteFolderButton) deleteFolderButton->SetEnabled(nonRoot);
    for (KButton* b : {loadButton, renameButton, replaceButton, deleteButton, submitButton})
        if (b) b->SetEnabled(notEmpty);
    if (sortItem) {
        if (notEmpty && !hasFolders)
            sortItem->itemFlags |= KCaptionMenuItem::kEnabled;
        else
            sortItem->itemFlags &= static_cast<uint8_t>(~KCaptionMenuItem::kEnabled);
    }
    ShowPresetInfo();
}

void KPresetWindow::RelayoutTree() {
    folderTree_->RebuildRows();
    folderTree_->Invalidate();
}

void KPresetWindow::Rebuild() {
    if (folderTree_->Current() != rootFolder_) folderTree_->SetSelectedNode(rootFolder_, false);
    folderTree_->SetSelectedNode(nullptr, false);
    listedFolder_ = nullptr;
    auto root = std::make_unique<KPresetFolderNode>(KString(), &manager_->PresetTree());
    rootFolder_ = root.get();
    folderTree_->SetRoot(std::move(root));
    rootFolder_->Fill(manager_->PresetTree());
    if (autoOpen) {
        for (int32_t i = 0; i < rootFolder_->ChildCount(); ++i)
            rootFolder_->ChildFolder(i)->flags &= static_cast<uint8_t>(~KTreeNode::kOpen);
    }
    RelayoutTree();
    presetList_->GetItemModel()->Clear();
    RefillPresetList();
}

void KPresetWindow::SelectPreset(KXmlNode* preset) {
    KXmlNode* element = preset;
    while (element->GetParent() != nullptr && !NamedLike(element->GetName(), "Directory"))
        element = element->GetParent();
    KPresetFolderNode* folder = rootFolder_->FindByElement(element);
    if (folder == nullptr) folder = rootFolder_;
    if (folder != folderTree_->Current()) {
        folderTree_->SetSelectedNode(folder, false);
        folderTree_->EnsureVisible(folder);
        folderTree_->Invalidate();
    }
    folderTree_->EnsureVisible(folder);
    RefillPresetList();
    for (int32_t i = 0; i < presetList_->GetCount(); ++i) {
        if (presetList_->Row(i)->preset == preset) {
            presetList_->SetCurrentRow(i, false);
            ShowPresetInfo();
            return;
        }
    }
}

template <class F>
void KPresetWindow::Guarded(bool reload, F action) {
    try {
        action();
    } catch (const KException& e) {
        ShowErrorMessage(this, MakeTextLabel(e.Message(), 24));
        if (!reload) return;
        KGuardedVoid("KPresetWindow reload", [&] {
            manager_->ReloadXML();
            Rebuild();
        });
    } catch (...) { ReportUnexpectedException("KPresetWindow handler"); }
}

void KPresetWindow::OnPresetSelected(const KControlEventArgs&) { ShowPresetInfo(); }

void KPresetWindow::ShowPresetInfo() {
    Guarded(false, [&] {
        KXmlNode* preset = CurrentPreset();
        if (infoField_ != nullptr && preset != nullptr) infoField_->SetText(Attribute(*preset, "info"));
    });
}

void KPresetWindow::SetCurrentPreset(KXmlNode* preset) {
    KPresetList presets;
    KPresetManager::CollectPresets(manager_->PresetTree(), presets, true);
    manager_->CurrentPreset().identifier = KPresetManager::GetPresetPath(*preset, presets);
    manager_->CurrentPreset().name = Attribute(*preset, "name");
    manager_->UpdatePresetsButton();
}

void KPresetWindow::LoadSelectedPreset() {
    Guarded(false, [&] {
        KXmlNode* preset = CurrentPreset();
        if (preset == nullptr) return;
        manager_->LoadPresetNode(*preset);
        SetCurrentPreset(preset);
    });
}

void KPresetWindow::Step(int32_t index) {
    presetList_->SetCurrentRow(index, true);
    ShowPresetInfo();
    LoadSelectedPreset();
}

void KPresetWindow::OnRandomPreset() {
    Guarded(false, [&] {
        const int32_t n = presetList_->GetCount();
        if (n <= 0) return;
        Step(static_cast<int32_t>(SharedRandom::Next() % static_cast<uint32_t>(n)));
    });
}

void KPresetWindow::OnPreviousPreset() {
    Guarded(false, [&] {
        const int32_t n = presetList_->GetCount();
        if (n <= 0) return;
        // Without a current row, Previous starts from the end.
        const int32_t c = presetList_->GetCurrentRow() < 0 ? 0 : presetList_->GetCurrentRow();
        Step((n + c - 1) % n);
    });
}

void KPresetWindow::OnNextPreset() {
    Guarded(false, [&] {
        const int32_t n = presetList_->GetCount();
        if (n <= 0) return;
        Step((presetList_->GetCurrentRow() + 1) % n);
    });
}

void KPresetWindow::OnAddPreset() {
    Guarded(true, [&] {
        KPresetFolderNode* folder = CurrentFolder();
        KPresetObject* target = manager_->GetTarget();
        if (folder == nullptr || target == nullptr) return;
        KXmlNode* preset = folder->element->AddSubItem(KString("preset"));
        KXmlNode& top = manager_->PresetTree();
        top.SetFlags(static_cast<uint8_t>(top.GetFlags() | KXmlNode::kFlagPreset));
        KXmlNode* current = CurrentPreset();
        const KString name = current != nullptr ? Attribute(*current, "name") : KString();
        bool saved = false;
        try {
            // The user names the new preset and may describe it.
            KPresetNameDialogScope dialog(this);
            saved = target->SavePreset(*preset, presetList_->GetCount(), false, name);
        } catch (...) {
            preset->Delete();
            throw;
        }
        if (!saved) {
            preset->Delete();
            return;
        }
        top.SetFlags(static_cast<uint8_t>(top.GetFlags() & ~KXmlNode::kFlagPreset));
        manager_->SaveXML();
        SetCurrentPreset(preset);
        EndModal(2);
    });
}

void KPresetWindow::OnRenamePreset() {
    Guarded(true, [&] {
        KXmlNode* preset = CurrentPreset();
        if (preset == nullptr) return;
        KString name = Attribute(*preset, "name");
        KString info = Attribute(*preset, "info");
        if (!ShowEditDialogWithInfo(this, KString("Rename preset"), name, KString("Information"), info, true, 0, false))
            return;
        UnpackForEdit(*preset);
        SetText(*preset, "name", name);
        if (!info.IsEmpty()) SetText(*preset, "info", info);
        manager_->SaveXML();
        RefillPresetList();
    });
}

void KPresetWindow::OnEditInfo() {
    Guarded(true, [&] {
        KXmlNode* preset = CurrentPreset();
        if (preset == nullptr) return;
        KString info = Attribute(*preset, "info");
        if (!ShowMultiLineEditDialog(this, KString("Edit preset information"), info, true, 0, false)) return;
        UnpackForEdit(*preset);
        SetText(*preset, "info", info);
        manager_->SaveXML();
        RefillPresetList();
    });
}

void KPresetWindow::OnReplacePreset() {
    Guarded(true, [&] {
        KXmlNode* preset = CurrentPreset();
        KPresetObject* target = manager_->GetTarget();
        if (preset == nullptr || target == nullptr) return;
        const KString question =
            named_ ? KStringFormatter::Format("Are you sure you want to replace the selected preset <cred>{0}</cred> ?",
                                              Plain(Attribute(*preset, "name")))
                   : KString("Are you sure you want to replace the selected preset?");
        if (!AskQuestion(this, KTextLabel(question), false)) return;
        const bool favourite = Has(*preset, "Favourite");
        const KString name = Attribute(*preset, "name");
        const KString info = Attribute(*preset, "info");
        preset->Clear();
        KXmlNode& top = manager_->PresetTree();
        top.SetFlags(static_cast<uint8_t>(top.GetFlags() | KXmlNode::kFlagPreset));
        target->SavePreset(*preset, presetList_->GetCount(), true, KString());
        top.SetFlags(static_cast<uint8_t>(top.GetFlags() & ~KXmlNode::kFlagPreset));
        if (named_) {
            SetText(*preset, "name", name);
            SetText(*preset, "info", info);
        }
        if (favourite) SetFavourite(*preset);
        manager_->SaveXML();
        SetCurrentPreset(preset);
        EndModal(2);
    });
}

void KPresetWindow::OnDeletePreset() {
    Guarded(true, [&] {
        KXmlNode* preset = CurrentPreset();
        if (CurrentFolder() == nullptr || preset == nullptr) return;
        const KString question =
            named_ ? KStringFormatter::Format("Are you sure you want to delete the selected preset <cred>{0}</cred> ?",
                                              Plain(Attribute(*preset, "name")))
                   : KString("Are you sure you want to delete the selected preset?");
        if (!AskQuestion(this, KTextLabel(question), false)) return;
        // The row goes with the refill; it must not point at a freed element
        // before that.
        presetList_->GetItemModel()->Clear();
        preset->Delete();
        manager_->SaveXML();
        RefillPresetList();
    });
}

void KPresetWindow::OnFavourite() {
    Guarded(true, [&] {
        KXmlNode* preset = CurrentPreset();
        if (preset == nullptr) return;
        if (Has(*preset, "Favourite"))
            preset->RemoveAttribute(KXmlName(KString("Favourite")));
        else
            SetFavourite(*preset);
        manager_->SaveXML();
        RefillPresetList();
    });
}

void KPresetWindow::OnPresetMoved(int32_t from, int32_t to) {
    Guarded(true, [&] {
        KPresetFolderNode* folder = CurrentFolder();
        if (folder == nullptr) return;
        KXmlNode& f = *folder->element;
        // Folders first, then the presets in their order; equal names keep it.
        std::vector<KXmlNode*> children;
        for (KXmlNode* child = f.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            children.push_back(child);
        std::stable_sort(children.begin(), children.end(),
                         [](KXmlNode* a, KXmlNode* b) { return a->GetName().CompareNoCase(0, b->GetName()) < 0; });
        int32_t first = static_cast<int32_t>(children.size());
        for (int32_t i = 0; i < static_cast<int32_t>(children.size()); ++i) {
            if (NamedLike(children[static_cast<size_t>(i)]->GetName(), "preset")) {
                first = i;
                break;
            }
        }
        const int32_t a = from + first;
        const int32_t b = to + first;
        if (a != b && children.size() >= 2 && a >= 0 && a < static_cast<int32_t>(children.size())) {
            KXmlNode* moved = children[static_cast<size_t>(a)];
            children.erase(children.begin() + a);
            const int32_t at = b <= 0 ? 0 : std::min(b, static_cast<int32_t>(children.size()));
            children.insert(children.begin() + at, moved);
        }
        // Relink in the new order: each child is moved to the end in turn.
        KXmlNode holder;
        for (KXmlNode* child : children) holder.AddSubItem(child->GetName())->Assign(*child);
        f.DeleteSubItems();
        for (KXmlNode* child = holder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            f.AddSubItem(child->GetName())->Assign(*child);
        // The folder nodes point at the elements, which are new now.
        manager_->SaveXML();
        Rebuild();
    });
}

void KPresetWindow::OnClearSearch() {
    if (searchField_ != nullptr) searchField_->SetText(KString());
    RefillPresetList();
}

bool KPresetWindow::MovePresetToFolder(KPresetFolderNode* node) {
    KXmlNode* preset = CurrentPreset();
    if (preset == nullptr) return false;
    if (node->GetParent() != nullptr) {
        KXmlNode* moved = node->element->AddSubItem(preset->GetName());
        moved->Assign(*preset);
        presetList_->GetItemModel()->Clear();
        preset->Delete();
    }
    if (!manager_->IsBound()) return false;
    manager_->SaveXML();
    return manager_->UpdateFileStamp();
}

void KPresetWindow::OnAutoOpen() { RefillPresetList(); }

void KPresetWindow::OnOpenAll() {
    folderTree_->SetSubtreeOpen(rootFolder_, true, true);
    RelayoutTree();
}

void KPresetWindow::OnCloseAll() {
    for (int32_t i = 0; i < rootFolder_->ChildCount(); ++i)
        rootFolder_->ChildFolder(i)->flags &= static_cast<uint8_t>(~KTreeNode::kOpen);
    rootFolder_->flags |= KTreeNode::kOpen;
    RelayoutTree();
}

// ---- folders

void KPresetWindow::CreatePresetFolder() {
    Guarded(true, [&] {
        KPresetFolderNode* parent = CurrentFolder();
        if (parent == nullptr) return;
        KString name("New folder ");
        if (!ShowEditDialog(this, KString("Enter the name of the new folder"), name, true, 0, false)) return;
        KXmlNode* element = parent->element->AddSubItem(KString("Directory"));
        SetText(*element, "Name", name);
        auto* node =
            static_cast<KPresetFolderNode*>(parent->AddChild(std::make_unique<KPresetFolderNode>(name, element)));
        manager_->SaveXML();
        RelayoutTree();
        if (node != folderTree_->Current()) {
            folderTree_->SetSelectedNode(node, false);
            folderTree_->EnsureVisible(node);
        }
        RefillPresetList();
    });
}

void KPresetWindow::RenamePresetFolder() {
    Guarded(true, [&] {
        KPresetFolderNode* node = CurrentFolder();
        if (node == nullptr) return;
        KString name = node->folderName;
        if (!ShowEditDialog(this, KString("Enter the new name of the folder"), name, true, 0, false)) return;
        SetText(*node->element, "Name", name);
        node->folderName = name;
        manager_->SaveXML();
        RelayoutTree();
        RefillPresetList();
    });
}

void KPresetWindow::DeletePresetFolder() {
    Guarded(true, [&] {
        KPresetFolderNode* node = CurrentFolder();
        // The root has nothing above it to be removed from.
        if (node == nullptr || node->GetParent() == nullptr) return;
        const KString question = KStringFormatter::Format(
            "Are you sure you want to delete the selected folder <cred>{0}</cred> including all its presets and "
            "sub-folders?",
            node->folderName);
        if (!AskQuestion(this, KTextLabel(question), false)) return;
        KPresetFolderNode* parent = node->ParentFolder();
        // The selection moves off the node first, and the list lets go of
        // its rows, so nothing points at what goes.
        folderTree_->SetSelectedNode(parent, false);
        folderTree_->EnsureVisible(parent);
        presetList_->GetItemModel()->Clear();
        listedFolder_ = nullptr;
        KXmlNode* element = node->element;
        parent->RemoveChild(node);
        element->Delete();
        RelayoutTree();
        manager_->SaveXML();
        RefillPresetList();
    });
}

bool KPresetWindow::ChooseFile(bool save, const char* name, const char* title, const char* description,
                               const char* extension, KString& path, KString* info) {
    KFileFilterList filters;
    filters.Add(KString::FromUtf8(description), KString::FromLatin1(extension));
    KPresetFileWindow window(this, KString::FromLatin1(name), save, 62, &filters, KString(),
                             KFileSelector::kTreeIcons | KFileSelector::kFileIcons | KFileSelector::kTreeToolBar);
    window.SetCaption(KString::FromUtf8(title), 0);
    KEditControl* field = nullptr;
    if (info != nullptr) {
        field = new KEditControl(window.GetCustomPanel(), KString("Info"), KString(), 1);
        field->SetMultiLine(true);
        field->SetCaption(KString("Add text to information"), 1);
        field->SetMinimalClientSize(KSize{field->GetMinimalClientSize().width, 100});
        field->SetLayoutRatio(KPoint{field->GetLayoutRatio().x, 100});
        window.GetCustomPanel()->SetClientControl(field);
    }
    KForcedCursorScope cursor(&window);
    if (KMessageBox::RunModal(window) != 1) return false;
    path = window.chosen;
    if (info != nullptr) *info = field->GetText();
    return !path.IsEmpty();
}

void KPresetWindow::ExportPresetFolder() {
    KPresetFolderNode* node = CurrentFolder();
    if (node == nullptr) return;
    KString path;
    if (!ChooseFile(true, "ExportPresets", "Export a preset directory", "Preset files", "kpresets", path, nullptr))
        return;
    Guarded(false, [&] { ExportPresetBundle(*node->element, path); });
}

void KPresetWindow::ImportPresetFolder() {
    KPresetFolderNode* node = CurrentFolder();
    if (node == nullptr) return;
    KString path;
    KString info;
    if (!ChooseFile(false, "ExportPresets", "Import a preset directory", "Preset files", "kpresets", path, &info))
        return;
    Guarded(true, [&] {
        KXmlNode bundle;
        LoadPresetBundle(path, bundle);
        const int32_t answer = AskChoice(this,
                                         KTextLabel(KString("Do you want to replace the contents of the selected "
                                                            "folder or add the imported presets next to existing "
                                                            "presets?")),
                                         MakeTextLabel(KString("Add"), 24), MakeTextLabel(KString("Replace"), 24),
                                         MakeTextLabel(KString("Cancel"), 24), 0);
        if (answer != 1 && answer != 2) return;
        KXmlNode* folder = node->element;
        // The list's rows may point at presets the import replaces.
        presetList_->GetItemModel()->Clear();
        const int32_t count = ImportPresetBundle(*folder, bundle, answer == 2, info);
        const KString message =
            answer == 2 ? KStringFormatter::Format("The contents have been replaced with {0} new presets.", count)
                        : KStringFormatter::Format("{0} new presets have been added.", count);
        ShowInformationMessage(this, KTextLabel(message));
        manager_->SaveXML();
        Rebuild();
    });
}

void KPresetWindow::BackupAllPresets() {
    KString path;
    if (!ChooseFile(true, "BackupPresets", "Backup presets for all Orvalis software", "Preset backup files",
                    "presetbackup", path, nullptr))
        return;
    KStringArray list;
    bool done = false;
    {
        BeginBusyCursor();
        Guarded(false, [&] {
            WritePresetBackup(GetPresetFilesFolder(), path, list);
            done = true;
        });
        EndBusyCursor();
    }
    if (done) ShowMultiLineText(this, KString("Backup"), PresetBackupReport(list));
}

void KPresetWindow::RestoreAllPresets() {
    KString path;
    if (ChooseFile(false, "BackupPresets", "Restore presets from backup for all Orvalis software",
                   "Preset backup files", "presetbackup", path, nullptr)) {
        if (!AskQuestion(this,
                         KTextLabel(KString("Are you sure you want to replace all preset files for every Orvalis "
                                            "software with the contents of the backup?")),
                         false))
            return;
        KPresetRestoreReport report;
        bool done = false;
        {
            BeginBusyCursor();
            Guarded(false, [&] {
                RestorePresetBackup(GetPresetFilesFolder(), path, report);
                done = true;
            });
            EndBusyCursor();
        }
        if (done) ShowMultiLineText(this, KString("Restore from backup"), PresetRestoreReport(report));
    }
    Guarded(false, [&] {
        manager_->ReloadXML();
        Rebuild();
    });
}

// ---- the exchange buttons

void KPresetWindow::OnSubmitPreset() {
    if (CurrentPreset() == nullptr) return;
    OnDownloadPresets();
}

void KPresetWindow::OnDownloadPresets() {
    // Nothing is sent or fetched: there is no exchange to reach.
    ShowInformationMessage(this, KTextLabel(KString("Online preset exchange is not available.")));
    Guarded(true, [&] { Rebuild(); });
}
