#pragma once
// The editor's side of the bond between the multiparameters and the controls
// that show them: for each multiparameter its controls (owned by the editor),
// whether they hide while the plug-in is bypassed, and the "Title enable
// button" multiparameter that enables them. The multiparameters are built
// before the window layer and know no controls, so the editor keeps this.
//
// Threads: the GUI thread only.
#include <cstdint>
#include <vector>

class KAudioPlugin;
class KControl;
class KMultiParameter;
class KPluginMultiParameters;

class KMultiParameterControls {
public:
    // Room for count multiparameters, every entry empty.
    void Reset(int32_t count);
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

    void AddControl(int32_t index, KControl* control);
    const std::vector<KControl*>& Controls(int32_t index) const { return entries_[Slot(index)].controls; }
    void SetHideOnBypass(int32_t index, bool on) { entries_[Slot(index)].hideOnBypass = on; }
    bool HidesOnBypass(int32_t index) const { return entries_[Slot(index)].hideOnBypass; }
    // -1: no title master.
    void SetTitleMaster(int32_t index, int32_t master) { entries_[Slot(index)].titleMaster = master; }
    int32_t GetTitleMaster(int32_t index) const { return entries_[Slot(index)].titleMaster; }

    // Enabled: the multiparameter's "Enabled" is on and its title master (if
    // any) stands at 0.5 or more; shown: "Visible" is on and it is not hidden
    // by the bypass. True when any control's visibility changed.
    bool UpdateControls(KPluginMultiParameters& list, const KAudioPlugin& plugin, int32_t index);
    bool UpdateAll(KPluginMultiParameters& list, const KAudioPlugin& plugin);
    // Forgets every control (the controls stay where they are).
    void ClearControls();

    // The press of a Trigger multiparameter's switch (a Switch one toggles):
    // the value set and propagated, with its change notified.
    static void Press(KMultiParameter& multi);

private:
    struct Entry {
        std::vector<KControl*> controls;
        bool hideOnBypass = false;
        int32_t titleMaster = -1;
    };
    size_t Slot(int32_t index) const { return static_cast<size_t>(index); }

    std::vector<Entry> entries_;
};
