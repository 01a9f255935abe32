// The directory tree's tool bar: folder operations, root buttons, the
// mounted file systems and the favourites file.
#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/files/streams/KFileStream.h"
#include "io/xml/KXmlNode.h"

namespace {

KString Trimmed(KString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

KString Message(const KException& e) { return e.Message(); }

struct RootButton {
    const char* caption;  // also the control's name
    int32_t folder;       // a system folder; kNoFolder: the empty root, all drives
};
constexpr int32_t kNoFolder = 22;
// On Linux the desktop, documents and downloads folders are the user's XDG
// folders (user-dirs.dirs), the home folder's "Desktop", "Documents" and
// "Downloads" without one.
constexpr RootButton kRootButtons[5] = {{"Root", kNoFolder},
                                        {"Home", kFolderHome},
                                        {"Desktop", kFolderDesktop},
                                        {"Documents", kFolderDocuments},
                                        {"Downloads", kFolderDownloads}};

KString RootButtonPath(int32_t index) {
    const int32_t folder = kRootButtons[index].folder;
    return folder == kNoFolder ? KString() : GetSystemFolder(folder);
}

// A flat button draws without a background.
template <typename Button>
Button* Flat(Button* button, bool flat) {
    if (flat) button->SetControlType(kControlTypeNoBackground);
    return button;
}

}  // namespace

void ReadFavouritePaths(const KXmlNode& root, KStringArray& paths) {
    for (KXmlNode* child = root.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("Path")) != 0) continue;
        KString text;
        child->Value().GetText(text);
        // A path is one line of text; anything else is no folder to go to.
        if (text.IsEmpty() || text.FindChar(u'\n') >= 0 || text.FindChar(u'\0') >= 0) continue;
        paths.Add(text);
    }
}

KString KDirectoryTree::GetFavouritesPath() {
    return KDataFolders::GetDataPath_File_User(KString(), KString("FavouritePaths.xml"), false);
}

bool KDirectoryTree::ReadFavourites(KXmlNode& document, KString* error) {
    try {
        // The checked open refuses a FIFO, a device or a file past the cap.
        document.LoadFile(GetFavouritesPath(), kMaxFavouritesBytes);
        return true;
    } catch (const KException& e) {
        if (error) *error = Message(e);
    }
    document.Clear();
    document.SetName(KString("FavouritePaths"));
    return false;
}

bool KDirectoryTree::RemoveFavourite(KXmlNode& document, const KString& path) {
    for (KXmlNode* child = document.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("Path")) != 0) continue;
        if (child->Value().Compare(TextVariant(path)) == 0) {
            child->Delete();
            return true;
        }
    }
    return false;
}

void KDirectoryTree::SaveFavourites(KXmlNode& document) {
    try {
        document.SaveXMLFile(GetFavouritesPath(), false);
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(Message(e)), KString("Error")); }
}

void KDirectoryTree::CreateToolBar(KLayout* layout, bool flat) {
    if (!layout) layout = new KSideLayout(this, 3);
    layout->AddControl(
        Flat(new KButton(this, KString("create"), KTextLabel(KString("Create")), this, &KDirectoryTree::OnCreateFolder),
             flat));
    layout->AddControl(
        Flat(new KButton(this, KString("rename"), KTextLabel(KString("Rename")), this, &KDirectoryTree::OnRenameFolder),
             flat));
    layout->AddControl(
        Flat(new KButton(this, KString("delete"), KTextLabel(KString("Delete")), this, &KDirectoryTree::OnDeleteFolder),
             flat));
    if (!GetRoot() || !GetRoot()->GetRootPath().IsEmpty()) return;
    rootPaths_.Clear();
    rootButtons_.clear();
    auto* side = new KSideLayout(this, 0);
    for (int32_t i = 0; i < 5; ++i) {
        rootPaths_.Add(RootButtonPath(i));
        const KString caption = KString::FromLatin1(kRootButtons[i].caption);
        auto* button = Flat(new KButton(this, caption, KTextLabel(caption), this, &KDirectoryTree::OnRootButton), flat);
        rootButtons_.push_back(button);
        side->AddControl(button);
    }
    auto* drives = Flat(
        new KButton(this, KString("Drives"), MakeTextIconLabel("Drives", 44, 1), this, &KDirectoryTree::OnDrivesButton),
        flat);
    drives->SetColorize(0xFF007F1Bu);
    side->AddControl(drives);
    auto* favourites = Flat(new KButton(this, KString("Favourites"), MakeTextIconLabel("Favourites", 109, 1), this,
                                        &KDirectoryTree::OnFavouritesButton),
                            flat);
    favourites->SetColorize(0xFF7F0000u);
    side->AddControl(favourites);
}

