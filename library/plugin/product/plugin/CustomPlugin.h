#pragma once
// CustomPlugin: the product's plug-in class. It holds no signal processing
// of its own: the embedded plug-in definition gives its name, counts and
// options, and the embedded settings definition builds its module chain
// (volume/panorama, the ordered four compressor models, ratio,
// volume/panorama) and its multiparameters, the only rows a host sees.
//
// Its own state in the host state is the product's (bypass, oversampling
// choice, editor size, the A/B slots, see KProductStateStore.h); the
// modules' settings are rebuilt from the definition at every start.
//
// Threads: construction, Initialize and the stores run on the host's main
// thread under the plug-in's locks; blocks run on the audio thread through
// the modular container.
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "plugin/product/definition/KPluginDefinition.h"
#include "plugin/product/definition/KProductDefinitions.h"
#include "plugin/product/plugin/KXXX.h"
#include "plugin/product/shell/KPresetWindowHandle.h"

#include <atomic>
#include <memory>

class KCustomPluginEditor;

// Definition flags the building blocks read.
struct KAutomationOptions {
    bool oscAutomateStepSequencer = false;
    bool oscAutomateCustomShape = false;
    bool oscAutomateTransform = false;
    bool oscAutomateShapeHarmonics = false;
    bool oscAutomateHarmonics = false;
    bool modulatorAutomateShape = false;
    int32_t modularExMods = 1;
    int32_t modularExMPs = 0;
    bool vandrelAutomateMPRanges = false;
    bool vandrelAutomateFollowerEq = false;
    bool vandrelAutomateFollowerTransform = false;
    int32_t vandrelModulators = 0;
};

void ReadAutomationOptions(KAutomationOptions& options, const KPluginDefinition& definition);

// The creation context the plug-in base refers to for its whole life: held
// ahead of the plug-in's layers, so it exists before they do and goes after.
struct KCreationContextHolder {
    KPluginCreationContext creationContext;
};

struct KFactoryPresetSet;

class CustomPlugin final : private KCreationContextHolder, public KXXX {
public:
    // The name a host entry creates the product under: its data (the
    // configuration, presets) lives in the vendor's folder under this name.
    static constexpr const char* kCreationName = "Vexholt";

    // Loads the plug-in definition (the product's, unless another is given);
    // throws KException when it does not load. The creation context carries
    // the name the host entry asked for; the plug-in's own name replaces it
    // when the parameters are defined.
    CustomPlugin();
    explicit CustomPlugin(const KEmbeddedBlob& pluginDefinition,
                          const KString& creationName = KString::FromLatin1(kCreationName));
    ~CustomPlugin() override;

    // The base's initialisation, then the module chain and the
    // multiparameters from the settings definition, then the host table.
    void Initialize() override;
    // The container's parameters, then the inputs the definition asks for:
    // the side chain only with a non-zero "sidechain".
    void DefineParameters() override;
    void Store(KXmlNode& node, const KStoreContext& context) override;
    // The modules, their settings and the multiparameters, as a preset.
    void StorePreset(KXmlNode& node, const KStoreContext& context);
    void AddHostParameters() override;
    void SelectPublicParameters() override;
    // With the definition's "CeilingParam": that parameter's gain as a
    // linear factor; otherwise the base's ceiling.
    double GetOutputCeiling() const override;
    // The product definition's options, for the modules of the chain.
    int32_t GetDefinitionOption(const char* key, int32_t fallback) const override {
        return definition_.GetOption(key, fallback);
    }

    // The editor: the product's images registered (the plug-in has an
    // editor), the editor built from the definition's image layout, and what
    // the editor left in the multiparameters released.
    // The product's images; a failure shows the reinstall warning and
    // answers 0.
    int32_t LoadResources() override;
    // The definition's "color0" ... "color3" as the style's "MainColor0" ...
    // "MainColor3".
    void DescribeStyle(KXmlNode& description) override;
    std::unique_ptr<KPluginEditorRoot> CreateEditorContents(KControl* parent, const KString& name) override;
    void DestroyEditorContents() override;
    // The editor's controls made from the definition's image layout: when the
    // editor is created and again when it switches its GUI variant.
    void BuildEditorContents(KCustomPluginEditor& editor);
    // Set while the editor is being built (a second build returns at once).
    std::atomic<int32_t>& EditorBuildFlag() { return editorBuild_; }
    // Above 0 while a randomizer press of a multiparameter runs.
    std::atomic<int32_t>& RandomizerBusyCounter() { return randomizerBusy_; }

    // The editor's A, B and copy buttons (see KProductStateStore.h).
    void SelectSlot(KPluginDefinition::Slot slot);
    void ToggleSlot();
    void CopySlot();
    // The module of the chain whose name equals id, ignoring case; KException
    // "Module with id {0} has not been found." when none.
    KAudioPlugin& FindModule(const KString& id);

    KPluginDefinition& Definition() { return definition_; }
    const KAutomationOptions& AutomationOptions() const { return automation_; }
    KPluginMultiParameters& MultiParameters() { return *multi_; }
    int32_t GetEditorWidth() const { return GetStoredEditorWidth(); }
    int32_t GetEditorHeight() const { return GetStoredEditorHeight(); }
    void SetEditorSize(int32_t width, int32_t height) { SetStoredEditorSize(width, height); }
    // The plug-in's preset window (at most one; see KPluginPresetWindow.h),
    // and its deletion when the editor's contents go.
    KPresetWindowHandle& PresetWindow() { return presetWindow_; }
    void DestroyPresetWindow();
    // The presets a user's first start writes into the user's new preset
    // folder of the main group (KFactoryPresets.h); none unless set (the
    // host entries set the product's own).
    void SetFactoryPresets(const KFactoryPresetSet* set) { factoryPresets_ = set; }
    const KFactoryPresetSet* GetFactoryPresets() const { return factoryPresets_; }

private:
    void AddProductModuleTypes();
    // "ignoremultiparameters": the listed multiparameters (1-based) are
    // neither stored nor restored from the A/B slots.
    void ApplyIgnoredMultiParameters();
    // "latencyreporting": whether the host is told the latency (0 when off,
    // while the plug-in still counts it); absent leaves the setting alone.
    void ReadLatencyReporting();
    // "storemodule": the modules whose own state goes into the host state.
    void ReadStoreModules();
    // "presetid": the preset groups, once the modules exist.
    void ReadPresetGroups();
    // "CeilingParam": the host row named there (a gain), or a KException.
    void ReadCeilingParameter();

    KPluginDefinition definition_;
    KAutomationOptions automation_;
    std::unique_ptr<KPluginMultiParameters> multi_;
    KParameterDouble* ceiling_ = nullptr;  // one of the host table's, not owned
    std::atomic<int32_t> editorBuild_{0};
    std::atomic<int32_t> randomizerBusy_{0};
    KPresetWindowHandle presetWindow_;
    const KFactoryPresetSet* factoryPresets_ = nullptr;
};
