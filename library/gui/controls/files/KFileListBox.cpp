#include "gui/controls/files/KFileListBox.h"

#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/lists/KBrowserRows.h"
#include "gui/controls/lists/KListKeys.h"
#include "gui/controls/standard/KButton.h"
#include "io/files/KFile.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/listing/KFileFinder.h"
#include "io/files/listing/KNaturalNameOrder.h"
#include "platform/window/NativeMessages.h"

#include <algorithm>

namespace {

// The one extension of a list whose filters hold exactly one in all ("" otherwise).
KString SoleExtension(const KFileFilterList* filters) {
    if (CountFilterExtensions(filters) != 1) return KString();
    for (int32_t i = 0; i < filters->Count(); ++i)
        if ((*filters)[i]->GetExtensions().Count() > 0) return (*filters)[i]->GetExtensions()[0];
    return KString();
}

// A name typed for a file of this folder: one component, no steps upwards.
bool IsPlainName(const KString& name) {
    return !name.IsEmpty() && name.FindChar(u'/') < 0 && name.FindChar(u'\\') < 0 && name != KString(".") &&
           name != KString("..");
}

}  // namespace

int32_t CountFilterExtensions(const KFileFilterList* filters) {
    if (!filters) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < filters->Count(); ++i) count += (*filters)[i]->GetExtensions().Count();
    return count;
}

KFileListItem::KFileListItem(const KString& name, const KString& displayText, bool folder)
    : name_(name), displayText_(displayText), itemFlags_(folder ? kFolder : 0) {
    hasCheckBox_ = 0;
}

KTextLabel KFileListItem::GetLabel() const {
    KTextLabel label(displayText_, 24);
    if (icon_)
        label.Edit().SetBitmap(icon_);
    else if (IsFolder())
        label.Edit().SetIcon(42);
    return label;
}

int32_t KFileListItem::CompareName(const KString& text) const { return CompareTextNatural(name_, text, kWholeText); }

int32_t KFileListItem::MeasureFor(KControl& list, int32_t width) { return MeasureRowLabel(list, GetLabel(), width); }

bool KFileListModel::MoveItem(int32_t from, int32_t to) {
    std::vector<KFileListItem*> raw;
    for (auto& item : items_) raw.push_back(item.release());
    Move(raw, from, to);
    for (size_t i = 0; i < raw.size(); ++i) items_[i].reset(raw[i]);
    return true;
}

void KFileListModel::Remove(int32_t index) {
    if (index >= 0 && index < GetCount()) items_.erase(items_.begin() + index);
}

void KFileListModel::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const std::unique_ptr<KFileListItem>& a, const std::unique_ptr<KFileListItem>& b) {
                         if (a->IsFolder() != b->IsFolder()) return !a->IsFolder();
                         return CompareNamesNatural(a->GetDisplayText(), b->GetDisplayText()) < 0;
                     });
}

KFileListBox::KFileListBox(KControl* parent, const KString& name, bool showDirectories, bool showIcons)
    : KListControl(parent, name, std::make_unique<KFileListModel>()),
      showDirectories_(showDirectories),
      showIcons_(showIcons) {
    if (showIcons_ && itemHeight_ > 0 && itemHeight_ <= 17) itemHeight_ = 18;
}

KString KFileListBox::GetDisplayName(const KFileListItem& item) const {
    if (item.IsFolder()) return item.GetName();
    return CountFilterExtensions(filters_) == 1 ? KFile::RemoveExtension(item.GetName()) : item.GetName();
}

void KFileListBox::ClearEntries() {
    SetCurrentRow(-1, false);
    Rows().Clear();
    Invalidate();
}

