#pragma once
// KSignalGeneratorEditor: the control behind the description type
// "signalgeneratoreditor". It creates and owns one signal generator and
// edits it in two modes: the normal mode (the main shape blended from the 16
// waveforms, a custom shape and a step sequence mixed in by two depth knobs,
// a smoothing amount, and a viewer of the resulting period) and the
// harmonics mode (the levels and phases of up to 256 harmonics in two graph
// editors). From it the user opens the generator's windows (advanced
// settings, harmonics generator, custom shape, step sequencer), uses the
// generator's shape presets and picks a waveform from the signal type menu.
// Its stored window state is the generator's settings, under "value".
//
// Every edit ends in the change path (GeneratorChangePath.h): an owned,
// assignable generator is left to its owner, any other is brought up to
// date at once; then the editor repaints and runs its own change event.
//
// Windows: the advanced settings and harmonics generator windows are made by
// the first click and only hidden and shown again afterwards; the custom
// shape and step sequencer windows are made anew by every click that opens
// one (so each opening takes a fresh backup for its Cancel). The editor owns
// all of them and deletes them with itself. GUI thread only.
#include "gui/controls/KControl.h"
#include "gui/editors/generator/KSignalTypeMenu.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class KBitmap;
class KButton;
class KCustomShapeEditorWindow;
class KHarmonicsDisplay;
class KHarmonicsGeneratorWindow;
class KGeneratorEditForwarder;
class KGraphEditor;
class KPanel;
class KParameter;
class KRotator;
class KSignalGenerator;
class KSignalGeneratorAdvancedWindow;
class KSignalGeneratorViewer;
class KStepSequence;
class KValueButton;
class KValueInt;
class KValuePercent;
class KValueShape;
class KXmlNode;
struct KEventPayload;
struct KHarmonicChange;

class KGuiTypeRegistry;

// Adds "signalgeneratoreditor" to a registry (once per registry).
void RegisterSignalGeneratorEditor(KGuiTypeRegistry& registry);
// Adds "grapheditor" (the envelope editor) to a registry (once per registry).
void RegisterGraphEditor(KGuiTypeRegistry& registry);
// Adds both to the process's registry (the editors build on the window
// layer that makes the registry, so they join it from here); call at
// start-up, before descriptions are read on other threads.
void InstallSignalGeneratorEditor();

// Lets the layouts alone size every control below root that has any: the
// controls they placed then no longer count again, by their positions,
// towards their parent's minimal size (which grew with every layout round).
void SizeByLayoutsOnly(KControl& root);

class KSignalGeneratorEditor : public KControl {
public:
    static constexpr double kResetCustomDepth = 0.25;
    static constexpr double kResetStepDepth = 0.25;
    static constexpr double kResetSmoothness = 0.5;

    // parent's tree; description (may be null) is read by the caller.
    explicit KSignalGeneratorEditor(KControl* parent, const KString& name = KString("SignalGeneratorEditor"));
    ~KSignalGeneratorEditor() override;

    // ---- control operations
    void UpdateRectangles() override;
    void WriteHelpInfo(KXmlNode& node) override;
    void Reset() override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;
    // Repaints and re-reads the knobs and the mode controls.
    void Refresh();
    // For the manual: converts to harmonics, documents the harmonics panel,
    // then leaves the generator in the normal mode; then (unless the manual
    // runs in mode 2) each of the editor's windows, built for the moment.
    void DocumentSubWindows(KManualWriter& writer) override;
    // A temporary window of each kind written into the manual as a sub-window.
    void DocumentAdvancedSettingsWindow(KManualWriter& writer);
    void DocumentHarmonicsGeneratorWindow(KManualWriter& writer);
    void DocumentCustomShapeEditorWindow(KManualWriter& writer);
    void DocumentStepSequencerWindow(KManualWriter& writer);
    // Binds the four knobs to an owner's parameters for the shape, the
    // custom and step depths and the smoothness (null: that knob stays bound
    // to the generator alone).
    void BindKnobParameters(KParameter* shape, KParameter* custom, KParameter* step, KParameter* smooth);

