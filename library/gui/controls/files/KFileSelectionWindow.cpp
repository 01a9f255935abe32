#include "gui/controls/files/KFileSelectionWindow.h"

#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileListBox.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"

namespace {

using kcontrol::RootOf;

bool ReadText(KXmlNode& node, const char* key, KString& out) {
    if (!node.HasAttribute(KXmlName(KString::FromLatin1(key)))) return false;
    node.GetAttribute().GetText(out);
    return true;
}

// The relative path below root that text names, false when it names a place
// outside the root. Relative text is read against the root; ".." steps are
// never taken.
bool ResolveBelowRoot(const KString& root, const KString& typed, KString& relative) {
    KString text = typed;
    text.TrimLeft();
    text.TrimRight();
    if (root.IsEmpty()) {
        relative = text;
    } else if (!text.IsEmpty() && text[0] == u'/') {
        const KString base = KFile::GetAbsolutePath(root);
        const KString path = KFile::GetAbsolutePath(text);
        if (path == base) {
            relative = KString();
            return true;
        }
        if (path.Length() <= base.Length() || path.Mid(0, base.Length()) != base ||
            (base[base.Length() - 1] != u'/' && path[base.Length()] != u'/'))
            return false;
        relative = path.Mid(base.Length() + (base[base.Length() - 1] == u'/' ? 0 : 1));
    } else {
        relative = text;
    }
    KStringArray parts;
    Split(relative, u'/', parts);
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (parts[i] == KString("..") || parts[i].FindChar(u'\\') >= 0) return false;
    return true;
}

}  // namespace

KString FilterDisplayText(const KFileFilter& filter) {
    if (filter.GetExtensions().Count() == 0) return filter.GetDescription();
    return KStringFormatter::Format("{0} ({1})", filter.GetDescription(),
                                    JoinStrings(filter.GetExtensionsAsGiven(), KString(";")));
}

KFileSelectionWindow::KFileSelectionWindow(KControl* owner, const KString& name, bool save, int32_t /*windowOptions*/,
                                           const KFileFilterList* filters, const KString& rootPath,
                                           uint16_t selectorOptions)
    : KControl(RootOf(owner), KString("File_") + name) {
    KControl* ownerWindow = owner && !owner->IsGuiRoot() ? (owner->GetWindow() ? owner->GetWindow() : owner) : nullptr;
    CreateWindow(ownerWindow, KString(save ? "Save" : "Open"), true, KPoint{0, 0}, KSize{1, 1}, false);
    BuildContent(save, rootPath, filters, selectorOptions);
}

KFileSelectionWindow::~KFileSelectionWindow() = default;

namespace {
// The width of the path and name fields, in style units.
constexpr int32_t kFieldWidth = 400;
}  // namespace