void KFileListBox::SetDirectory(const KString& path, const KFileFilterList* filters) {
    directory_ = path;
    filters_ = filters;
    ClearEntries();
    auto list = [&](bool folders) {
        KFileFinder finder(path, folders, !folders, folders ? nullptr : filters);
        KFileFinderEntry entry;
        while (finder.Next(entry)) {
            if (entry.IsFolder() == folders && !entry.IsFullPath()) {
                auto item = std::make_unique<KFileListItem>(entry.GetName(), entry.GetName(), folders);
                if (!folders) item->SetDisplayText(GetDisplayName(*item));
                // Folders always carry their icon; files only with icons shown.
                if (folders || showIcons_)
                    item->SetIcon(KFile::GetDirectoryIcon(KFile::CombinePath(path, entry.GetName())));
                Rows().Add(std::move(item));
            }
            entry.ClearFlags();
        }
    };
    if (showDirectories_) list(true);
    list(false);
    Rows().Sort();
    UpdateRectangles();
    Invalidate();
}

int32_t KFileListBox::FindName(const KString& name) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (Rows().Row(i)->CompareWithText(name) == 0) return i;
    return -1;
}

KString KFileListBox::GetSelectedFilePath() const {
    const KFileListItem* item = GetCurrentEntry();
    if (!item || item->IsFolder()) return KString();
    return KFile::CombinePath(directory_, item->GetName());
}

void KFileListBox::CreateButtons(KLayout* layout, bool /*flat*/) {
    if (!layout) layout = new KSideLayout(this, 3);
    layout->AddControl(
        new KButton(this, KString("rename"), KTextLabel(KString("Rename")), this, &KFileListBox::OnRenameFile));
    layout->AddControl(
        new KButton(this, KString("delete"), KTextLabel(KString("Delete")), this, &KFileListBox::OnDeleteFile));
}

void KFileListBox::OnRenameFile(const KMouseEventArgs&) {
    const KString path = GetSelectedFilePath();
    KFileListItem* item = GetCurrentEntry();
    const KString old = item ? item->GetDisplayText() : KString();
    const char* prompt = KFile::IsDirectory(path) ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to";
    KString answer = old;
    if (!ShowEditDialog(this, KStringFormatter::Format(KString::FromLatin1(prompt), old), answer, true, 0, false))
        return;
    answer.TrimLeft();
    answer.TrimRight();
    const KString extension = SoleExtension(filters_);
    if (!extension.IsEmpty()) answer = answer + KString(".") + extension;
    try {
        if (!item || !IsPlainName(answer))
            throw KException(KStringFormatter::Format("Could not rename file \"{0}\" to \"{1}\".", path, answer));
        KFile::Rename(path, KFile::CombinePath(KFile::ExtractPath(path), answer));
        item->SetName(answer);
        item->SetDisplayText(GetDisplayName(*item));
        Rows().Sort();
        SetCurrentRow(FindName(answer), false);
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message()), KString("Error")); }
    Invalidate();
}

void KFileListBox::OnDeleteFile(const KMouseEventArgs&) {
    const KString path = GetSelectedFilePath();
    const KFileListItem* item = GetCurrentEntry();
    const KString shown = item ? item->GetDisplayText() : KString();
    const char* question =
        KFile::IsDirectory(path)
            ? "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
              "subdirectories?"
            : "Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>";
    if (!AskQuestion(this, KTextLabel(KStringFormatter::Format(KString::FromLatin1(question), shown)), false,
                     KString("Question")))
        return;
    try {
        if (path.IsEmpty()) throw KException(KStringFormatter::Format("Could not delete file \"{0}\".", path));
        KFile::DeleteFile(path);
        const int32_t row = GetCurrentRow();
        SetCurrentRow(-1, false);
        Rows().Remove(row);
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message()), KString("Error")); }
    UpdateRectangles();
    Invalidate();
}

int32_t KFileListBox::OnEvent(KInputEvent& event) {
    if (event.code == kInputKeyDown && event.keyCode == static_cast<int32_t>(platform::native::VK_DELETE)) {
        KMouseEventArgs args{nullptr, this, nullptr, KPoint{0, 0}};
        OnDeleteFile(args);
        return 1;
    }
    return KListControl::OnEvent(event);
}
