#pragma once
// KPluginDefinition: the loaded plug-in definition tree of a product and the
// state the product keeps beside its modules: the two comparison slots A and
// B (one value per public multiparameter, with the preset folder and name
// each slot shows, per preset group), the A and B switch values the editor
// shows, the oversampling choice of the editor's menu and the modules whose
// own state goes into the host state.
//
// Threads: used on the thread that creates, loads, saves and edits the
// plug-in, under the plug-in's locks while a state is stored; no lock of
// its own.
#include "core/text/KString.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KBoolValue.h"
#include "plugin/values/numbers/KPowerOfTwoValue.h"

#include <cstdint>
#include <vector>

class KAudioPlugin;

class KPluginDefinition {
public:
    enum class Slot : uint8_t { A = 0, B = 1 };

    // One preset group's slot texts; group 0 has the empty name.
    struct PresetGroup {
        KString name;
        KString folderA, folderB;
        KString presetA, presetB;
    };
    // A module whose own state is stored with the host state; presets false
    // leaves it out of preset documents.
    struct StoreModule {
        KString name;
        KAudioPlugin* module = nullptr;  // not owned
        bool presets = true;
    };

    KPluginDefinition();

    KXmlNode& Root() { return root_; }
    const KXmlNode& Root() const { return root_; }

    // The definition's integer attribute, fallback when absent.
    int32_t GetOption(const char* key, int32_t fallback) const;
    int32_t GetPublicMultiCount() const { return GetOption("publicmulti", 0); }
    bool GetPresetFolders() const { return GetOption("presetfolders", 1) != 0; }
    bool IsResizable() const { return GetOption("resizable", 1) != 0; }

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
    std::vector<StoreModule>& StoreModules() { return storeModules_; }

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
};
