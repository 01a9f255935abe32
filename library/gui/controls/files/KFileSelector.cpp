#include "gui/controls/files/KFileSelector.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventQueue.h"
#include "core/math/KSharedRandom.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KSplitter.h"
#include "gui/controls/files/KFileListBox.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"

KFileSelector::KFileSelector(KControl* parent, const KString& name, const KString& rootPath,
                             const KFileFilterList* filters, uint16_t options)
    : KPanel(parent, name, false), filters_(filters), options_(options), rootWasEmpty_(rootPath.IsEmpty()) {
    for (KControl* at = this; at; at = at->GetParent()) {
        at->SetStateBit(10, 5, true);
        if (at->IsTopLevel()) break;
    }
    KControl* holder = this;
    if (!(options_ & kListOnly)) {
        splitter_ = new KSplitter(this, KString("splitter"));
        splitter_->SetGridSize(2, 1);
        SetClientControl(splitter_);
        holder = splitter_;
    }
    tree_ = new KDirectoryTree(holder, KString("DirectoryTree"), rootPath, false, (options_ & kTreeIcons) != 0);
    if (options_ & kCaptions) tree_->SetCaption(KString("Directory tree"), 1);
    tree_->SelectionEvent.AddHandler(this, &KFileSelector::OnTreeSelection);
    if (options_ & kTreeToolBar) tree_->CreateToolBar(nullptr, false);

    const bool fileIcons =
        (options_ & kFileIcons) != 0 && !((options_ & kNoIconsForOneExtension) && CountFilterExtensions(filters_) == 1);
    fileList_ = new KFileListBox(holder, KString("FileList"), false, fileIcons);
    if (options_ & kCaptions) fileList_->SetCaption(KString("Available files"), 1);
    fileList_->DoubleClickEvent.AddHandler(this, &KFileSelector::OnListActivate);
    if (options_ & kFileButtons) fileList_->CreateButtons(nullptr, false);
    fileList_->ClickEvent.AddHandler(this, &KFileSelector::OnListClick);
    fileList_->CurrentItemEvent.AddHandler(this, &KFileSelector::OnListCurrent);
    tree_->SetMinVisibleRows(4);
    fileList_->SetMinVisibleRows(4);

    if (options_ & kStepButtons) {
        auto* bar = new KSideLayout(fileList_, 3);
        (void)bar;
        auto* row = new KPanel(fileList_, KString("StepButtons"), false);
        bar->AddControl(row);
        auto* border = new KOccupyBorderLayout(row, 0, 5, 0, 0);
        (void)border;
        auto* buttons = new KSideLayout(row, 0);
        previous_ = new KButton(row, KString("Previous"), MakeIconLabel(9, 0), this, &KFileSelector::OnStep);
        auto* random = new KButton(row, KString("Random"), MakeIconLabel(112, 0), this, &KFileSelector::OnRandom);
        next_ = new KButton(row, KString("Next"), MakeIconLabel(8, 0), this, &KFileSelector::OnStep);
        buttons->AddControl(previous_);
        buttons->AddControl(random);
        buttons->AddControl(next_);
    }
    if (options_ & kListOnly) {
        tree_->SetVisible(false);
        SetClientControl(fileList_);
    } else {
        splitter_->SetCell(tree_, 0, 0);
        splitter_->SetCell(fileList_, 1, 0);
    }
    if (!rootPath.IsEmpty()) {
        try {
            KFile::CreatePath(rootPath);
        } catch (const KException&) {
        } catch (...) { ReportUnexpectedException("KFileSelector::KFileSelector create root path ", rootPath); }
    }
    Refresh(KString());
}

const KString& KFileSelector::GetRootPath() const { return tree_->GetRoot()->GetRootPath(); }

KString KFileSelector::GetCurrentFolderPath() const { return tree_->GetNodePath(tree_->GetCurrent()); }

KString KFileSelector::GetCurrentRelativePath() const {
    return tree_->GetCurrent() ? tree_->GetCurrent()->GetRelativePath() : KString();
}

void KFileSelector::MakeCurrent(const KString& fileName) {
    if (!fileName.IsEmpty()) fileList_->SetCurrentRow(fileList_->FindName(fileName), false);
}

void KFileSelector::Refresh(const KString& fileName) {
    const KString path = GetCurrentFolderPath();
    if (KFile::IsDirectoryAvailable(path) && !path.IsEmpty()) {
        fileList_->SetEnabled(true);
        try {
            fileList_->SetDirectory(path, filters_);
        } catch (const KException&) { fileList_->ClearEntries(); }
        MakeCurrent(fileName);
    } else {
        fileList_->SetEnabled(false);
        fileList_->ClearEntries();
    }
}

void KFileSelector::SetRootPath(const KString& path, bool showPathCaption) {
    if (path.CompareNoCase(0, GetRootPath()) == 0 && path.Length() == GetRootPath().Length()) return;
    tree_->SetRootPath(path, false, showPathCaption);
    Refresh(KString());
}

