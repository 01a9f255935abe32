#pragma once
// KPresetManager: the presets of one kind of settings object (its target).
// All presets of one type live in one preset file, "<type>.presets" in the
// user data folder (or the override path), held in memory as the preset tree:
// a top element "<type>presets" with "Directory" folders (attribute "Name",
// optional "SharedAttribute0".. values passed on to their presets) and
// "preset" elements. A preset is kept compact: attributes "name", "info"
// (when not empty), "compressed" = 1, "Favourite" = 1 and "ExchangeIndex" = 0
// (markers, when the full form has them), and as value the whole full-form
// element as uncompressed KBX, zlib-compressed.
//
// The tree follows the file through a stamp (size and last-write time): the
// normal LoadXML is two file queries and no read. Every change is saved
// whole through the safe file save (encoded in memory, written beside the
// file, renamed over it). The file is outside input: a broken file leaves
// what the loader got (and is never overwritten by a load); a compact
// preset's value is unpacked through the bounded loader.
//
// A preset path names a preset: its folders' "Name"s and its "name", joined
// by "~"; a nameless preset is "~" + its index in the collected list.
//
// Type names name files: one with a path separator or ".." names no file
// (nothing is read, a save throws KException).
//
// GUI thread only; no locks. The Presets button, the menus, the clipboard
// and the preset window are the editor side, in gui/presets (which links
// the window layer); the manager reaches them through its KPresetEditorSide.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/text/formatting/KDateTime.h"
#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"
#include "plugin/presets/KCurrentPreset.h"
#include "plugin/presets/KPresetManagerLink.h"
#include "plugin/presets/KPresetObject.h"

// KPresetEditorSide: what a preset manager reaches of its editor (the
// control to refresh after a load, the Presets button, the preset window).
// The presets area comes before the window layer, so the manager holds its
// editor side through this interface; the editor's preset operations
// (gui/presets) attach the one implementation the first time they run
// on a manager. A manager without one has no editor: these steps are then
// nothing.
class KPresetEditorSide {
public:
    virtual ~KPresetEditorSide() = default;
    // After the target accepted a load: re-measures and re-lays out the
    // manager's control.
    virtual void AfterLoad() = 0;
    // Relabels the Presets button from the current preset.
    virtual void UpdatePresetsButton() = 0;
    // Deletes an open preset window, so that none shows a stale current preset.
    virtual void ClosePresetWindow() = 0;
};

class KControl;
class KCaptionMenuItem;
class KTextLabel;

using KPresetList = std::vector<KXmlNode*>;

// Preset authoring: off unless a program turns it on; it adds the editors'
// Save and Create buttons. GUI thread only.
extern bool PresetAuthoringEnabled;

class KPresetManager : public KEventReceiver, public KPresetManagerLink {
public:
    KPresetManager();
    ~KPresetManager() override;
    KPresetManager(const KPresetManager&) = delete;
    KPresetManager& operator=(const KPresetManager&) = delete;

    // Stores the target; a type name or override path that differs (ignoring
    // case) from the stored one clears the tree. A type name that cannot name
    // a preset file and its tree (plugin/presets/KPresetTypeName.h) throws
    // KException and changes nothing.
    void SetTarget(KPresetObject* target, const KString& typeName, const KString& overridePath = KString());
    // Bound: the type name or the override path is not empty.
    bool IsBound() const { return typeName_.Length() != 0 || overridePath_.Length() != 0; }
    KPresetObject* GetTarget() const { return target_; }
    const KString& GetTypeName() const { return typeName_; }
    const KString& GetOverridePath() const { return overridePath_; }
    // The current preset (name and path): the manager's own record unless an
    // owner that stores it points the manager at its own (nullptr: back).
    KCurrentPreset& CurrentPreset() { return *currentPreset_; }
    void SetCurrentPresetRecord(KCurrentPreset* record) { currentPreset_ = record != nullptr ? record : &own_; }
    // The data folder the preset files live in (below the vendor folders);
    // empty: the vendor folder itself.
    void SetDataName(const KString& name) { dataName_ = name; }
    KXmlNode& PresetTree() { return presetTree_; }
    int64_t GetFileSizeStamp() const { return fileSize_; }
    const KDateTime& GetFileTimeStamp() const { return fileTime_; }
    // The editor control refreshed after a load (set with the editor's
    // SetTarget); null when there is none.
    KControl* GetControl() const { return control_; }
    // The caption of the preset window and of the Presets button when no
    // preset is current.
    const KString& GetCaption() const { return caption_; }
    KPresetEditorSide* GetEditorSide() const { return editor_.get(); }
    void SetEditorSide(std::unique_ptr<KPresetEditorSide> side) { editor_ = std::move(side); }
    // The preset file exists but could not be read (see SaveXML).
    bool IsFileUnreadable() const { return unreadable_; }