void KFileSelectionWindow::BuildContent(bool save, const KString& rootPath, const KFileFilterList* filters,
                                        uint16_t selectorOptions) {
    windowFlags_ = static_cast<uint8_t>((save ? kSaveMode : 0) | kAskOverwrite);
    filters_ = filters;
    SetMinimalClientSize(KSize{600, 0});
    SetHelp(KString(
        "<name>File selection window</name> serves to select a file to save or load data. You can see a file "
        "selector in the middle of the window. The file selector contains a directory tree that you use to move "
        "across the file system. In many cases the range is limited to a sub-tree to maintain better "
        "organisation. Next to the tree you can see the list of files present in the selected directory. There "
        "is a splitter between both of them that you can use to change the width of both of the lists."));

    auto* top = new KSideLayout(this, 2);
    pathField_ = new KEditControl(this, KString("path"), KString(), 1);
    pathField_->CommitEvent.AddHandler(this, &KFileSelectionWindow::OnPathEnter);
    pathField_->SetHelp(
        KString("<name>Path</name> contains the current path. Write a different one and press Enter to jump into it."));
    top->AddControl(AddLabelFor(KTextLabel(KString("Path")), pathField_));
    // A side layout gives each control its own size: the fields ask for
    // room for a path or a name.
    pathField_->SetMinimalClientSize(KSize{kFieldWidth, pathField_->GetMinimalClientSize().height});
    top->AddControl(pathField_);
    if (selectorOptions & KFileSelector::kListOnly) {
        pathField_->SetVisible(false);
    } else {
        auto* locate =
            new KButton(this, KString("locate"), MakeIconLabel(121, 0), this, &KFileSelectionWindow::OnLocate);
        locate->SetHelp(KString(
            "<name><img icon=search> Locate</name> button shows the selected folder in system explorer/finder."));
        top->AddControl(locate);
    }

    selector_ = new KFileSelector(this, KString("fileselector"), rootPath, filters, selectorOptions);
    SetClientControl(selector_);
    selector_->GetTree()->SetMinVisibleRows(16);
    selector_->GetFileList()->SetMinVisibleRows(16);
    selector_->OnDirectoryChange.AddHandler(this, &KFileSelectionWindow::UpdatePathField);
    selector_->OnFileClick.AddHandler(this, &KFileSelectionWindow::OnListClick);
    selector_->OnFileActivate.AddHandler(this, &KFileSelectionWindow::OnSelectorActivate);

    KStatic* nameLabel = nullptr;
    if (save) {
        nameLabel = new KStatic(this, KString("filenamelabel"), KTextLabel(KString("Filename")), 0);
        nameField_ = new KEditControl(this, KString("filename"), KString(), 1);
        nameField_->SetMinimalClientSize(KSize{kFieldWidth, nameField_->GetMinimalClientSize().height});
        // Enter in the field takes the name as Ok does (the field keeps the
        // key from the window's default button).
        nameField_->CommitEvent.AddHandler(this, &KFileSelectionWindow::OnNameEnter);
        nameField_->SetHelp(
            KString("<name>Filename</name> contains the current filename into which to save data. It is modified "
                    "automatically when you select an existing file or you can modify it manually."));
    }
    if (filters_ && filters_->Count() > 1) {
        filterButton_ = new KButton(this, KString("filter"), KTextLabel(KString("Filter")), this,
                                    &KFileSelectionWindow::OnFilterButton);
        filterButton_->SetHelp(KString(
            "<name>Filter</name> button changes the current filter, which modifies the set of files shown in the "
            "file list based on their extension."));
        ApplyFilter();
    } else {
        selector_->Refresh(KString());
    }
    customPanel_ = new KPanel(this, KString("custom"), false);

    okButton_ = new KButton(this, KString("ok"), KTextLabel(KString("Ok")), this, &KFileSelectionWindow::OnOk);
    okButton_->MakeDefault();
    cancelButton_ = new KButton(this, KString("cancel"), KTextLabel(KString("Cancel")));
    cancelButton_->SetModalValue(2);
    auto* buttons = new KSideLayout(this, 3);
    buttons->AddControl(okButton_);
    buttons->AddControl(cancelButton_);
    (new KSideLayout(this, 3))->AddControl(customPanel_);
    if (filterButton_) (new KSideLayout(this, 3))->AddControl(filterButton_);
    if (nameField_) {
        auto* row = new KSideLayout(this, 3);
        row->AddControl(nameLabel);
        row->AddControl(nameField_);
        nameField_->SetFocus();
    } else {
        selector_->SetFocus();
    }
}

KString KFileSelectionWindow::FilterExtension() const {
    if (!filters_ || filterIndex_ < 0 || filterIndex_ >= filters_->Count()) return KString();
    const KStringArray& extensions = (*filters_)[filterIndex_]->GetExtensions();
    return extensions.Count() == 1 ? extensions[0] : KString();
}

KString KFileSelectionWindow::GetFileName() const {
    if (!nameField_) {
        const KFileListItem* item = selector_->GetFileList()->GetCurrentEntry();
        return item && !item->IsFolder() ? item->GetName() : KString();
    }
    KString name = nameField_->GetText();
    const KString extension = FilterExtension();
    if (!extension.IsEmpty()) name = name + KString(".") + extension;
    return name;
}

KString KFileSelectionWindow::GetFilePath() const {
    return KFile::CombinePath(selector_->GetCurrentFolderPath(), GetFileName());
}