void KFileSelector::SelectDirectory(const KString& relativePath, const KString& fileName) {
    const KString current = GetCurrentRelativePath();
    const bool same =
        tree_->GetCurrent() && relativePath.Length() == current.Length() && relativePath.CompareNoCase(0, current) == 0;
    if (!same) {
        if (KDirectoryNode* node = tree_->FindNode(relativePath, true)) {
            for (KDirectoryNode* up = node->GetParent(); up; up = up->GetParent()) up->SetOpen(true);
            tree_->RebuildRows();
            tree_->SetSelectedNode(node, false);
        }
        Refresh(fileName);
    } else {
        MakeCurrent(fileName);
    }
}

void KFileSelector::SelectFile(const KString& path) {
    KString folder = path;
    KString name;
    if (!KFile::IsDirectory(path)) {
        name = KFile::ExtractFileName(path);
        folder = KFile::ExtractPath(path);
    }
    SelectDirectory(KFile::MakeRelativePath(folder, GetRootPath()), name);
}

void KFileSelector::SetFilters(const KFileFilterList* filters) {
    filters_ = filters;
    const KFileListItem* item = fileList_->GetCurrentEntry();
    Refresh(item && !item->IsFolder() ? item->GetName() : KString());
}

void KFileSelector::GetSelectedFiles(std::vector<KString>& out) const {
    const KString folder = GetCurrentFolderPath();
    const size_t before = out.size();
    for (int32_t i = 0; i < fileList_->GetCount(); ++i) {
        const KFileListItem* item = fileList_->Rows().Row(i);
        if (item->IsSelected()) out.push_back(KFile::CombinePath(folder, item->GetName()));
    }
    if (out.size() != before) return;
    const KFileListItem* item = fileList_->GetCurrentEntry();
    if (item && !item->IsFolder() && !item->GetName().IsEmpty())
        out.push_back(KFile::CombinePath(folder, item->GetName()));
}

void KFileSelector::Post(KEvent<KControlEventArgs>& event) {
    KControlEventArgs args{nullptr, this};
    event.Post(&GetMainEventQueue(), args);
}

void KFileSelector::PostChange() { Post(ChangeEvent); }

void KFileSelector::OnTreeSelection(const KControlEventArgs&) {
    Refresh(KString());
    Post(OnDirectoryChange);
    PostChange();
}

void KFileSelector::OnListClick(const KMouseEventArgs&) { Post(OnFileClick); }

void KFileSelector::OnListCurrent(const KControlEventArgs&) { PostChange(); }

void KFileSelector::OnListActivate(const KMouseEventArgs&) {
    const KFileListItem* item = fileList_->GetCurrentEntry();
    if (!item) return;
    if (!item->IsFolder()) {
        Post(OnFileActivate);
        return;
    }
    SelectDirectory(KFile::CombinePath(GetCurrentRelativePath(), item->GetName()), KString());
}

void KFileSelector::OnStep(const KMouseEventArgs& args) {
    const int32_t count = fileList_->GetCount();
    if (count <= 1) return;
    const int32_t step = args.source == previous_ ? -1 : 1;
    int32_t index = fileList_->GetCurrentRow() + step;
    index = index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
    fileList_->SetCurrentRow(index, false);
    PostChange();
    Post(OnFileActivate);
}

void KFileSelector::OnRandom(const KMouseEventArgs&) {
    const int32_t count = fileList_->GetCount();
    if (count <= 1) return;
    // The draw is unsigned: as a signed number half of them would index below 0.
    const uint32_t draw = SharedRandom::Next();
    const int32_t index = static_cast<int32_t>(draw % static_cast<uint32_t>(count));
    fileList_->SetCurrentRow(index, true);
    PostChange();
    Post(OnFileActivate);
}

int32_t KFileSelector::AcceptFiles(const std::vector<KString>& paths) {
    return KGuarded("KFileSelector::AcceptFiles", 0, [&] {
        if (paths.empty() || !IsEnabledInTree()) return 0;
        SelectFile(paths.front());
        return 1;
    });
}

void KFileSelector::OnDragDropFinished(KControl*, const KString&, KPoint, bool) { PostChange(); }

void KFileSelector::UpdateRectangles() {
    KPanel::UpdateRectangles();
    tree_->SetColorize(GetColorize());
    fileList_->SetColorize(GetColorize());
}

void KFileSelector::WriteHelpInfo(KXmlNode& node) {
    KPanel::WriteHelpInfo(node);
    node.SetAttribute(KXmlName("controlname"), TextVariant("File selector"));
    node.SetAttribute(
        KXmlName("control"),
        TextVariant("File selector contains a directory tree that you use to move across the file system. In many "
                    "cases the range is limited to a sub-tree to maintain better organisation. Next to the tree you "
                    "can see the list of files present in the selected directory. There is a splitter between both of "
                    "them that you can use to change the width of both of the lists."));
}

void KFileSelector::LoadWindowState(KXmlNode& node) {
    // The tree's folder comes back first, so that the list then restores its
    // state over the right folder.
    fileList_->SetStateBit(11, 2, false);
    KPanel::LoadWindowState(node);
    fileList_->SetStateBit(11, 2, true);
    Refresh(KString());
}