void KDirectoryTree::OnCreateFolder(const KMouseEventArgs&) {
    KString answer;
    if (!ShowEditDialog(this, KString("Enter new directory name"), answer, true, 0, false)) return;
    answer = Trimmed(answer);
    KDirectoryNode* parent = GetCurrent() ? GetCurrent() : GetRoot();
    if (!parent || answer.IsEmpty()) return;
    // One new folder inside the parent: no separators, no steps upwards.
    if (answer.FindChar(u'/') >= 0 || answer.FindChar(u'\\') >= 0 || answer == KString(".") ||
        answer == KString("..")) {
        ShowErrorMessage(this, KTextLabel(KStringFormatter::Format("Invalid directory name \"{0}\".", answer)),
                         KString("Error"));
        return;
    }
    const KString path = KFile::CombinePath(parent->GetPath(), answer);
    try {
        KFile::CreatePath(path);
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(Message(e)), KString("Error")); }
    parent->ForgetChildren();
    parent->SetReadFlags(0);
    SelectAbsolutePath(path, true);
    RebuildRows();
}

void KDirectoryTree::OnRenameFolder(const KMouseEventArgs&) {
    KDirectoryNode* node = GetCurrent();
    if (!node) return;
    if (IsProtected(node)) {
        ShowErrorMessage(this,
                         KTextLabel(KStringFormatter::Format("Directory '{0}' cannot be renamed.", node->GetPath())),
                         KString("Error"));
        return;
    }
    KString answer = node->GetName();
    if (!ShowEditDialog(this, KStringFormatter::Format("Rename directory \"{0}\" to", node->GetName()), answer, true, 0,
                        false))
        return;
    answer = Trimmed(answer);
    if (answer.IsEmpty() || answer.FindChar(u'/') >= 0 || answer.FindChar(u'\\') >= 0 || answer == KString(".") ||
        answer == KString("..")) {
        ShowErrorMessage(this, KTextLabel(KStringFormatter::Format("Invalid directory name \"{0}\".", answer)),
                         KString("Error"));
        return;
    }
    const KString old = node->GetPath();
    try {
        KFile::Rename(old, KFile::CombinePath(KFile::ExtractPath(old), answer));
        node->Rename(answer);
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(Message(e)), KString("Error")); }
    Refresh();
    PostSelection();
}

void KDirectoryTree::OnDeleteFolder(const KMouseEventArgs&) {
    KDirectoryNode* node = GetCurrent();
    if (!node) return;
    if (IsProtected(node)) {
        ShowErrorMessage(this,
                         KTextLabel(KStringFormatter::Format("Directory '{0}' cannot be deleted.", node->GetPath())),
                         KString("Error"));
        return;
    }
    const KString question = KStringFormatter::Format(
        "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all subdirectories?",
        node->GetName());
    if (!AskQuestion(this, KTextLabel(question), false, KString("Question"))) return;
    try {
        KFile::DeleteTree(node->GetPath());
    } catch (const KException& e) {
        ShowErrorMessage(this, KTextLabel(Message(e)), KString("Error"));
        return;
    }
    // The parent becomes current before the node goes.
    SetSelectedNode(node->GetParent(), false);
    RemoveNode(node, false);
    Refresh();
    PostSelection();
}