void KFileSelectionWindow::SetFileName(const KString& name, bool keepRestoreFlag) {
    KFileListBox* list = selector_->GetFileList();
    list->SetCurrentRow(list->FindName(name), false);
    selector_->SetStateBit(11, 2, !keepRestoreFlag);
    if (!nameField_) return;
    KString shown = name;
    const KString extension = FilterExtension();
    if (!extension.IsEmpty() && KFile::ExtractExtension(name).CompareNoCase(0, extension) == 0 &&
        KFile::ExtractExtension(name).Length() == extension.Length()) {
        const int32_t dot = shown.FindLastNoCase(KString("."));
        if (dot >= 0) shown = shown.Mid(0, dot);
    }
    nameField_->SetText(shown);
    nameField_->SetSelection(0, shown.Length());
}

void KFileSelectionWindow::CopyCurrentName() {
    if (!nameField_) return;
    const KFileListItem* item = selector_->GetFileList()->GetCurrentEntry();
    if (!item || item->IsFolder()) return;
    KString name = item->GetName();
    const KString extension = FilterExtension();
    if (!extension.IsEmpty() && KFile::ExtractExtension(name).CompareNoCase(0, extension) == 0 &&
        KFile::ExtractExtension(name).Length() == extension.Length())
        name = name.Mid(0, name.Length() - extension.Length() - 1);
    nameField_->SetText(name);
    nameField_->SetSelection(0, name.Length());
}

void KFileSelectionWindow::ShowPathText(const KString& relativePath) { pathField_->SetText(relativePath); }

void KFileSelectionWindow::UpdatePathField(const KControlEventArgs&) {
    ShowPathText(selector_->GetCurrentRelativePath());
}

void KFileSelectionWindow::GoToPath(const KString& relativePath, bool keepRestoreFlag) {
    if (!KFile::IsDirectoryAvailable(KFile::CombinePath(selector_->GetRootPath(), relativePath))) return;
    selector_->SelectDirectory(relativePath, KString());
    ShowPathText(selector_->GetCurrentRelativePath());
    pathField_->SetStateBit(11, 2, !keepRestoreFlag);
}

void KFileSelectionWindow::OnNameEnter(const KControlEventArgs&) { OnOk(KMouseEventArgs{}); }

void KFileSelectionWindow::OnPathEnter(const KControlEventArgs&) {
    KString relative;
    if (ResolveBelowRoot(selector_->GetRootPath(), pathField_->GetText(), relative)) GoToPath(relative, false);
}

void KFileSelectionWindow::OnLocate(const KMouseEventArgs&) { KFile::ExecuteWWW(selector_->GetCurrentFolderPath()); }

void KFileSelectionWindow::OnListClick(const KControlEventArgs&) { CopyCurrentName(); }

void KFileSelectionWindow::OnSelectorActivate(const KControlEventArgs&) {
    const KFileListItem* item = selector_->GetFileList()->GetCurrentEntry();
    if (!item) return;
    if (item->IsFolder()) {
        GoToPath(KFile::CombinePath(selector_->GetCurrentRelativePath(), item->GetName()), false);
        return;
    }
    CopyCurrentName();
    KControlEventArgs args{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), args);
    OnFileChosen.Post(&GetMainEventQueue(), args);
    if (!(windowFlags_ & kStayOpenOnActivate)) Finish(1);
}

void KFileSelectionWindow::OnOk(const KMouseEventArgs&) {
    const KString name = GetFileName();
    const KString path = GetFilePath();
    // A save needs a typed name, not only the extension the filter adds.
    const bool named = nameField_ ? !nameField_->GetText().IsEmpty() : !name.IsEmpty();
    if (named && (IsSaveMode() || KFile::Exists(path)) && !KFile::IsDirectory(path)) {
        KControlEventArgs args{nullptr, this};
        ChangeEvent.ExecuteImmediately(&args);
        Finish(1);
        return;
    }
    ShowInformationMessage(this, KTextLabel(KString("You have to select a file.")), KString("Information"));
}

void KFileSelectionWindow::Finish(int32_t result) {
    if (result == 1 && IsSaveMode() && (windowFlags_ & kAskOverwrite) && KFile::Exists(GetFilePath())) {
        const bool several = (selector_->GetFileList()->GetListControlFlags() & KListControl::kMultipleSelection) != 0;
        const KString question =
            several
                ? KString("Are you sure you want to rewrite selected files?")
                : KStringFormatter::Format(
                      "Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>", GetFilePath());
        // Inside a host's call the question is asked non-modally: its "Yes"
        // ends the window then.
        AskQuestionThen(
            this, KTextLabel(question), false, [this, result] { EndModal(result); }, KString("Question"));
        return;
    }
    EndModal(result);
}

