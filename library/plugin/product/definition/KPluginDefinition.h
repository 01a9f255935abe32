#pragma once
// KPluginDefinition: the loaded plug-in definition tree of a product and the
// state the product keeps beside its modules: the two comparison slots A and
// B (one value per public multiparameter, with the preset folder and name
// each slot shows, per preset group), the A and B switch values the editor
// shows, the oversampling choice of the editor's menu, the modules whose
// own state goes into the host state and the preset groups.
//
// A preset group is a part of the plug-in with presets of its own. Group 0
// always exists, has the empty id and covers every public multiparameter
// and every stored module; each "presetid" element of the definition adds
// one that covers the multiparameters its text lists (1-based numbers,
// comma-separated) and the modules its "Modules" attribute names.
//
// Threads: used on the thread that creates, loads, saves and edits the
// plug-in, under the plug-in's locks while a state is stored; no lock of
// its own.
#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KBoolValue.h"
#include "plugin/values/numbers/KPowerOfTwoValue.h"

#include <cstdint>
#include <functional>
#include <vector>

class KAudioPlugin;

class KPluginDefinition {
public:
    enum class Slot : uint8_t { A = 0, B = 1 };

    // A module whose own state is stored with the host state; presets false
    // leaves it out of preset documents.
    struct StoreModule {
        KString name;
        KAudioPlugin* module = nullptr;  // not owned
        bool presets = true;
    };
    // One preset group: its id (group 0: empty), each slot's current preset
    // folder (relative to the group's preset folder) and name, and for the
    // groups after group 0 what they cover: 0-based multiparameter indices
    // (each below "publicmulti") and modules.
    struct PresetGroup {
        KString name;
        KString folderA, folderB;
        KString presetA, presetB;
        std::vector<int32_t> multis;
        std::vector<StoreModule> modules;
        // A step that could not load its preset keeps the loaded one current;
        // the next step the same way from that preset goes on from the one
        // that failed, so an unreadable file never stops the arrows (entry
        // relative to the group's folder, from the current preset then, both
        // with extension; the step, -1 or +1; 0: none failed).
        KString failedStepEntry, failedStepFrom;
        int32_t failedStep = 0;

        KString& Folder(Slot slot) { return slot == Slot::A ? folderA : folderB; }
        KString& Name(Slot slot) { return slot == Slot::A ? presetA : presetB; }
    };
    // The module a "Modules" id names; throws KException when none.
    using FindModuleFunction = std::function<KAudioPlugin&(const KString& id)>;

    KPluginDefinition();

    KXmlNode& Root() { return root_; }
    const KXmlNode& Root() const { return root_; }

    // The definition's integer attribute, fallback when absent.
    int32_t GetOption(const char* key, int32_t fallback) const;
    int32_t GetPublicMultiCount() const { return GetOption("publicmulti", 0); }
    bool GetPresetFolders() const { return GetOption("presetfolders", 1) != 0; }
    bool IsResizable() const { return GetOption("resizable", 1) != 0; }
    bool GetResetOnPreset() const { return GetOption("resetonpreset", 0) != 0; }
    bool GetPresetFoldersShow() const { return GetOption("presetfoldersshow", 0) != 0; }
    // "company" (default "Tarnwick") without the characters of code 32 or
    // below, and "name" (default: fallback): the vendor and plug-in folders
    // of the preset folders.
    KString GetCompanyFolderName() const;
    KString GetPluginFolderName(const KString& fallback) const;

    // Sizes both slots to "publicmulti" (zeroed) and limits the oversampling
    // choice to 0 .. log2("maxoversampling") (absent: 8; below 2: 0 .. 0).
    void ApplyOptions();

    Slot GetActiveSlot() const { return active_; }
    void SetActiveSlot(Slot slot) { active_ = slot; }
    bool IsOtherSlotFilled() const { return otherFilled_; }
    void SetOtherSlotFilled(bool filled) { otherFilled_ = filled; }
    std::vector<double>& Values(Slot slot) { return slot == Slot::A ? slotA_ : slotB_; }
    const std::vector<double>& Values(Slot slot) const { return slot == Slot::A ? slotA_ : slotB_; }

    // The editor's A and B switches follow the active slot.
    void SyncSlotSwitches();
    KBoolValue& SwitchA() { return switchA_; }
    KBoolValue& SwitchB() { return switchB_; }
    KPowerOfTwoValue& Oversampling() { return oversampling_; }

    std::vector<PresetGroup>& PresetGroups() { return groups_; }
    // Appends a group with the empty folder and "INIT" in both slots.
    void AddPresetGroup(const KString& id);
    // Back to group 0 alone, then one group per "presetid" element in
    // document order. Throws KException for an element without "name", an
    // id that cannot be a folder name, a number outside 1 .. "publicmulti"
    // (the slot arrays hold only those) or a module id findModule refuses.
    void ReadPresetGroups(const FindModuleFunction& findModule);
    // The first group whose id equals id, ignoring case; KException
    // "Unknown preset ID." when none.
    int32_t FindPresetIndex(const KString& id) const;
    // The group's current preset name and folder in the active slot, to read
    // or assign; KException "Internal preset system failure." for an index
    // without a group.
    KString& GetCurrentPresetName(int32_t group);
    KString& GetCurrentPresetFolder(int32_t group);
    std::vector<StoreModule>& StoreModules() { return storeModules_; }

    // The editor's GUI variant (kept in "GlobalConfiguration.xml" between runs).
    int32_t GetGuiVariant() const { return guiVariant_; }
    void SetGuiVariant(int32_t index) { guiVariant_ = index; }

private:
    // Lookups write the tree's caches, so reading an option from a const
    // definition still touches the tree.
    mutable KXmlNode root_;
    Slot active_ = Slot::A;
    bool otherFilled_ = false;
    std::vector<double> slotA_;
    std::vector<double> slotB_;
    int8_t switchAByte_ = 0;
    int8_t switchBByte_ = 0;
    KBoolValue switchA_;
    KBoolValue switchB_;
    KPowerOfTwoValue oversampling_;
    std::vector<StoreModule> storeModules_;
    std::vector<PresetGroup> groups_;
    int32_t guiVariant_ = 0;
};
