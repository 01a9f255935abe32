#include "plugin/product/plugin/CustomPlugin.h"

#include "core/errors/KException.h"
#include "modules/ratio/KRatio.h"
#include "modules/registry/ProductModuleTypes.h"
#include "modules/volpan/KSFVolumePanorama.h"
#include "plugin/product/definition/KProductDefinitions.h"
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
    bool IsMultiStorable(int32_t i) const override { return Mp(i).IsStorable(); }
    void ApplyMultiValue(int32_t i, double value) override {
        KMultiParameterValue& v = Mp(i).Value();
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

CustomPlugin::CustomPlugin() : KAudioPluginModular(KPluginConstruction{nullptr, KString("KXXX"), KString()}) {
    SetClassName(KString("Vexholt"), KString());
    AddProductModuleTypes();
    Options().keepChildParameterLists = true;
    Options().onlyMultiParametersPublic = true;
    Options().minChannels = 1;
    Options().maxChannels = 2;
    LoadEmbeddedDefinition(kProductPluginDefinition, definition_.Root());
    definition_.SyncSlotSwitches();
    ReadAutomationOptions(automation_, definition_);
}

CustomPlugin::~CustomPlugin() {
    // The host table's rows point into the multiparameters, which go first.
    SetBlockSectionHook(nullptr);
    ClearParameters();
}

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

void CustomPlugin::Initialize() {
    KAudioPluginModular::Initialize();
    definition_.ApplyOptions();
    multi_ = std::make_unique<KPluginMultiParameters>(*this, std::max(definition_.GetOption("multi", 0), 0));
    SetBlockSectionHook(multi_.get());

    KXmlNode settings;
    LoadEmbeddedDefinition(kProductSettingsDefinition, settings);
    const KStoreContext reading{0};
    buildingChain_ = true;
    try {
        KAudioPluginModular::Store(settings, reading);
    } catch (...) {
        buildingChain_ = false;
        throw;
    }
    buildingChain_ = false;
    // The links name rows of the modules: the settings first (names), then
    // the table with every module's rows, then the links.
    multi_->StoreSettingsPass(settings, reading);
    ClearParameters();
    UpdateParameterList(false);
    multi_->StoreLinksPass(settings, reading);
    multi_->RefreshAfterLoad();
    KAudioPlugin::SetBypass(false);
    // After the settings document, which sets them too.
    const int32_t blockSize = definition_.GetOption("smartinterpolation", 32);
    TopContext().modulationBlockSize = blockSize;
    TopContext().modulationBlockSizeOffline = blockSize;
}

void CustomPlugin::AddHostParameters() {
    // The multiparameters lead the table; the product's first ones are public.
    if (multi_) {
        KMultiParameterRegistration registration;
        registration.extras = false;
        for (int32_t i = 0; i < multi_->GetMultiParameterCount(); ++i)
            multi_->GetMultiParameter(i)->RegisterHostParameters(*this, registration);
    }
    KAudioPluginModular::AddHostParameters();
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        KString prefix = GetEntry(i)->GetInstanceName();
        prefix.Append(KString(" - "));
        AddChildHostParameters(GetEntry(i)->Plugin(), prefix, true);
    }
}

void CustomPlugin::SelectPublicParameters() {
    KAudioPluginModular::SelectPublicParameters();
    if (!multi_) return;
    const int32_t publicCount = definition_.GetPublicMultiCount();
    for (int32_t i = 0; i < multi_->GetMultiParameterCount(); ++i)
        multi_->GetMultiParameter(i)->Value().SetFlagA(KParameterBase::kPublic, i < publicCount);
}

void CustomPlugin::Store(KXmlNode& node, const KStoreContext& context) {
    StateHost host(*this);
    StoreProductState(definition_, host, node, context);
}

void CustomPlugin::StorePreset(KXmlNode& node, const KStoreContext& context) {
    KAudioPluginModular::Store(node, context);
}

void CustomPlugin::StoreSections(KXmlNode& node, const KStoreContext& context) {
    if (buildingChain_ || !multi_) return;
    multi_->StoreSettingsPass(node, context);
    multi_->StoreLinksPass(node, context);
}
