#pragma once
// KSignalGeneratorAdvancedWindow: the non-modal window of a signal
// generator's operation settings: global switches, the custom sample mixed
// into the shape, shape transformations (phase, skew, full skew, halve),
// the fundamental and seven added harmonics with their phases,
// post-processing (wrap, offset, scale) and the two transformation graphs.
// Every control writes the generator's own number; an edit then runs the
// window's change event (the editor's change path) and the generator's
// event of that setting, so that an owner can announce it. The check boxes
// refresh the generator directly. Its presets (type
// "KOscillator_AdvancedSettings") hold exactly the operation settings.
//
// The window does not own the generator and must not outlive it. GUI thread.
#include "gui/controls/KControl.h"
#include "plugin/presets/KPresetObject.h"

#include <array>
#include <memory>
#include <vector>

class KAudioSample;
class KButton;
class KCheckBox;
class KEnvelopeEditor;
class KGeneratorEditForwarder;
class KMenuItem;
class KPanel;
class KPresetManager;
class KRotator;
class KSignalGenerator;
class KValueButton;
class KValueDouble;
template <typename P>
class KEvent;
struct KGeneratorEditArgs;

class KSignalGeneratorAdvancedWindow : public KControl, public KPresetObject {
public:
    // The tag slot that holds a harmonic button's tag: 2 (n - 2) for the level
    // of harmonic n, 2 (n - 2) + 1 for its phase.
    static constexpr uint32_t kHarmonicTag = KFourCharTag('H', 'A', 'R', 'M');

    // Built for editor's window, not shown yet.
    KSignalGeneratorAdvancedWindow(KSignalGenerator& generator, KControl* editor);
    ~KSignalGeneratorAdvancedWindow() override;

    using KControl::LoadPreset;
    using KControl::SavePreset;
    // Writes the operation settings; false when the base refused (asked for a name and was cancelled).
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    // Reads them, then the generator syncs and renders and the window change is posted.
    bool LoadPreset(KXmlNode& node) override;

    // ---- handlers
    void OnSettingChanged(const KControlEventArgs& args);
    void OnLoadSample(const KMouseEventArgs& args);
    void OnClearSample(const KMouseEventArgs& args);
    void OnHarmonicChanged(const KControlEventArgs& args);
    // The "Enable" items: the post-processing panel and each transformation
    // graph take part while their switch is on.
    void OnPostEnableChanged(const KControlEventArgs& args);
    int32_t OnOperationsChanged(const KEventPayload& payload);
    // The generator's part of a load: the sample becomes the custom sample;
    // a KException is shown over the window and the previous sample stays.
    void LoadSample(KAudioSample& sample);

    // ---- parts
    KSignalGenerator& Generator() const { return *generator_; }
    KPresetManager& Presets() { return *presets_; }
    KControl* FindControl(const char* name) const;
    KRotator* DepthKnob() const { return depth_; }
    KButton* ClearButton() const { return clear_; }
    KValueButton* HarmonicButton(int32_t n, bool phase) const;
    KEnvelopeEditor* ShapeTransformEditor() const { return shapeTransform_; }
    KEnvelopeEditor* AmplitudeTransformEditor() const { return amplitudeTransform_; }
    const std::vector<KControl*>& SampleControls() const { return sampleControls_; }
    KPanel* SettingsPanel() const { return settings_; }
    KPanel* PostProcessingPanel() const { return post_; }
    KPanel* TransformationsPanel() const { return transformations_; }

private:
    void BuildSettings(KPanel& left);
    void BuildCustomSample(KPanel& left);
    void BuildShape(KPanel& left);
    void BuildHarmonics(KPanel& right);
    void BuildPostProcessing(KPanel& right);
    void BuildTransformations();
    KPanel* AddPanel(KControl& parent, const char* name, const char* caption, const char* help);
    // A value the window owns, bound to a setting and clamped into its range.
    template <class V>
    V* OwnValue(double* setting, double min, double max, double defaultValue, double centre);
    void Forward(KControl& control, KEvent<KGeneratorEditArgs>& target, int32_t index);
    void ForwardToWindow(const KControlEventArgs& args);
    // After the generator's sample or settings changed: enables the sample
    // controls, re-lays out and posts the window change.
    void AfterSampleChange();
    void PostChange();

    KSignalGenerator* generator_;
    std::unique_ptr<KPresetManager> presets_;
    std::vector<std::unique_ptr<KValueDouble>> values_;
    std::vector<std::unique_ptr<KGeneratorEditForwarder>> forwarders_;
    std::vector<KControl*> sampleControls_;
    // The check boxes' own values, written into the generator's switch bytes.
    std::array<bool, 5> switches_{};
    std::array<KCheckBox*, 5> boxes_{};
    KPanel* settings_ = nullptr;
    KPanel* post_ = nullptr;
    KPanel* transformations_ = nullptr;
    KRotator* depth_ = nullptr;
    KButton* clear_ = nullptr;
    std::array<KValueButton*, 16> harmonics_{};
    KEnvelopeEditor* shapeTransform_ = nullptr;
    KEnvelopeEditor* amplitudeTransform_ = nullptr;
};
