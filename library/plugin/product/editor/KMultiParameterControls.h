#pragma once
// The editor's side of the bond between the multiparameters and the controls
// that show them: for each multiparameter its controls (owned by the editor),
// whether they hide while the plug-in is bypassed, and the "Title enable
// button" multiparameter that enables them, and the list value of its
// "menu" controls. The multiparameters are built before the window layer
// and know no controls, so the editor keeps this.
//
// Threads: the GUI thread only.
#include <cstdint>
#include <functional>
#include <vector>

class CustomPlugin;
class KAudioPlugin;
class KControl;
class KMultiParameter;
class KOrderControl;
class KParameter;
class KPluginMultiParameters;
class KValueLabelList;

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

    // The list value the multiparameter's "menu" controls show: its item
    // labels and list, made by the multiparameter once per build and kept
    // by it until ClearControls.
    KValueLabelList& MakeListValue(int32_t index, KMultiParameter& multi);
    // Null: the multiparameter shows no list.
    KValueLabelList* GetListValue(int32_t index) const { return entries_[Slot(index)].list; }

    // Enabled: the multiparameter's "Enabled" is on and its title master (if
    // any) stands at 0.5 or more; shown: "Visible" is on and it is not hidden
    // by the bypass; a list value shows the entry of the value (banks: the
    // bank the value reaches, wrapped; otherwise the step it rounds to).
    // True when any control's visibility changed.
    bool UpdateControls(KPluginMultiParameters& list, const KAudioPlugin& plugin, int32_t index);
    bool UpdateAll(KPluginMultiParameters& list, const KAudioPlugin& plugin);
    // The X/Y pad partner: the parameter of the other multiparameter of the
    // pad (null: none).
    void SetXYPartner(int32_t index, KParameter* partner) { entries_[Slot(index)].xyPartner = partner; }
    KParameter* GetXYPartner(int32_t index) const { return entries_[Slot(index)].xyPartner; }
    // The meter displays of a multiparameter: its "up" and its "down"
    // meters, each list with the two colours its last meter gave.
    struct MeterDisplay {
        std::vector<KControl*> meters;
        uint32_t colour1 = 0;
        uint32_t colour2 = 0;
    };
    void AddMeter(int32_t index, KControl* meter, bool down, uint32_t colour1, uint32_t colour2);
    const MeterDisplay& Meters(int32_t index, bool down) const {
        return down ? entries_[Slot(index)].down : entries_[Slot(index)].up;
    }
    // Forgets every control (the controls stay where they are); a list value
    // is taken from the controls that show it, then its multiparameter
    // deletes it with its item labels.
    void ClearControls();

    // The press of a Trigger multiparameter's switch (a Switch one toggles):
    // the value set and propagated, with its change notified. A randomizer
    // (a Trigger with "Randomizer", or "ActLikeRandomizer") whose switch time
    // is 0 instead runs its targets' randomizing edge at once under the
    // plug-in's locks, after an undo snapshot, and ends at 0.
    static void Press(KMultiParameter& multi, CustomPlugin& plugin);
    // A new entry s chosen in the multiparameter's list: the value becomes
    // s / (entries - 1) (banks: s / (banks - 1), s / banks when cyclic),
    // held to the Value's range, propagated and reported as an edit.
    static void OnListValueChanged(KMultiParameter& multi, const KValueLabelList& list);

    // Fills an order control from the multiparameter's Info text: entries
    // separated by ';' (up to a '<', where the control's rich help text
    // starts), each "label#colour*N": a category name or a hexadecimal colour
    // after '#', and, when the first entry has a '*', the multiparameter N
    // whose Value enables the entry (watch is given each such parameter
    // once, so that its changes repaint the control). False for an empty
    // Info text, which leaves the control as it was.
    static bool SetupOrderControl(KMultiParameter& multi, KPluginMultiParameters& list, KOrderControl& control,
                                  const std::function<void(KParameter&)>& watch);
    // The colour of an order entry without one of its own.
    static uint32_t DefaultOrderColour(int32_t index);

private:
    struct Entry {
        std::vector<KControl*> controls;
        bool hideOnBypass = false;
        int32_t titleMaster = -1;
        KParameter* xyPartner = nullptr;
        MeterDisplay up;
        MeterDisplay down;
        KMultiParameter* listOwner = nullptr;
        KValueLabelList* list = nullptr;
    };
    size_t Slot(int32_t index) const { return static_cast<size_t>(index); }

    std::vector<Entry> entries_;
};
