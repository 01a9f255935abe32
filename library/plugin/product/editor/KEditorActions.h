#pragma once
// The editor's named actions: a "control" element whose target is a word
// ("a", "b", "copyab", "undo", "redo", "www", "help", "email", "random",
// "presetprev", "presetnext", "panic", "menu", "bypass", "oversampling",
// "gui", "presets"; compared without regard to case) becomes an image switch
// whose click or value change runs the action. Any other word builds a
// switch that does nothing. A Trigger multiparameter's switch presses it.
// The table keeps which control runs which action; the editor that owns it
// runs them (KEditorActionRunner), so the table needs nothing of its class.
//
// Threads: the GUI thread only.
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "gui/controls/KControlEvents.h"
#include "gui/controls/meters/KMeterBar.h"
#include "plugin/parameters/base/KParameterEvents.h"

#include <cstdint>
#include <memory>
#include <vector>

class CustomPlugin;
class KControl;
class KImageLibrary;
class KParameter;
class KOrderControl;
class KRangedValue;
class KXmlNode;

enum class KEditorAction : int32_t {
    None,
    ToggleSlot,
    CopySlot,
    Undo,
    Redo,
    Web,
    Help,
    Mail,
    Randomize,
    PresetPrevious,
    PresetNext,
    Panic,
    Menu,
    Bypass,
    Oversampling,
    GuiVariant,
    Trigger,
    // A "menu" control's new entry (argument: its multiparameter).
    ListEntry,
};

// The action a target names (None for a word it does not know).
KEditorAction ActionOfTarget(const KString& target);

// One control's action. argument: the preset group (stepping) or the
// multiparameter (trigger, list entry).
struct KEditorActionRecord {
    const KControl* control;
    KEditorAction action;
    int32_t argument;
};

// What the table asks of the editor that owns it: to run an action, from a
// click or (fromChange) from the new value of the control's switch.
class KEditorActionRunner {
public:
    virtual void RunAction(const KEditorActionRecord& record, bool fromChange) = 0;

protected:
    ~KEditorActionRunner() = default;
};

// The actions' records and their handlers, owned by the editor.
class KEditorActionTable : public KEventReceiver {
public:
    explicit KEditorActionTable(KEditorActionRunner& runner) : runner_(runner) {}

    // argument: the preset group (stepping) or the multiparameter (trigger).
    void Attach(KControl& control, KEditorAction action, int32_t argument);
    // A reorder of an order control goes to the host as one edit of its
    // parameter (the control moves its bound value itself).
    void AttachOrder(KOrderControl& control);
    // A parameter that enables an order control's item: its change repaints
    // the editor's order controls (added once per parameter).
    void WatchOrderParameter(KParameter& parameter);
    // A meter repaints when its multiparameter's value changes.
    void AttachMeter(KControl& meter, KParameter& value);
    // Keeps a meter's bar for as long as the table's records.
    KMeterBar* KeepBar(std::unique_ptr<KMeterBar> bar);
    void Clear() {
        records_.clear();
        values_.clear();
        orders_.clear();
        meters_.clear();
        bars_.clear();
    }
    // Keeps a value a switch shows for as long as the table's records.
    KRangedValue* Keep(std::unique_ptr<KRangedValue> value);
    // Runs the action of a control as its click would.
    void Run(const KControl* control);
    // Builds the control of a named target under parent (read from the
    // element, its images from images, its action attached here); "presetprev"
    // and "presetnext" with an unknown "presetid" throw "Unknown preset ID.".
    KControl* BuildControl(KControl& parent, CustomPlugin& plugin, KImageLibrary* images, KXmlNode& element,
                           const KString& target);

private:
    using Record = KEditorActionRecord;
    const Record* Find(const KControl* control) const;
    void OnClick(const KMouseEventArgs& args);
    void OnChange(const KControlEventArgs& args);
    void OnReorder(const KControlEventArgs& args);
    void OnOrderParameterChanged(const KParameterEvent& event);
    void OnMeterValueChanged(const KParameterEvent& event);

    KEditorActionRunner& runner_;
    std::vector<Record> records_;
    std::vector<std::unique_ptr<KRangedValue>> values_;
    std::vector<KOrderControl*> orders_;
    struct MeterRecord {
        KControl* meter;
        const KParameter* value;
    };
    std::vector<MeterRecord> meters_;
    std::vector<std::unique_ptr<KMeterBar>> bars_;
};
