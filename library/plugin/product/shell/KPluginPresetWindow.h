#pragma once
// KPluginPresetWindow: the plug-in's own small window "Presets" for one
// preset group: the folders of the group's preset folder on the left ("Root"
// and its subfolders, without the "@" folders of the other groups) when the
// definition's "presetfolders" is on, the presets of the selected folder on
// the right, and buttons to create folders and presets and to load, replace
// and delete presets. Load, replace and new work on the active A/B slot.
//
// The plug-in holds at most one window (CustomPlugin::PresetWindow);
// TogglePresetWindow opens and closes it. "Close" only hides it: the next
// toggle deletes a hidden window and makes a new one, so the lists are
// always read from disk when the window opens. Nothing watches the folders;
// the lists are refilled after every action that changes files.
//
// Every KException of an action is shown in an error box over the window,
// which stays open with its lists refilled. GUI thread only.
#include "core/text/strings/KString.h"
#include "gui/controls/KControl.h"
#include "plugin/product/shell/KPresetWindowHandle.h"

#include <vector>

class CustomPlugin;
class KButton;
class KListControl;

class KPluginPresetWindow : public KControl {
public:
    // Builds the window over the parent's window (see the file comment);
    // throws the preset layer's KException (an unknown group id, a folder
    // that cannot be created).
    KPluginPresetWindow(KControl* parent, CustomPlugin* plugin, const KString& groupId);
    ~KPluginPresetWindow() override;

    // Refill the two lists from disk; the group's current folder and preset
    // (active slot) become the lists' current rows, without change events.
    void FillFolders();
    void FillPresets();
    // After a preset became the current one here: the preset list refilled
    // and the editor below repainted, so its preset field names it at once.
    void ShowCurrentPreset();

    // The handlers of the lists and buttons.
    void OnFolderChanged(const KControlEventArgs& args);
    void OnNewFolder(const KMouseEventArgs& args);
    void OnLoad(const KMouseEventArgs& args);
    void OnNewPreset(const KMouseEventArgs& args);
    void OnReplace(const KMouseEventArgs& args);
    void OnDelete(const KMouseEventArgs& args);

    const KString& GetGroupId() const { return groupId_; }
    const KString& GetFolderPath() const { return folderPath_; }
    bool FoldersEnabled() const { return foldersEnabled_; }
    // Null when folders are disabled.
    KListControl* GetFolderList() const { return folderList_; }
    KListControl* GetPresetList() const { return presetList_; }
    const std::vector<KString>& FolderNames() const { return folderNames_; }
    const std::vector<KString>& PresetNames() const { return presetNames_; }
    // The selected folder below the group folder (empty: the group folder).
    KString GetSelectedFolder() const;
    // The selected preset's index into PresetNames, or -1 when none is current.
    int32_t GetSelectedPreset() const;
    // The buttons, by caption: "New" (folders), "Load", "New", "Replace",
    // "Delete" (presets); null when absent.
    KButton* GetNewFolderButton() const { return newFolder_; }
    KButton* GetLoadButton() const { return load_; }
    KButton* GetNewPresetButton() const { return newPreset_; }
    KButton* GetReplaceButton() const { return replace_; }
    KButton* GetDeleteButton() const { return delete_; }

private:
    // Runs an action; a KException is shown over the window.
    template <class F>
    void Guarded(F action);

    CustomPlugin* plugin_;
    KString groupId_;
    KString folderPath_;
    bool foldersEnabled_ = true;
    KListControl* folderList_ = nullptr;
    KListControl* presetList_ = nullptr;
    std::vector<KString> folderNames_;
    std::vector<KString> presetNames_;
    KButton* newFolder_ = nullptr;
    KButton* load_ = nullptr;
    KButton* newPreset_ = nullptr;
    KButton* replace_ = nullptr;
    KButton* delete_ = nullptr;
};

// Closes and deletes the plug-in's window when it is shown; otherwise
// replaces a hidden one by a new window for the group, shown over parent.
// Every KException is shown in an error box over parent.
void TogglePresetWindow(CustomPlugin& plugin, KControl* parent, const KString& groupId);
