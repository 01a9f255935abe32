#include "hosts/aax/KAaxDescription.h"

#include "hosts/aax/KAaxEntry.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "platform/window/EditorEmbedding.h"

#include <array>
#include <string>

namespace {

// clang-format off
constexpr std::array<KAaxConfiguration, 12> kConfigurations{{
    {1, 1, 1, 0, KAaxStemTable::Plain},
    {2, 1, 2, 1, KAaxStemTable::Plain},
    {2, 2, 2, 2, KAaxStemTable::Plain},
    {3, 3, 3, 5, KAaxStemTable::Plain},
    {4, 4, 4, 9, KAaxStemTable::Plain},
    {5, 5, 5, 14, KAaxStemTable::Plain},
    {6, 6, 6, 20, KAaxStemTable::Plain},
    {7, 7, 7, 27, KAaxStemTable::Plain},
    {8, 8, 8, 35, KAaxStemTable::Plain},
    {9, 4, 4, 36, KAaxStemTable::Ambisonic},
    {9, 9, 9, 36, KAaxStemTable::Ambisonic},
    {9, 16, 16, 36, KAaxStemTable::Ambisonic},
}};
constexpr std::array<uint32_t, 9> kPlainFormats{
    kAaxNoStemFormat, 0x00000001u, 0x00010002u, 0x00020003u, 0x00040004u,
    0x00050005u, 0x00060006u, 0x000B0007u, 0x000C0008u};
// clang-format on

constexpr const char* kProductName = "Vexholt";
constexpr const char* kMidiOutputName = "Vexholt Out";
constexpr const char* kCategory = "Dynamics";

void* CreateEffectParameters() { return KAAXDispatchCreateInstance(kProductName, kCategory); }
void* CreateGui() { return KAAXDispatchCreateGUI(kProductName); }

void DescribeComponent(AAX_IEffectDescriptor& effect, const KAAXPluginInfo& info, const KAaxConfiguration& config) {
    AAX_IComponentDescriptor* component = effect.NewComponentDescriptor();
    if (component == nullptr) return;
    using A = KAudioPluginAAXAdapter;
    component->AddAudioIn(A::kFieldInputs);
    if (info.inputBuses >= 2) component->AddSideChainIn(A::kFieldSideChainIndex);
    component->AddAudioOut(A::kFieldOutputs);
    for (int32_t i = 2; i <= info.outputBuses; ++i) {
        component->AddAuxOutputStem(A::kFieldInputs, kAaxStereoStemFormat, ("Output " + std::to_string(i)).c_str());
    }
    component->AddAudioBufferLength(A::kFieldBlockLength);
    component->AddDataInPort(A::kFieldBypass, 4, 1);
    component->AddPrivateData(A::kFieldPrivate, 8, 0);
    if (info.midiInput != 0) component->AddMIDINode(A::kFieldMidiInput, 0, kProductName, 0xFFFF);
    if (info.midiOutput != 0) component->AddMIDINode(A::kFieldMidiOutput, 1, kMidiOutputName, 0xFFFF);

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    if (properties != nullptr) {
        const auto k = static_cast<uint32_t>(config.number);
        properties->AddProperty(11, static_cast<int32_t>(kAaxVendorCode));
        properties->AddProperty(12, static_cast<int32_t>(kAaxProductCode));
        properties->AddProperty(60, 1);
        properties->AddProperty(51, static_cast<int32_t>(AaxStemFormat(config.inputs, config.table)));
        properties->AddProperty(52, static_cast<int32_t>(AaxStemFormat(config.outputs, config.table)));
        properties->AddProperty(13, static_cast<int32_t>(kAaxVendorCode + k));
        properties->AddProperty(14, static_cast<int32_t>(kAaxConfigurationIdBase + k));
        properties->AddProperty(304, 1);
        properties->AddProperty(308, 1);
    }
    component->AddProcessProc_Native(&KAAXProcessCallback, properties, nullptr, nullptr, nullptr);
    effect.AddComponent(component);
}

}  // namespace

uint32_t AaxStemFormat(int32_t channels, KAaxStemTable table) {
    if (table == KAaxStemTable::Plain) {
        return channels >= 0 && channels < static_cast<int32_t>(kPlainFormats.size())
                   ? kPlainFormats[static_cast<std::size_t>(channels)]
                   : kAaxNoStemFormat;
    }
    switch (channels) {
    case 4: return 0x000E0004u;
    case 9: return 0x00120009u;
    case 16: return 0x00130010u;
    default: return kAaxNoStemFormat;
    }
}

std::vector<KAaxConfiguration> AaxConfigurations(int32_t lo, int32_t hi) {
    const int32_t first = lo <= 1 ? 1 : (lo > 8 ? 9 : lo);
    std::vector<KAaxConfiguration> out;
    for (const KAaxConfiguration& c : kConfigurations) {
        if (c.step < first) continue;
        const bool fits = c.step == 9 ? hi >= 9 : c.step <= hi;
        if (!fits) break;
        out.push_back(c);
    }
    return out;
}

void DescribeAaxEffect(AAX_IEffectDescriptor& effect, const KAAXPluginInfo& info) {
    effect.AddName(kProductName);
    effect.AddCategory(kAaxEffectCategory);
    effect.AddProcPtr(&CreateEffectParameters, 0);
    // A system whose windows cannot hold an editor offers the host none.
    if (platform::CanEmbedEditors()) effect.AddProcPtr(&CreateGui, 1);
    for (const KAaxConfiguration& c : AaxConfigurations(info.minChannels, info.maxChannels)) {
        DescribeComponent(effect, info, c);
    }
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
    if (collection == nullptr) return AAX_ERROR_NULL_OBJECT;
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    if (effect == nullptr) return AAX_ERROR_NULL_OBJECT;
    KAAXPluginInfo info{};
    KAAXDispatchGetPluginInformation(kProductName, kCategory, &info);
    DescribeAaxEffect(*effect, info);
    collection->AddEffect(kProductName, effect);
    collection->SetManufacturerName("Tarnwick");
    collection->AddPackageName(kProductName);
    collection->SetPackageVersion(kAaxPackageVersion);
    return AAX_SUCCESS;
}
