#include "plugin/product/plugin/CustomPlugin.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "modules/ratio/KRatio.h"
#include "modules/registry/ProductModuleTypes.h"
#include "modules/volpan/KSFVolumePanorama.h"
#include "plugin/product/definition/KProductDefinitions.h"
#include "plugin/product/state/KModelMetersStore.h"
#include "plugin/product/state/KProductStateStore.h"

#include <algorithm>

namespace {

// The product's state store sees the plug-in through this.
class StateHost final : public KProductStateHost {
public:
    explicit StateHost(CustomPlugin& plugin) : plugin_(plugin) {}

    bool GetBypass() const override { return plugin_.GetBypass(); }
    void SetBypass(bool on) override { plugin_.SetBypass(on); }
    void ApplyOversamplingChoice(int32_t exponent) override {
        plugin_.SetOversampling(1 << std::clamp(exponent, 0, 10));
    }
    void GetEditorSize(int32_t& width, int32_t& height) const override {
        width = plugin_.GetEditorWidth();
        height = plugin_.GetEditorHeight();
    }
    void SetEditorSize(int32_t width, int32_t height) override { plugin_.SetEditorSize(width, height); }
    double GetMultiValue(int32_t i) const override { return Mp(i).Value().GetNormalizedValue(); }
    double GetMultiDefault(int32_t i) const override { return Mp(i).Value().GetDefaultNormalized(); }
    double GetMultiMin(int32_t) const override { return 0.0; }
    double GetMultiMax(int32_t) const override { return 1.0; }
    bool IsMultiRestoredBySlots(int32_t i) const override { return Mp(i).IsStorable(); }
    void ApplyMultiValue(int32_t i, double value) override {
        KMultiParameter& mp = Mp(i);
        KMultiParameterValue& v = mp.Value();
        if (mp.IsControllingMultiParameters() || mp.IsRandomizingTrigger()) {
            // A driver's targets took their own slot values already, and a
            // randomizing trigger would fire: the value alone comes back.
            v.SetValueAndProcessing(v.DoubleValue().NormalizedToValue(value));
            mp.Refresh();
            return;
        }
        if (v.SetNormalizedValue(value)) v.NotifyChanged(v.GetNormalizedValue());
    }

private:
    KMultiParameter& Mp(int32_t i) const {
        KMultiParameter* mp = plugin_.MultiParameters().GetMultiParameter(i);
        if (mp == nullptr) throw KException(KString("Index out of range."), KException::InvalidArgument);
        return *mp;
    }
    CustomPlugin& plugin_;
};

struct ExtraType {
    const char* key;
    const char* displayName;
    const char* category;
    std::unique_ptr<KAudioPlugin> (*factory)();
    int32_t inputs;
    int32_t outputs;
};

// Building blocks of the chain that the shared rows do not list yet; a row
// already there is kept.
// clang-format off
const ExtraType kExtraTypes[] = {
    {"Ratio",  "Ratio",             "Building blocks", &CreateRatio,            2, 1},
    {"VolPan", "Volume & Panorama", "Utility",         &CreateSFVolumePanorama, 1, 1},
};
// clang-format on

bool Flag(const KPluginDefinition& d, const char* key) { return d.GetOption(key, 0) != 0; }

}  // namespace

void ReadAutomationOptions(KAutomationOptions& o, const KPluginDefinition& d) {
    o.oscAutomateStepSequencer = Flag(d, "OscAutomateStepSequencer");
    o.oscAutomateCustomShape = Flag(d, "OscAutomateCustomShape");
    o.oscAutomateTransform = Flag(d, "OscAutomateTransform");
    o.oscAutomateShapeHarmonics = Flag(d, "OscAutomateShapeHarmonics");
    o.oscAutomateHarmonics = Flag(d, "OscAutomateHarmonics");
    o.modulatorAutomateShape = Flag(d, "ModulatorAutomateShape");
    o.modularExMods = d.GetOption("ModularExMods", 1);
    o.modularExMPs = d.GetOption("ModularExMPs", 0);
    o.vandrelAutomateMPRanges = Flag(d, "VandrelAutomateMPRanges");
    o.vandrelAutomateFollowerEq = Flag(d, "VandrelAutomateFollowerEq");
    o.vandrelAutomateFollowerTransform = Flag(d, "VandrelAutomateFollowerTransform");
    o.vandrelModulators = d.GetOption("VandrelModulators", 0);
}

CustomPlugin::CustomPlugin() : CustomPlugin(kProductPluginDefinition) {}