    // ---- files (KPresetFile.cpp)
    KString GetPresetFileName() const;
    KString GetPresetFilePath(bool allUsers) const;
    KString GetLegacyFileName() const;
    KString GetLegacyFilePath() const;
    // Brings the tree up to date with the preset file (read when the stamp
    // changed or the tree is empty; a missing file falls back to the legacy
    // file, then the all-users file). Nothing when unbound.
    void LoadXML();
    // Reads the preset file again, whatever the stamp says.
    void ReloadXML();
    // False for a type name that could leave the data folder (a path
    // separator, "..", a control character) or cannot name the tree.
    bool HasSafeTypeName() const;
    // Records size and last-write time; false when unbound or the times
    // cannot be read.
    bool UpdateFileStamp();
    // The save after a change: write flag, CompressPresets, the tree saved
    // whole (uncompressed), UpdateFileStamp. Nothing when unbound; a failed
    // write passes its KException on with the old file intact. A preset file
    // that exists but could not be read at the last LoadXML or ReloadXML is
    // never overwritten: the save throws KException (InvalidData).
    void SaveXML();

    // ---- the tree (KPresetTree.cpp)
    // Compacts the tree (flattens "ONLINE EXCHANGE", drops empty presets,
    // packs full ones); the number of changes, 0 when a nameless preset with
    // content stops it (nothing is to be saved then).
    static int32_t CompressPresets(KXmlNode& tree);
    // Makes target the full form of the preset element. Throws KException
    // for a value that is not a tree.
    static void DecompressPreset(const KXmlNode& preset, KXmlNode& target);
    // "SharedAttribute0".."SharedAttribute99" from source, else from its
    // parent, up to the first number neither has.
    static void CopySharedAttributes(const KXmlNode& source, KXmlNode& target);
    // Presets of the folder, then of its sub-folders in the order of their
    // "Name" (ignoring case, stable); skipRandomizerFolders leaves out the
    // folder's "Randomizer" and "Randomizer Multi".
    static void CollectPresets(KXmlNode& folder, KPresetList& list, bool skipRandomizerFolders);
    // The list index of the preset the path names, or -1.
    static int32_t FindPresetIndex(KXmlNode& start, const KPresetList& list, const KString& path);
    static KString GetPresetPath(KXmlNode& preset, const KPresetList& list);
    static KString BuildPresetPath(KXmlNode& preset);
    // The index-th "preset" child of the top element; throws KException
    // "Preset hasn't been found." when there are not that many.
    KXmlNode& GetRootPreset(int32_t index);
    // The same preset, unpacked into target (a compact one with the shared
    // attributes of its folder).
    void CopyRootPreset(int32_t index, KXmlNode& target);

    // ---- actions without an editor (KPresetManager.cpp)
    // Loads one element of the tree into the target; false when unbound, when
    // the target declined or threw. Fires OnPresetLoaded (second word: the
    // control) on success and refreshes the control.
    bool LoadPresetNode(KXmlNode& preset);
    // Loads the preset step places from the current one (cyclic) and makes
    // it current, whatever the target answered; false when unbound or there
    // are no presets. Closes an open preset window.
    bool LoadNextPreset(int32_t step);
    // The same for a preset drawn at random (up to 10 draws for one that is
    // not the current one); fires OnRandomPresetLoaded.
    bool LoadRandomPreset();
    // Appends a preset from the target's settings at the top of the tree and
    // saves the file when the target's SavePreset agreed; its result. A save
    // that fails takes the preset out of the tree again and passes its
    // KException on.
    // silent: no question, the preset is named name.
    bool CreatePreset(const KString& name, bool silent = false);
    // Writes the target's present settings over the current preset (its name
    // kept) and saves the file; false when unbound. Throws KException "No
    // preset is selected." when no preset is current.
    bool ReplaceCurrentPreset();
    // A new preset without a question, under the first free name "Preset N".
    bool CreateNumberedPreset();