void KDirectoryTree::OnRootButton(const KMouseEventArgs& args) {
    for (size_t i = 0; i < rootButtons_.size(); ++i)
        if (rootButtons_[i] == args.source && static_cast<int32_t>(i) < rootPaths_.Count())
            SetRootPath(rootPaths_[static_cast<int32_t>(i)], true, true);
}

void KDirectoryTree::RunMenu(std::unique_ptr<KPopupMenu> menu, bool favourites) {
    popupMenu_ = std::move(menu);
    if (popupMenu_->ShowModal() != 1) return;
    const int64_t value = popupMenu_->GetResult();
    if (favourites)
        OnFavouriteChosen(value);
    else
        OnDriveChosen(value);
}

void KDirectoryTree::OnDrivesButton(const KMouseEventArgs&) {
    menuPaths_.Clear();
    KFile::GetDriveList(menuPaths_);
    if (menuPaths_.Count() == 0) return;
    auto menu = std::make_unique<KPopupMenu>(this);
    for (int32_t i = 0; i < menuPaths_.Count(); ++i) menu->Add(menuPaths_[i], KString(), 44, i);
    RunMenu(std::move(menu), false);
}

void KDirectoryTree::OnDriveChosen(int64_t value) {
    if (value >= 0 && value < menuPaths_.Count()) SetRootPath(menuPaths_[static_cast<int32_t>(value)], true, true);
}

void KDirectoryTree::OnFavouritesButton(const KMouseEventArgs&) {
    KXmlNode document;
    ReadFavourites(document, nullptr);
    menuPaths_.Clear();
    ReadFavouritePaths(document, menuPaths_);
    menuPaths_.Sort();
    auto menu = std::make_unique<KPopupMenu>(this);
    for (int32_t i = 0; i < menuPaths_.Count(); ++i) menu->Add(menuPaths_[i], KString(), 42, i);
    menu->Add(KString("Add selected directory to favourites"), KString(), 12, kAddFavourite);
    menu->Add(KString("Remove selected directory from favourites"), KString(), 13, kRemoveFavourite);
    RunMenu(std::move(menu), true);
}

void KDirectoryTree::OnFavouriteChosen(int64_t value) {
    if (value < 0) return;
    const KString path = GetNodePath(GetCurrent());
    if (value == kAddFavourite) {
        for (int32_t i = 0; i < menuPaths_.Count(); ++i)
            if (menuPaths_[i].CompareNoCase(0, path) == 0) {
                ShowInformationMessage(
                    this, KTextLabel(KStringFormatter::Format("Directory '{0}' already is in the Favourites.", path)),
                    KString("Information"));
                return;
            }
        KXmlNode document;
        ReadFavourites(document, nullptr);
        document.AddSubItem(KString("Path"))->Value().SetText(path);
        SaveFavourites(document);
    } else if (value == kRemoveFavourite) {
        KXmlNode document;
        KString error;
        if (!ReadFavourites(document, &error)) {
            ShowErrorMessage(this, KTextLabel(error), KString("Error"));
            return;
        }
        if (RemoveFavourite(document, path))
            SaveFavourites(document);
        else
            ShowInformationMessage(
                this, KTextLabel(KStringFormatter::Format("Directory '{0}' is not present in the Favourites.", path)),
                KString("Information"));
    } else if (value < menuPaths_.Count()) {
        const KString chosen = menuPaths_[static_cast<int32_t>(value)];
        if (KFile::IsDirectory(chosen)) {
            SetRootPath(KString(), true, true);
            SelectAbsolutePath(chosen, true);
            return;
        }
        const KString question = KStringFormatter::Format(
            "Directory '{0}' doesn't exist. Do you want to remove it from the favourites?", chosen);
        if (!AskQuestion(this, KTextLabel(question), false, KString("Question"))) return;
        KXmlNode document;
        KString error;
        if (!ReadFavourites(document, &error)) {
            ShowErrorMessage(this, KTextLabel(error), KString("Error"));
            return;
        }
        if (RemoveFavourite(document, chosen)) SaveFavourites(document);
    }
}