CustomPlugin::CustomPlugin(const KEmbeddedBlob& pluginDefinition, const KString& creationName)
    : KCreationContextHolder{KPluginCreationContext{creationName}},
      KXXX(KPluginConstruction{&creationContext, KString("KXXX"), KString()}) {
    SetClassName(KString("Vexholt"), KString());
    AddProductModuleTypes();
    Options().keepChildParameterLists = true;
    Options().onlyMultiParametersPublic = true;
    Options().minChannels = 1;
    Options().maxChannels = 2;
    LoadEmbeddedDefinition(pluginDefinition, definition_.Root());
    definition_.SyncSlotSwitches();
    ReadAutomationOptions(automation_, definition_);
}

CustomPlugin::~CustomPlugin() {
    // The window shows this plug-in's presets; the editor refers to the
    // definition and the multiparameters.
    DestroyPresetWindow();
    DestroyPluginWindow();
    // The host table's rows point into the multiparameters, which go first.
    if (multi_) multi_->Detach();
    ClearParameters();
}

void CustomPlugin::DestroyPresetWindow() { CloseAndDeletePresetWindow(presetWindow_); }

void CustomPlugin::AddProductModuleTypes() {
    RegisterProductModuleTypes(Registry());
    for (const ExtraType& row : kExtraTypes) {
        const KString key = KString::FromLatin1(row.key);
        if (Registry().FindByNameOrAlias(key) != nullptr) continue;
        KModuleType type;
        type.key = key;
        type.typeName = key;
        type.displayName = KString::FromLatin1(row.displayName);
        type.category = KString::FromLatin1(row.category);
        type.factory = row.factory;
        type.inputMode = row.inputs;
        type.outputMode = row.outputs;
        Registry().Add(std::move(type));
    }
}

void CustomPlugin::DefineParameters() {
    KXXX::DefineParameters();
    SetBusCounts(definition_.GetOption("sidechain", 0) != 0 ? 2 : 1, GetOutputBusCount());
}

void CustomPlugin::Initialize() {
    KXXX::Initialize();
    definition_.ApplyOptions();
    multi_ = std::make_unique<KPluginMultiParameters>(*this, std::max(definition_.GetOption("multi", 0), 0));
    // The controllers and the arpeggiator are part of every plug-in's state,
    // also when the definition gives no controller records ("midi" 0).
    multi_->Controllers(IsChild() ? 0 : std::max(definition_.GetOption("midi", 0), 0));
    multi_->Arpeggiator();
    // The product's state keeps the public multiparameters alone, none a
    // meter: a meter nothing reads need not step.
    multi_->SetMetersRestWhileUnread(true);
    if (Options().parameterLock) multi_->ParameterLock();
    // From here the plug-in's own store runs the multiparameters' passes
    // around the host table, so the links below find the module rows and the
    // link value rows they name.
    multi_->Attach();

    KXmlNode settings;
    LoadEmbeddedDefinition(kProductSettingsDefinition, settings);
    KXXX::Store(settings, KStoreContext{0});
    // After the settings, which carry the multiparameters' own storable flags.
    ApplyIgnoredMultiParameters();
    multi_->RefreshAfterLoad();
    // The settings' links are resolved: a later load builds the index anew.
    HostTable().ReleaseNameIndex();
    KAudioPlugin::SetBypass(false);
    ReadLatencyReporting();
    ReadStoreModules();
    ReadCeilingParameter();
    ReadPresetGroups();
    // After the settings document, which sets them too.
    const int32_t blockSize = definition_.GetOption("smartinterpolation", 32);
    TopContext().modulationBlockSize = blockSize;
    TopContext().modulationBlockSizeOffline = blockSize;
}

void CustomPlugin::AddHostParameters() {
    // The multiparameters' rows come with the plug-in's own; the modules'
    // rows follow under their names, hidden in the modules themselves.
    KXXX::AddHostParameters();
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        KString prefix = GetEntry(i)->GetName();
        prefix.Append(KString(" - "));
        AddChildHostParameters(GetEntry(i)->Module(), prefix, true);
    }
}

void CustomPlugin::SelectPublicParameters() {
    // Every multiparameter's value is published; the meters after the
    // definition's public count are the editor's only.
    KXXX::SelectPublicParameters();
    if (!multi_) return;
    const int32_t publicCount = definition_.GetPublicMultiCount();
    for (int32_t i = publicCount; i < multi_->GetMultiParameterCount(); ++i)
        multi_->GetMultiParameter(i)->Value().SetFlagA(KParameterBase::kPublic, false);
}

void CustomPlugin::Store(KXmlNode& node, const KStoreContext& context) {
    StateHost host(*this);
    StoreProductState(definition_, host, node, context);
    KGuardedVoid("CustomPlugin::Store", [&] { StoreModelMeters(*this, node, context); });
}

void CustomPlugin::ReadLatencyReporting() {
    if (!definition_.Root().HasAttribute(KXmlName("latencyreporting"))) return;
    Settings().enableLatencyReporting = definition_.GetOption("latencyreporting", 1) != 0;
}