void KFileSelectionWindow::OnFilterButton(const KMouseEventArgs&) {
    if (!filters_ || filters_->Count() <= 1) return;
    filterMenu_ = std::make_unique<KPopupMenu>(this, KString("FilterMenu"));
    for (int32_t i = 0; i < filters_->Count(); ++i)
        filterMenu_->Add(FilterDisplayText(*(*filters_)[i]), KString(), -1, i);
    if (filterMenu_->ShowModal() != 1) return;
    const int64_t chosen = filterMenu_->GetResult();
    if (chosen >= 0 && chosen < filters_->Count()) SelectFilter(static_cast<int32_t>(chosen));
}

void KFileSelectionWindow::SelectFilter(int32_t index) {
    if (!filters_ || index < 0 || index >= filters_->Count()) return;
    filterIndex_ = index;
    ApplyFilter();
}

void KFileSelectionWindow::ApplyFilter() {
    if (!filters_ || filters_->Count() == 0) {
        currentFilter_.Clear();
        selector_->SetFilters(nullptr);
        if (filterButton_) filterButton_->SetVisible(false);
        return;
    }
    const KFileFilter& chosen = *(*filters_)[filterIndex_];
    currentFilter_.Clear();
    currentFilter_.Add(chosen.GetDescription(), JoinStrings(chosen.GetExtensionsAsGiven(), KString(";")));
    selector_->SetFilters(&currentFilter_);
    if (filterButton_) {
        filterButton_->SetVisible(true);
        filterButton_->SetCaptionLabel(KTextLabel(FilterDisplayText(chosen)));
    }
}

bool KFileSelectionWindow::SaveWindowState(KXmlNode& node) {
    KControl::SaveWindowState(node);
    selector_->SaveWindowState(*node.GetOrAddSubItem(KString("Selector")));
    customPanel_->SaveWindowState(*node.GetOrAddSubItem(KString("Custom")));
    if (filters_ && filters_->Count() > 1) {
        KVariant index;
        index.SetInteger(filterIndex_);
        node.SetAttribute(KXmlName("filterindex"), index);
    }
    if (selector_->WasRootEmpty()) node.SetAttribute(KXmlName("RootPath"), TextVariant(selector_->GetRootPath()));
    node.SetAttribute(KXmlName("Path"), TextVariant(selector_->GetCurrentRelativePath()));
    node.SetAttribute(KXmlName("FileName"), TextVariant(GetFileName()));
    return true;
}

void KFileSelectionWindow::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    if (selector_->StateBit(11, 2))
        if (KXmlNode* state = node.FindSubItem(KString("Selector"))) selector_->LoadWindowState(*state);
    if (KXmlNode* state = node.FindSubItem(KString("Custom"))) customPanel_->LoadWindowState(*state);
    KString text;
    if (filters_ && filters_->Count() > 1 && ReadText(node, "filterindex", text)) {
        // An optional '-' and the digits up to the first other character.
        int64_t value = 0;
        int32_t i = 0;
        const bool negative = text.Length() > 0 && text[0] == u'-';
        if (negative) ++i;
        for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9' && value < 1000000; ++i)
            value = value * 10 + (text[i] - u'0');
        if (!negative && value < filters_->Count()) SelectFilter(static_cast<int32_t>(value));
    }
    if (nameField_) {
        KFileListBox* list = selector_->GetFileList();
        list->SetCurrentRow(list->FindName(GetFileName()), false);
    }
    if (pathField_->StateBit(11, 2)) {
        if (selector_->WasRootEmpty() && ReadText(node, "RootPath", text)) selector_->SetRootPath(text, true);
        if (ReadText(node, "Path", text)) {
            KString relative;
            if (ResolveBelowRoot(selector_->GetRootPath(), text, relative)) GoToPath(relative, false);
        }
    }
    if (selector_->StateBit(11, 2) && ReadText(node, "FileName", text)) SetFileName(text, true);
}
