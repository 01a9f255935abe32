#include "plugin/product/shell/KPluginPresetWindow.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/standard/KButton.h"
#include "io/files/KFile.h"
#include "io/files/filters/KFileFilter.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KPresetNames.h"
#include "plugin/product/presets/KProductPresets.h"

namespace {

constexpr int32_t kPresetListCaptionKind = 2;
constexpr int32_t kPresetWindowCaptionKind = 3;
// The caption flag that lets a control show its help text.
constexpr uint8_t kPresetListShowsHelp = 0x08;

KString PresetWindowCaption(const KString& groupId) {
    if (groupId.IsEmpty()) return KString("Presets");
    KString upper = groupId;
    upper.MakeUpperAscii();
    return KString("Presets for ") + upper;
}

KListControl* MakePresetWindowList(KControl* owner, const char* name) {
    auto* list = new KListControl(owner, KString::FromLatin1(name));
    list->SetCaptionFlags(static_cast<uint8_t>(list->GetCaptionFlags() & ~kPresetListShowsHelp));
    return list;
}

void FillPresetWindowList(KListControl& list, const std::vector<KString>& texts, const KString* first) {
    if (KListItemModel* rows = list.GetItemModel()) rows->Clear();
    if (first != nullptr) list.AddItem(new KListItem(*first, KString(), -1, 0));
    for (const KString& text : texts) list.AddItem(new KListItem(text, KString(), -1, 0));
}

}  // namespace

template <class F>
void KPluginPresetWindow::Guarded(F action) {
    try {
        action();
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message())); }
}

KPluginPresetWindow::KPluginPresetWindow(KControl* parent, CustomPlugin* plugin, const KString& groupId)
    : KControl(kcontrol::RootOf(parent), KString("Presets")), plugin_(plugin), groupId_(groupId) {
    if (!GetModule() && parent) SetModule(parent->GetModule());
    CreateWindow(parent, KString(), true, KPoint{0, 0}, KSize{0, 0}, false);
    SetMinimalClientSize(KSize{300, 300});
    SetCaption(PresetWindowCaption(groupId_), kPresetWindowCaptionKind);
    // Its lists are rebuilt from disk at every opening: only its own place and size are kept.
    SetStateBit(11, 3, false);
    folderPath_ = GetPresetFolder(*plugin_, groupId_, false);
    KFile::CreatePath(folderPath_);
    foldersEnabled_ = plugin_->Definition().GetPresetFolders();

    if (foldersEnabled_) {
        folderList_ = MakePresetWindowList(this, "Folders");
        folderList_->SetCaption(KString("Folders"), kPresetListCaptionKind);
        folderList_->CurrentItemEvent.AddHandler(this, &KPluginPresetWindow::OnFolderChanged);
        newFolder_ = new KButton(folderList_, KString("New"), MakeTextLabel(KString("New"), 24), this,
                                 &KPluginPresetWindow::OnNewFolder);
        (new KSideLayout(folderList_, 3))->AddControl(newFolder_);
    }

    presetList_ = MakePresetWindowList(this, "Presets");
    if (foldersEnabled_) presetList_->SetCaption(KString("Presets"), kPresetListCaptionKind);
    presetList_->DoubleClickEvent.AddHandler(this, &KPluginPresetWindow::OnLoad);
    auto* buttons = new KSideLayout(presetList_, 3);
    auto button = [&](const char* caption, void (KPluginPresetWindow::*handler)(const KMouseEventArgs&)) {
        auto* b = new KButton(presetList_, KString::FromLatin1(caption),
                              MakeTextLabel(KString::FromLatin1(caption), 24), this, handler);
        buttons->AddControl(b);
        return b;
    };
    load_ = button("Load", &KPluginPresetWindow::OnLoad);
    newPreset_ = button("New", &KPluginPresetWindow::OnNewPreset);
    replace_ = button("Replace", &KPluginPresetWindow::OnReplace);
    delete_ = button("Delete", &KPluginPresetWindow::OnDelete);

    AddCloseButton(KTextLabel());

    if (foldersEnabled_) {
        auto* lists = new KLinearLayout(this, true);
        lists->AddControl(folderList_);
        lists->AddControl(presetList_);
        FillFolders();
    } else {
        SetClientControl(presetList_);
    }
    FillPresets();
}

KPluginPresetWindow::~KPluginPresetWindow() = default;

void KPresetWindowDeleter::operator()(KPluginPresetWindow* window) const { delete window; }

void CloseAndDeletePresetWindow(KPresetWindowHandle& held) {
    if (!held) return;
    held->OnCloseWindow();
    held.reset();
}

void KPluginPresetWindow::FillFolders() {
    if (!foldersEnabled_) return;
    folderNames_.clear();
    KStringArray listed;
    KFile::GetFileList(true, false, folderPath_, folderPath_, false, listed);
    for (int32_t i = 0; i < listed.Count(); ++i) {
        // Folders whose names begin with "@" hold the other groups' presets.
        if (listed[i].Length() > 0 && listed[i][0] == u'@') continue;
        folderNames_.push_back(listed[i]);
    }
    const KString root("Root");
    FillPresetWindowList(*folderList_, folderNames_, &root);
    KPluginDefinition& d = plugin_->Definition();
    const KString& current = d.GetCurrentPresetFolder(d.FindPresetIndex(groupId_));
    int32_t row = 0;
    if (!current.IsEmpty())
        for (size_t i = 0; i < folderNames_.size(); ++i)
            if (folderNames_[i].CompareNoCase(0, current) == 0) {
                row = static_cast<int32_t>(i) + 1;
                break;
            }
    folderList_->SetCurrentRow(row, false);
}

