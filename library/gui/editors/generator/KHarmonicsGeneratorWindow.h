#pragma once
// The harmonics generator window of a signal generator's harmonics mode: it
// edits the few musical parameters from which the generator builds its
// harmonics table (harmonicity, slope, fullness, the fundamental's minimum
// level, the seed), the post-processor of that table, and the analysis of a
// sample file whose harmonics are mixed in by the sample ratio. Every change
// recomputes the table and reaches the signal generator editor. It holds
// presets of its own kind that carry exactly these settings.
//
// The analysed samples and the log belong to the generator, so an analysis
// survives closing and reopening the window. A stored sample path is outside
// input: it is loaded only when it lies inside the user's data folders.
// GUI thread only.
#include "gui/controls/KControl.h"
#include "gui/graphs/KLineMarkerGraph.h"
#include "gui/graphs/scales/KScale.h"
#include "gui/graphs/waveform/KWaveformGraph.h"
#include "plugin/presets/KPresetObject.h"

#include <functional>
#include <memory>
#include <vector>

class KAudioSample;
class KButton;
class KEditControl;
class KGraphEditor;
class KManualWriter;
class KPanel;
class KPresetManager;
class KRotator;
class KSignalGenerator;
class KSwitcher;
struct KGraphEventArgs;

class KGeneratorEditForwarder;
struct KGeneratorEditArgs;
template <typename P>
class KEvent;

class KHarmonicsGeneratorWindow : public KControl, public KPresetObject {
public:
    // editor: the signal generator editor that opened the window (repainted
    // and told after each change; may be null).
    KHarmonicsGeneratorWindow(KSignalGenerator& generator, KControl* editor);
    ~KHarmonicsGeneratorWindow() override;

    // Presets: the harmonics generator settings; a load reloads the sample
    // from its stored path.
    using KControl::SavePreset;
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& node) override;
    // After the preset randomizer: the generator fully at random, the sample dropped.
    void AfterRandomPreset() override;

    // Recomputes the harmonics table and tells the generator's owner, the
    // editor and the window's ChangeEvent; sync also copies the edit settings over.
    void RefreshHarmonics(bool sync);
    void OnParameterChanged(const KControlEventArgs&);
    void OnNewSeed(const KMouseEventArgs&);
    void OnAnalysisChanged(const KControlEventArgs&);
    void OnMarkerMoved(const KGraphEventArgs&);
    // Asks for a file and analyses it (see LoadAnalysisFile).
    void OnLoadFile(const KMouseEventArgs&);
    // Loads path into the analysis sample, remembers it as the sample file
    // and refreshes; a broken file throws KException and keeps the sample
    // held before. The analysis itself starts with the next change of the
    // position, averaging or detection mode.
    void LoadAnalysisFile(const KString& path);
    // Shows the analyzer controls that the loaded sample (or stored
    // analysis results) make useful, and lays the window out again.
    void UpdateAnalyzerControls();
    void AnalyseSample();

    KSignalGenerator& Generator() const { return *generator_; }
    KPresetManager& Presets() { return *presets_; }
    KGraphEditor* SampleEditor() const { return sampleEditor_; }
    KGraphEditor* PeriodEditor() const { return periodEditor_; }
    KEditControl* Log() const { return log_; }
    KRotator* SampleRatioKnob() const { return sampleRatioKnob_; }
    KRotator* AveragingKnob() const { return averagingKnob_; }
    KSwitcher* DetectionModeSwitch() const { return detectionModeSwitch_; }
    KButton* FileButton() const { return fileButton_; }
    KButton* SeedButton() const { return seedButton_; }
    KVerticalLineGraph& PositionMarker() { return positionMarker_; }
    KWaveformGraph& SampleWaveform() { return sampleWaveform_; }
    KWaveformGraph& PeriodWaveform() { return periodWaveform_; }

private:
    // A knob over a harmonics generator setting; with settingEvent its
    // changes go to that generator event as well.
    KRotator* AddPercentKnob(KControl& panel, const char* name, const char* caption, double* setting, double min,
                             double max, double reset, const char* help, KEvent<KGeneratorEditArgs>* settingEvent);
    void NotifyEditor();
    // Loads the stored sample file when the analysis sample is empty.
    void LoadStoredSample();

    KSignalGenerator* generator_;
    KControl* editor_;
    KWaveformGraph sampleWaveform_;
    KWaveformGraph periodWaveform_;
    KVerticalLineGraph positionMarker_;
    KScale scale_;
    std::unique_ptr<KPresetManager> presets_;
    std::vector<std::unique_ptr<KGeneratorEditForwarder>> forwarders_;
    KGraphEditor* sampleEditor_ = nullptr;
    KGraphEditor* periodEditor_ = nullptr;
    KEditControl* log_ = nullptr;
    KRotator* sampleRatioKnob_ = nullptr;
    KRotator* averagingKnob_ = nullptr;
    KSwitcher* detectionModeSwitch_ = nullptr;
    KButton* fileButton_ = nullptr;
    KButton* seedButton_ = nullptr;
    KAudioSample* analysisSample_;
    KAudioSample* periodSample_;
};

// The editor's "Generator" button: the first click makes the window for the
// generator, hands it to connect (which wires its ChangeEvent to the
// editor's change path) and shows it; later clicks close a shown window and
// show a hidden one (or one without a size yet).
void ToggleHarmonicsGeneratorWindow(std::unique_ptr<KHarmonicsGeneratorWindow>& slot, KControl& editor,
                                    KSignalGenerator& generator,
                                    const std::function<void(KHarmonicsGeneratorWindow&)>& connect = {});

// The manual hook of the same button: documents a temporary window.
void DocumentHarmonicsGeneratorWindow(KControl& editor, KSignalGenerator& generator, KManualWriter& writer);

// The editor's "Random" button of the harmonics mode: the harmonics at
// random, slightly (amount 0.1) with Ctrl held on the editor's window, fully
// otherwise; then the generator's owner and the editor are told.
void OnRandomHarmonicsClick(KControl& editor, KSignalGenerator& generator);
// The same with the amount given.
void RandomizeHarmonics(KControl& editor, KSignalGenerator& generator, double amount);

// Marks the generator's edit copy and harmonics changed and posts its change
// event once (none while one is pending).
void PostGeneratorEdited(KSignalGenerator& generator);