void CustomPlugin::ReadCeilingParameter() {
    ceiling_ = nullptr;
    KXmlNode* element = definition_.Root().FindSubItem(KString("CeilingParam"));
    if (element == nullptr) return;
    KString name;
    element->Value().GetText(name);
    const int32_t row = GetParameterIndex(name);
    KAudioPluginBase::Parameter* entry = row >= 0 ? GetHostRow(row) : nullptr;
    // Only a continuous parameter has the gain ramp the ceiling is read from.
    ceiling_ = entry != nullptr ? dynamic_cast<KParameterDouble*>(&entry->GetParameter()) : nullptr;
    if (ceiling_ == nullptr) throw KException(KString("Ceiling parameter has not been found."), KException::General);
}

double CustomPlugin::GetOutputCeiling() const {
    if (ceiling_ == nullptr) return KXXX::GetOutputCeiling();
    // The ramp start goes back where it was: the parameter's own processing
    // still ramps from there, so reading the ceiling steals no glide.
    const double rampStart = ceiling_->GetRampStart();
    double start = 0.0, step = 0.0;
    ceiling_->GetRamp(1, start, step, 1.0);
    ceiling_->MoveRampStart(rampStart);
    return start;
}

// The slot's values are set without reports of their own: the host hears
// them in one sweep once they are all in place.
void CustomPlugin::SelectSlot(KPluginDefinition::Slot slot) {
    StateHost host(*this);
    ::SelectSlot(definition_, host, slot);
    SendAllAutomation();
}

void CustomPlugin::ToggleSlot() {
    StateHost host(*this);
    ::ToggleSlot(definition_, host);
    SendAllAutomation();
}

void CustomPlugin::CopySlot() {
    StateHost host(*this);
    CopyActiveSlot(definition_, host);
}

void CustomPlugin::StorePreset(KXmlNode& node, const KStoreContext& context) {
    KXXX::Store(node, context);
    // As after the settings document: the loaded values reach their targets.
    if (!context.IsStoring() && multi_) multi_->RefreshAfterLoad();
}

void CustomPlugin::ApplyIgnoredMultiParameters() {
    KXmlNode* element = definition_.Root().FindSubItem(KString("ignoremultiparameters"));
    if (element == nullptr) return;
    const int32_t count = multi_->GetMultiParameterCount();
    for (int32_t i = 0; i < count; ++i) multi_->GetMultiParameter(i)->SetStorable(true);
    KString text;
    element->Value().GetText(text);
    const KString bad("Incorrect ignore multiparameters settings.");
    int32_t at = 0;
    while (at <= text.Length()) {
        // One piece up to the next comma: an optional "-" and decimal digits.
        int64_t number = 0;
        bool negative = false;
        int32_t i = at;
        if (i < text.Length() && text[i] == u'-') negative = true, ++i;
        for (; i < text.Length() && text[i] != u','; ++i) {
            if (text[i] < u'0' || text[i] > u'9' || number > count) throw KException(bad);
            number = number * 10 + (text[i] - u'0');
        }
        if (negative) number = -number;
        if (number < 1 || number > count) throw KException(bad);
        KMultiParameter& mp = *multi_->GetMultiParameter(static_cast<int32_t>(number - 1));
        mp.SetStorable(false);
        mp.SetStorableInPresets(false);
        at = i + 1;
    }
}

void CustomPlugin::ReadStoreModules() {
    std::vector<KPluginDefinition::StoreModule>& list = definition_.StoreModules();
    list.clear();
    for (KXmlNode* e = definition_.Root().GetFirstChild(); e != nullptr; e = e->GetNextSibling()) {
        if (!KModuleTypeRegistry::SameName(e->GetName(), KString("storemodule"))) continue;
        KString id;
        e->Value().GetText(id);
        KAudioPlugin& module = FindModule(id);
        KPluginDefinition::StoreModule entry;
        e->GetAttributeText(entry.name, KXmlName("id"), id);
        entry.module = &module;
        entry.presets = !e->HasAttribute(KXmlName("presets")) || e->GetAttribute().GetInteger() != 0;
        list.push_back(std::move(entry));
    }
}

KAudioPlugin& CustomPlugin::FindModule(const KString& id) {
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        if (KModuleTypeRegistry::SameName(GetEntry(i)->GetName(), id)) return GetEntry(i)->Module();
    }
    throw KException(KStringFormatter::Format(KString("Module with id {0} has not been found."), id));
}

void CustomPlugin::ReadPresetGroups() {
    definition_.ReadPresetGroups([this](const KString& id) -> KAudioPlugin& { return FindModule(id); });
}