    // ---- handlers
    void OnModeButton(const KMouseEventArgs& args);
    void OnConvertToHarmonicsClick(const KMouseEventArgs& args);
    void OnQuickShapeClick(const KMouseEventArgs& args);
    int32_t OnGeneratorSettingsChanged(const KControlEventArgs& args);
    void OnHarmonicCountChange(const KControlEventArgs& args);
    // A bar of either harmonics graph was edited: the generator is brought up to date.
    int32_t OnHarmonicsGraphChange(const KHarmonicChange& change);
    void OnShowSignalTypeMenu(const KMouseEventArgs& args);
    void ToggleAdvancedSettingsWindow(const KMouseEventArgs& args);
    void ToggleHarmonicsGeneratorWindow(const KMouseEventArgs& args);
    void ToggleCustomShapeEditorWindow(const KMouseEventArgs& args);
    void ToggleStepSequencerWindow(const KMouseEventArgs& args);
    // Ctrl held: the harmonics generator settings move by 0.1, else fully at
    // random; a generator without an owner then renders at once.
    void OnRandomHarmonicsClick(const KMouseEventArgs& args);
    void OnPresetsButtonClick(const KMouseEventArgs& args);
    void OnRandomizeButtonClick(const KMouseEventArgs& args);
    int32_t OnPresetsLoaded(const KEventPayload& payload);
    int32_t OnGeneratorRefresh(const KEventPayload& payload);
    // The modes' buttons, panels and the Convert button as the mode says.
    void UpdateModeControls();

    // ---- parts
    KSignalGenerator& Generator() { return *generator_; }
    KSignalGeneratorViewer* Viewer() const { return viewer_; }
    KRotator* ShapeKnob() const { return knobs_[0]; }
    KRotator* CustomKnob() const { return knobs_[1]; }
    KRotator* StepKnob() const { return knobs_[2]; }
    KRotator* SmoothKnob() const { return knobs_[3]; }
    KValueShape& ShapeValue() { return *shape_; }
    KButton* ModeShapeButton() const { return modeShape_; }
    KButton* ModeHarmonicsButton() const { return modeHarmonicsButton_; }
    KButton* ConvertButton() const { return convert_; }
    KPanel* NormalPanel() const { return normalPanel_; }
    KPanel* HarmonicsPanel() const { return harmonicsPanel_; }
    KGraphEditor* MagnitudesEditor() const { return magnitudes_; }
    KGraphEditor* PhasesEditor() const { return phases_; }
    KValueButton* HarmonicCountButton() const { return countButton_; }
    KSignalTypeMenu& SignalTypeMenu() { return *menu_; }
    KSignalGeneratorAdvancedWindow* AdvancedWindow() const { return advanced_.get(); }
    KHarmonicsGeneratorWindow* HarmonicsGeneratorWindow() const { return harmonicsGenerator_.get(); }
    KCustomShapeEditorWindow* CustomShapeWindow() const { return customShape_.get(); }
    KHarmonicsDisplay& HarmonicsDisplay() { return *display_; }
    KStepSequence* StepSequencerWindow() const;
    const KBitmap& QuickShapeIcon(int32_t index) const { return *icons_[static_cast<size_t>(index)]; }

private:
    void BuildContents();
    void BuildNormalPanel();
    void BuildHarmonicsPanel();
    KPanel* KnobPanel(KControl* parent, const char* name, KRotator* knob, KButton* edit);
    void ConnectWindow(KControl& window);
    void ApplyEdit();
    // Opens a kept window, or hides or shows it again.
    void ToggleKeptWindow(KControl* window, const std::function<KControl*()>& make);
    // Closes and deletes a shown window, or replaces it by a fresh one.
    void ToggleFreshWindow(std::unique_ptr<KControl>& slot, const std::function<std::unique_ptr<KControl>()>& make);
    void BuildHarmonicsDisplay();

    std::unique_ptr<KSignalGenerator> generator_;
    std::unique_ptr<KValueShape> shape_;
    std::unique_ptr<KValuePercent> custom_;
    std::unique_ptr<KValuePercent> step_;
    std::unique_ptr<KValuePercent> smooth_;
    std::unique_ptr<KValueInt> count_;
    std::array<std::unique_ptr<KBitmap>, 4> icons_;
    std::unique_ptr<KHarmonicsDisplay> display_;
    std::unique_ptr<KSignalTypeMenu> menu_;
    std::vector<std::unique_ptr<KGeneratorEditForwarder>> forwarders_;
    // Window slots, deleted in this order (last first).
    std::unique_ptr<KSignalGeneratorAdvancedWindow> advanced_;
    std::unique_ptr<KCustomShapeEditorWindow> customShape_;
    std::unique_ptr<KControl> steps_;
    std::unique_ptr<KHarmonicsGeneratorWindow> harmonicsGenerator_;

    KButton* modeShape_ = nullptr;
    KButton* modeHarmonicsButton_ = nullptr;
    KButton* convert_ = nullptr;
    KPanel* normalPanel_ = nullptr;
    KPanel* harmonicsPanel_ = nullptr;
    KSignalGeneratorViewer* viewer_ = nullptr;
    std::array<KRotator*, 4> knobs_{};
    std::array<KButton*, 4> quickButtons_{};
    KValueButton* countButton_ = nullptr;
    KGraphEditor* magnitudes_ = nullptr;
    KGraphEditor* phases_ = nullptr;
};
