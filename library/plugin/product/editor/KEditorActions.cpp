#include "plugin/product/editor/KEditorActions.h"

#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/knobs/KImageSwitch.h"
#include "gui/controls/meters/KMeterBar.h"
#include "gui/controls/values/KOrderControl.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/shell/KPresetSelector.h"
#include "plugin/values/numbers/KBoolValue.h"

namespace {

struct KNamedTarget {
    const char* name;
    KEditorAction action;
};

// clang-format off
constexpr KNamedTarget kTargets[] = {
    {"a", KEditorAction::ToggleSlot},      {"b", KEditorAction::ToggleSlot},
    {"copyab", KEditorAction::CopySlot},   {"undo", KEditorAction::Undo},
    {"redo", KEditorAction::Redo},         {"www", KEditorAction::Web},
    {"help", KEditorAction::Help},         {"email", KEditorAction::Mail},
    {"random", KEditorAction::Randomize},  {"presetprev", KEditorAction::PresetPrevious},
    {"presetnext", KEditorAction::PresetNext}, {"panic", KEditorAction::Panic},
    {"menu", KEditorAction::Menu},         {"bypass", KEditorAction::Bypass},
    {"oversampling", KEditorAction::Oversampling}, {"gui", KEditorAction::GuiVariant},
};
// clang-format on

bool SameWord(const KString& a, const char* b) {
    const KString word = KString::FromLatin1(b);
    return a.Length() == word.Length() && a.CompareNoCase(0, word) == 0;
}

}  // namespace

KEditorAction ActionOfTarget(const KString& target) {
    for (const KNamedTarget& t : kTargets)
        if (SameWord(target, t.name)) return t.action;
    return KEditorAction::None;
}

void KEditorActionTable::Attach(KControl& control, KEditorAction action, int32_t argument) {
    records_.push_back(Record{&control, action, argument});
    if (action == KEditorAction::Bypass || action == KEditorAction::Oversampling || action == KEditorAction::ListEntry)
        control.ChangeEvent.AddHandler(this, &KEditorActionTable::OnChange);
    else if (action != KEditorAction::None)
        control.ClickEvent.AddHandler(this, &KEditorActionTable::OnClick);
}

KRangedValue* KEditorActionTable::Keep(std::unique_ptr<KRangedValue> value) {
    values_.push_back(std::move(value));
    return values_.back().get();
}

const KEditorActionTable::Record* KEditorActionTable::Find(const KControl* control) const {
    for (const Record& r : records_)
        if (r.control == control) return &r;
    return nullptr;
}

void KEditorActionTable::Run(const KControl* control) {
    if (const Record* r = Find(control))
        runner_.RunAction(*r, r->action == KEditorAction::Bypass || r->action == KEditorAction::Oversampling ||
                                  r->action == KEditorAction::ListEntry);
}

void KEditorActionTable::OnClick(const KMouseEventArgs& args) {
    if (const Record* r = Find(args.source)) runner_.RunAction(*r, false);
}

void KEditorActionTable::AttachOrder(KOrderControl& control) {
    orders_.push_back(&control);
    control.OnOrderChange.AddHandler(this, &KEditorActionTable::OnReorder);
}

void KEditorActionTable::WatchOrderParameter(KParameter& parameter) {
    parameter.OnChangeDeferred().AddHandlerOnce(this, &KEditorActionTable::OnOrderParameterChanged);
}

void KEditorActionTable::OnOrderParameterChanged(const KParameterEvent&) {
    for (KOrderControl* order : orders_) order->Invalidate();
}

void KEditorActionTable::AttachMeter(KControl& meter, KParameter& value) {
    meters_.push_back(MeterRecord{&meter, &value});
    value.OnChangeDeferred().AddHandlerOnce(this, &KEditorActionTable::OnMeterValueChanged);
}

void KEditorActionTable::OnMeterValueChanged(const KParameterEvent& event) {
    for (const MeterRecord& m : meters_)
        if (m.value == event.parameter) m.meter->Invalidate();
}

KMeterBar* KEditorActionTable::KeepBar(std::unique_ptr<KMeterBar> bar) {
    bars_.push_back(std::move(bar));
    return bars_.back().get();
}

void KEditorActionTable::OnReorder(const KControlEventArgs& args) {
    auto* order = dynamic_cast<KOrderControl*>(args.source);
    if (order == nullptr || order->GetParameter() == nullptr) return;
    order->BeginEdit();
    order->GetParameter()->Update(true, false, false);
    order->EndEdit();
}

void KEditorActionTable::OnChange(const KControlEventArgs& args) {
    if (const Record* r = Find(args.source)) runner_.RunAction(*r, true);
}

KControl* KEditorActionTable::BuildControl(KControl& parent, CustomPlugin& plugin, KImageLibrary* images,
                                           KXmlNode& element, const KString& target) {
    if (SameWord(target, "presets")) {
        auto* selector = new KPresetSelector(&parent, target, &plugin);
        try {
            selector->SetPosition(ReadPairAttribute(element, "pos", KPoint{}));
            selector->ReadImageAttributes(element, images);
        } catch (...) {
            delete selector;
            throw;
        }
        return selector;
    }
    const KEditorAction action = ActionOfTarget(target);
    KRangedValue* value = nullptr;
    KPluginDefinition& definition = plugin.Definition();
    if (SameWord(target, "a")) value = &definition.SwitchA();
    if (SameWord(target, "b")) value = &definition.SwitchB();
    if (action == KEditorAction::Oversampling) value = &definition.Oversampling();
    if (action == KEditorAction::Bypass) {
        // The switch shows the plug-in's own bypass byte, held to 0..1. It
        // starts at the byte's state: an editor opened on a bypassed
        // plug-in must leave it bypassed.
        auto* flag = reinterpret_cast<int8_t*>(const_cast<uint8_t*>(plugin.BypassParameter().ValuePointer()));
        const int8_t state = plugin.GetBypass() ? 1 : 0;
        value = Keep(std::make_unique<KBoolValue>(state, 0, 1, flag));
        value->Validate();
    }
    int32_t argument = 0;
    if (action == KEditorAction::PresetPrevious || action == KEditorAction::PresetNext)
        argument = definition.FindPresetIndex(imageattr::Text(element, "presetid"));
    auto* sw = new KImageSwitch(&parent, target, value, 0);
    try {
        sw->SetPosition(ReadPairAttribute(element, "pos", KPoint{}));
        sw->ReadImageAttributes(element, images);
    } catch (...) {
        delete sw;
        throw;
    }
    Attach(*sw, action, argument);
    return sw;
}