    // ---- the randomizer (KPresetRandomizer.cpp)
    // 0 when the target did not accept the result (declined or threw), when
    // a preset of the set could not be unpacked, and without a target;
    // otherwise the number of presets in the chosen set (squared for
    // "Randomizer Multi"). With a target it always clears the current preset
    // and fires OnRandomized. Negative "Probability" weights count as 0.
    int32_t Randomize() override;
    // Relabels the editor's Presets button (nothing without an editor side).
    void UpdatePresetsButton() override;

    // ---- the editor side (gui/presets; callers link the window layer)
    // SetTarget with the editor control that is refreshed after every load.
    void SetTarget(KPresetObject* target, const KString& typeName, KControl* control, const KString& overridePath);
    // The editor's preset buttons as caption items of parent: Presets (the
    // current preset's name or the caption; with menuOption it opens the
    // presets menu, else the preset window, Ctrl: a random preset),
    // Previous and Next (withArrows), Random (withRandom: a random preset);
    // with arrows, the name shown and preset authoring on also Save (over
    // the current preset) and Create (a new one).
    void CreateButtonBar(KControl* parent, bool showPresetName, bool menuOption, bool withRandom, bool withArrows);
    // The randomizer's Random button (order key 166); connect wires it to
    // Randomize.
    KCaptionMenuItem* CreateRandomButton(KControl* parent, bool showText, bool connect);
    // "Copy" and "Paste" (order key 165), wired to the clipboard operations.
    void CreateClipboardBar(KControl* parent);
    // The Presets button's plain handler: Ctrl held, a random preset; else
    // the preset window. Nothing when unbound.
    void OnPresetsButton(KControl* control);
    int32_t OnRandomizeButton();
    // The target's settings onto the clipboard as a tree named with the type
    // (text XML; Alt held: the compressed form); true when written.
    bool ClipboardCopy(KControl* control);
    // The clipboard's tree into the target; true when the target took it.
    // Text that is not a tree, or one past the loader's bounds, is false.
    bool ClipboardPaste(KControl* control);
    // The labels of the top element's presets, at most maximum.
    void AddMenuPresets(KControl* control, std::vector<KTextLabel>& entries, int32_t maximum);
    // The presets menu over control: 0 when done, 1 when Presets was chosen
    // (the caller opens the preset window), 255 for Edit.
    int32_t ShowPresetsMenu(KControl* control, bool withEdit);
    // Opens the preset window, or closes it when it is open on screen.
    // Throws KException while no window is available.
    void ShowPresetWindow(KControl* control, bool nonModal);

    KEvent<KEventPayload> OnPresetLoaded;
    KEvent<KEventPayload> OnRandomized;
    KEvent<KEventPayload> OnRandomPresetLoaded;

private:
    void NameTopElement();
    // Reads the preset file into the tree and compacts it (saving when that
    // changed anything); false when it could not be read (unreadable_ then
    // tells whether it exists).
    bool ReadPresetFile();
    void SetCurrentFromList(const KPresetList& list, int32_t index);
    void Fire(KEvent<KEventPayload>& event);
    int32_t RunRandomizer();
    bool BuildAndLoadRandom(KPresetList& list, int32_t base, bool multi, KXmlNode& chosen);

    // Reads a file into a new tree that replaces presetTree_ only when the
    // whole file was read.
    void ReadFileIntoTree(const KString& path);
    void AfterAcceptedLoad();

    KString typeName_;
    KString overridePath_;
    KPresetObject* target_ = nullptr;
    KControl* control_ = nullptr;
    KString caption_{"Presets"};
    std::unique_ptr<KPresetEditorSide> editor_;
    KCurrentPreset own_;
    KCurrentPreset* currentPreset_ = &own_;
    KXmlNode presetTree_;
    KString dataName_;
    KString presetFilePath_;
    KDateTime fileTime_;
    int64_t fileSize_ = 0;
    bool unreadable_ = false;
};