void KPluginPresetWindow::ShowCurrentPreset() {
    FillPresets();
    // The editor below shows the current preset's name: nothing it paints
    // changes on its own when a preset is chosen here.
    if (KControl* editor = GetOwnerWindow()) editor->Invalidate();
}

void KPluginPresetWindow::FillPresets() {
    const KString directory = KFile::CombinePath(folderPath_, GetSelectedFolder());
    presetNames_.clear();
    KFileFilterList filters;
    filters.Add(KString("Presets"), KString("preset"));
    KStringArray listed;
    KFile::GetFileList(false, true, directory, directory, false, listed, &filters);
    for (int32_t i = 0; i < listed.Count(); ++i) presetNames_.push_back(KFile::RemoveExtension(listed[i]));
    FillPresetWindowList(*presetList_, presetNames_, nullptr);
    KPluginDefinition& d = plugin_->Definition();
    const KString& current = d.GetCurrentPresetName(d.FindPresetIndex(groupId_));
    int32_t row = -1;
    for (size_t i = 0; i < presetNames_.size(); ++i)
        if (presetNames_[i] == current) {
            row = static_cast<int32_t>(i);
            break;
        }
    // A row left over from the old list would name another preset.
    presetList_->SetCurrentRow(-1, false);
    presetList_->SetCurrentRow(row, false);
    presetList_->Invalidate();
}

KString KPluginPresetWindow::GetSelectedFolder() const {
    if (!foldersEnabled_ || folderList_ == nullptr) return KString();
    const int32_t row = folderList_->GetCurrentRow();
    if (row < 1 || row > static_cast<int32_t>(folderNames_.size())) return KString();
    return folderNames_[static_cast<size_t>(row - 1)];
}

int32_t KPluginPresetWindow::GetSelectedPreset() const {
    const int32_t row = presetList_->GetCurrentRow();
    return row >= 0 && row < static_cast<int32_t>(presetNames_.size()) ? row : -1;
}

void KPluginPresetWindow::OnFolderChanged(const KControlEventArgs&) {
    Guarded([&] { FillPresets(); });
}

void KPluginPresetWindow::OnNewFolder(const KMouseEventArgs&) {
    KString name;
    if (!ShowEditDialog(this, KString("Create new preset folder"), name, true, 0, false)) return;
    Guarded([&] {
        // The typed name becomes a path: it must stay below the group's folder.
        if (name.IsEmpty() || !IsRelativePresetFolder(name)) throw KException(KString("Invalid preset folder."));
        KFile::CreatePath(KFile::CombinePath(folderPath_, name));
    });
    Guarded([&] {
        FillFolders();
        FillPresets();
    });
}

void KPluginPresetWindow::OnLoad(const KMouseEventArgs&) {
    const int32_t selected = GetSelectedPreset();
    if (selected < 0) return;
    Guarded([&] {
        KPluginDefinition& d = plugin_->Definition();
        const int32_t group = d.FindPresetIndex(groupId_);
        d.GetCurrentPresetFolder(group) = GetSelectedFolder();
        d.GetCurrentPresetName(group) = presetNames_[static_cast<size_t>(selected)];
        LoadPresetFile(*plugin_, groupId_);
    });
    Guarded([&] { ShowCurrentPreset(); });
}

void KPluginPresetWindow::OnNewPreset(const KMouseEventArgs&) {
    ShowEditDialogThen(this, KString("Create new preset"), KString(), true, 0, false, [this](const KString& name) {
        Guarded([&] { SavePresetFile(*plugin_, GetSelectedFolder(), name, groupId_); });
        Guarded([&] { ShowCurrentPreset(); });
    });
}

void KPluginPresetWindow::OnReplace(const KMouseEventArgs&) {
    const int32_t selected = GetSelectedPreset();
    if (selected < 0) return;
    const KString name = presetNames_[static_cast<size_t>(selected)];
    const KString question = KStringFormatter::Format(KString("Are you sure you want to replace preset '{0}'?"), name);
    AskQuestionThen(this, KTextLabel(question), true, [this, name] {
        Guarded([&] { SavePresetFile(*plugin_, GetSelectedFolder(), name, groupId_); });
        Guarded([&] { ShowCurrentPreset(); });
    });
}

void KPluginPresetWindow::OnDelete(const KMouseEventArgs&) {
    const int32_t selected = GetSelectedPreset();
    if (selected < 0) return;
    const KString name = presetNames_[static_cast<size_t>(selected)];
    const KString question = KStringFormatter::Format(KString("Are you sure you want to delete preset '{0}'?"), name);
    AskQuestionThen(this, KTextLabel(question), true, [this, name] {
        Guarded([&] { KFile::DeleteFile(GetPresetFilePath(*plugin_, GetSelectedFolder(), name, groupId_)); });
        Guarded([&] { FillPresets(); });
    });
}

void TogglePresetWindow(CustomPlugin& plugin, KControl* parent, const KString& groupId) {
    KPresetWindowHandle& held = plugin.PresetWindow();
    try {
        if (held) {
            const bool shown =
                held->GetWidth() > 0 && held->GetHeight() > 0 && held->IsVisibleInTree() && held->IsWindowVisible();
            CloseAndDeletePresetWindow(held);
            if (shown) return;
        }
        held.reset(new KPluginPresetWindow(parent, &plugin, groupId));
        held->ShowWindow();
    } catch (const KException& e) { ShowErrorMessage(parent, KTextLabel(e.Message())); }
}
