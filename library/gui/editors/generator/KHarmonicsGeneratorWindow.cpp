#include "gui/editors/generator/KHarmonicsGeneratorWindow.h"

#include "gui/editors/generator/GeneratorChangePath.h"

#include "core/errors/KException.h"
#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "core/text/strings/KString.h"
#include "files/audio/LoadAudioFile.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KSwitcher.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/editors/generator/GeneratorValues.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "io/audio/KAudioSample.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/GeneratorRandom.h"
#include "modulation/generator/KSignalGenerator.h"
#include "platform/files/PlatformFolders.h"
#include "plugin/values/units/KValuePercent.h"
#include "presets/manager/KPresetManager.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// Sample file paths that come with stored settings (a preset, a host's
// state) are outside input: such a path is opened only when it names a file
// inside the user's data folders: the user's data home and the user
// directories for documents, music, desktop and downloads. Symbolic links
// and ".." are resolved before the check, so neither leads outside.
namespace {

namespace fs = std::filesystem;

fs::path Resolved(const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    return error ? fs::path() : resolved;
}

bool IsBelow(const fs::path& path, const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

}  // namespace

bool IsInsideUserDataFolders(const KString& path) {
    const std::string text = path.ToUtf8();
    if (text.empty() || text.find('\0') != std::string::npos || !fs::path(text).is_absolute()) return false;
    const fs::path file = Resolved(text);
    if (file.empty()) return false;
    const std::vector<std::string> folders = {
        platform::GetUserDataHome(),
        platform::GetUserFolder("DOCUMENTS", "Documents"),
        platform::GetUserFolder("MUSIC", "Music"),
        platform::GetUserFolder("DESKTOP", "Desktop"),
        platform::GetUserFolder("DOWNLOAD", "Downloads"),
    };
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const fs::path root = Resolved(folder);
        // The home folder itself would let any path of the user through.
        if (!root.empty() && root != Resolved(platform::GetHomeFolder()) && IsBelow(file, root)) return true;
    }
    return false;
}

namespace harmonicswindow {

constexpr int32_t kTopSide = 2;
constexpr int32_t kBottomSide = 3;
constexpr uint8_t kModifierCtrl = 0x10;

KString Text(const char* text) { return KString::FromLatin1(text); }

bool HoldsAudio(const KAudioSample& sample) { return sample.GetChannelCount() > 0 && sample.GetLength() > 0; }

KGraphEditor* MakeSampleGraphEditor(KControl* parent, const char* name, const char* caption, KScale& scale) {
    auto* editor = new KGraphEditor(parent, Text(name));
    editor->SetCaption(Text(caption), 1);
    editor->SetMinimalClientSize(KSize{250, 150});
    editor->leftYScale = &scale;
    editor->leftYRange[0] = -1.0;
    editor->leftYRange[1] = 1.0;
    editor->displayFlags = static_cast<uint8_t>(editor->displayFlags & ~KGraphEditor::kXLabels);
    return editor;
}

}  // namespace harmonicswindow

namespace hw = harmonicswindow;

void PostGeneratorEdited(KSignalGenerator& generator) {
    generator.Flags().changed = 1;
    generator.SetShapeMark(1);
    KEventLockHold hold;
    if (generator.OnEdited.HandlerCount() == 0 || generator.OnEdited.PendingCount() != 0) return;
    KEventPayload payload{nullptr, &generator};
    generator.OnEdited.Post(&GetMainEventQueue(), payload);
}

KHarmonicsGeneratorWindow::KHarmonicsGeneratorWindow(KSignalGenerator& generator, KControl* editor)
    : KControl(editor != nullptr ? kcontrol::RootOf(editor) : nullptr, KString("SignalGenerator_Harmonics_Generator")),
      generator_(&generator),
      editor_(editor),
      presets_(std::make_unique<KPresetManager>()),
      analysisSample_(&generator.Harmonics().analysisSample),
      periodSample_(&generator.Harmonics().periodSample) {
    if (GetModule() == nullptr && editor != nullptr) SetModule(editor->GetModule());
    CreateWindow(editor, KString(), false, KPoint{0, 0}, KSize{1, 1}, false);
    KHarmonicSettings& h = generator.Harmonics();
    KCustomShape& shape = generator.EditShape();
    KGeneratorEditorHooks& hooks = generator.EditorHooks();

    positionMarker_.value = &h.samplePosition;
    positionMarker_.colorIndex = 2;
    positionMarker_.alphaFactor = 0.9f;
    positionMarker_.customColor = 0;
    positionMarker_.xRange[0] = 0.0;
    positionMarker_.xRange[1] = 1.0;
    positionMarker_.yRange[0] = 0.0;
    positionMarker_.yRange[1] = 1.0;
    scale_.BuildIntegerLabels(-100, 100, 50);

    SetCaption(KString("Harmonics generator"), 2);
    SetHelp(
        KString("<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based "
                "timbres and even analyze a sample file and extract harmonics from it."));
    AddCloseButton(KTextLabel());

    presets_->SetTarget(this, KString("KOscillator_HarmonicGenerator"), this, KString());
    presets_->CreateRandomButton(this, true, true);
    presets_->CreateButtonBar(this, true, false, true, true);
    presets_->CreateClipboardBar(this);

    auto* top = new KSideLayout(this, hw::kTopSide);
    auto* generatorPanel = new KPanel(this, KString("Generator"), true);
    generatorPanel->SetCaption(KString("Generator"), 2);
    generatorPanel->SetHelp(KString(
        "<name>Generator panel</name> contains parameters of the harmonics generator. By changing any of the "
        "parameters, the harmonics are changed, however only <reference>Random seed</reference> button changes the "
        "structure completely. The other parameters can be used to tweak the results."));
    top->AddControl(generatorPanel);
    // Two knobs a row: one cell each, since the grid measures a control
    // that spans columns as taking no width.
    new KGridLayout(generatorPanel, 2);
    AddPercentKnob(
        *generatorPanel, "Harmonicity", "Harmonicity", &shape.harmonicity, -1.0, 1.0, 0.5,
        "<name>Harmonicity</name> controls the ratio between natural harmonics and those which sound disharmonic "
        "(despite the title \"harmonics\"). Assuming that the 1st harmonic is the fundamental, 2nd harmonic is 1 "
        "octave "
        "above, 4th is 2 octaves above, both can be considered very natural. 3rd harmonic is 1 octave and a 5th above "
        "the fundamental, and is still pretty harmonic, but less than the octaves. 5th harmonic is 2 octaves and a "
        "major 3rd above the fundamental. Such a tone may sound very disharmonic, in minor scales for example. Higher "
        "harmonics are often very disharmonic and produce typical ringing timbres. <p>When harmonicity parameter is "
        "set to 100%, only octaves are allowed. By lowering the value more and more disharmonics are created and with "
        "0% all frequencies are allowed. For values below 0% disharmonics are preferred, hence you can expect more "
        "ringing timbres.",
        &hooks.harmonicity);
    AddPercentKnob(*generatorPanel, "Slope", "Slope", &shape.slope, -1.0, 1.0, -0.5,
                   "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. When 0%, the "
                   "higher harmonics have the same levels as lower ones. Typically you use values below 0%, which "
                   "attenuates the higher harmonics making the resulting sound darker. Similarly values above 0% make "
                   "the sound brighter.",
                   &hooks.slope);
    AddPercentKnob(*generatorPanel, "Fullness", "Fullness", &shape.fullness, 0.0, 1.0, 0.5,
                   "<name>Fullness</name> controls the number of generated harmonics. With values around 0% the "
                   "resulting timbers will contain only a few harmonics making the sound clear. Higher values "
                   "increase number of harmonics making the timbre rich.",
                   &hooks.fullness);
    AddPercentKnob(*generatorPanel, "FundamentalMinimum", "Fundamental", &shape.fundamentalMinimum, 0.0, 1.0, 0.75,
                   "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st harmonic). Most "
                   "sounds have a very strong fundamental as it carries the pitch.",
                   &hooks.fundamentalMinimum);
    (new KSideLayout(generatorPanel, hw::kBottomSide))
        ->AddControl(seedButton_ =
                         new KButton(generatorPanel, KString("NewSeed"), KTextLabel(KString("Random seed"), 24), this,
                                     &KHarmonicsGeneratorWindow::OnNewSeed));
    seedButton_->SetHelp(
        KString("<name>Random seed</name> button generates a new series of harmonics. Pressing this "
                "button will create a whole new timbre."));

    auto* post = new KPanel(this, KString("PostProcessor"), true);
    post->SetCaption(KString("Post-processor"), 2);
    post->SetHelp(KString(
        "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The generator and "
        "sample analyzer first create a series of harmonics, the timbre. These harmonics are mixed depending on the "
        "<reference>Sample ratio</reference> parameter. After that the post-processor is engaged, which can further "
        "transform the harmonics in several ways."));
    top->AddControl(post);
    new KGridLayout(post, 2);
    AddPercentKnob(*post, "Sharpen", "Sharpen", &shape.sharpen, -1.0, 1.0, 0.0,
                   "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% decrease the "
                   "level of quiet harmonics, while values above 0% increase their level.",
                   &hooks.sharpen);
    AddPercentKnob(*post, "Noise", "Noise", &shape.noise, 0.0, 1.0, 0.0,
                   "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty "
                   "providing much richer timbres.",
                   &hooks.noise);
    AddPercentKnob(*post, "Clean", "Clean", &shape.clean, 0.0, 1.0, 0.0,
                   "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics "
                   "below this level making the output cleaner.",
                   &hooks.clean);
    AddPercentKnob(*post, "Compress", "Compress", &shape.compress, 0.0, 1.0, 0.0,
                   "<name>Compress</name> reduces the dynamic range of the harmonics by increasing levels of the quiet "
                   "ones, but keeping the levels of the loud ones.",
                   &hooks.compress);
    AddPercentKnob(*post, "Harmonize", "Harmonize", &shape.harmonize, 0.0, 1.0, 0.0,
                   "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially "
                   "useful to transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres.",
                   &hooks.harmonize);

    auto* analyzer = new KPanel(this, KString("SampleAnalyzer"), true);
    analyzer->SetCaption(KString("Sample analyzer"), 2);
    analyzer->SetHelp(KString(
        "<name>Sample analyzer panel</name> contains parameters of the sample analyzer. If there is no sample loaded, "
        "the sample analyzer is turned off. The analyzer takes the selected sample and a position within it, analyses "
        "one period of the signal waveform and produces the output set of harmonics. You can then combine these "
        "harmonics with the output of the generator using <reference>Sample ratio</reference> parameter.<p>The sample "
        "itself is not store with the plugin settings. Instead the path to the target sample file is stored along "
        "with the analyzed harmonics. If the sample file is not available, you cannot modify the analysis parameters "
        "and the last analyzed harmonics are used. This means that you actually don't need to have the sample file "
        "available on the computer on which you are using the settings."));
    SetClientControl(analyzer);
    // One row along the top: a grid here would not take its room from the
    // layouts that follow it.
    new KSideLayout(analyzer, hw::kTopSide);
    sampleRatioKnob_ = AddPercentKnob(
        *analyzer, "SampleRatio", "Sample ratio", &shape.sampleRatio, 0.0, 1.0, 1.0,
        "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. When "
        "this is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is disabled.",
        &hooks.sampleRatio);
    auto* averaging = new KSampleAveragingValue(&h.sampleAveraging);
    averagingKnob_ = analyzer->AddRotatorToLayout("Averaging", KString("SampleAveraging"), averaging, 0);
    averagingKnob_->BindValue(averaging, true);
    averagingKnob_->SetHelp(KString(
        "<name>Averaging</name> controls the number of iterations performed when extracting the sample harmonics. "
        "When a single iteration is taken, it is very prone to errors, because the tiny little part of the signal "
        "doesn't carry enough information to extract its structure accurately enough. By using multiple iterations, "
        "the errors are diminished and the true signal starts being dominant. Note that a higher value requires more "
        "CPU when analyzing the harmonics. Once the analysis is complete, it has no effect on the actual processing."));
    averagingKnob_->ChangeEvent.AddHandler(this, &KHarmonicsGeneratorWindow::OnAnalysisChanged);
    auto* mode = new DetectionModeValue(&h.detectionMode);
    detectionModeSwitch_ = new KSwitcher(analyzer, KString("DetectionMode"), mode, 1, 1);
    detectionModeSwitch_->BindValue(mode, true);
    analyzer->AddLabelFor(KTextLabel(KString("Detection mode"), 24), detectionModeSwitch_);
    detectionModeSwitch_->SetHelp(KString(
        "<name>Detection mode</name> controls the algorithm used to detect the signal properties. "
        "<value>Quick</value> mode is the most efficient when it comes to CPU power, however it provides the least "
        "accurate results. All other modes have similar CPU requirements, but provide different results, mainly in "
        "terms of harmonic accuracy. There is no general comparison of audio quality, so you should experiment or "
        "simply leave the default value."));
    detectionModeSwitch_->ChangeEvent.AddHandler(this, &KHarmonicsGeneratorWindow::OnAnalysisChanged);

    fileButton_ = new KButton(analyzer, KString("File"), KTextLabel(KString("Load file"), 24), this,
                              &KHarmonicsGeneratorWindow::OnLoadFile);
    fileButton_->SetHelp(KString("<name>Load file</name> button lets you select a sample file to analyse."));
    (new KSideLayout(analyzer, hw::kTopSide))->AddControl(fileButton_);
    log_ = new KEditControl(analyzer, KString("Log"), h.statusText, 0);
    log_->SetMultiLine(true);
    log_->SetReadOnly(true);
    // Room for the three lines of a successful analysis.
    log_->SetMinimalClientSize(KSize{250, 48});
    (new KSideLayout(analyzer, hw::kBottomSide))->AddControl(log_);
    auto* graphs = new KLinearLayout(analyzer, false);

    sampleEditor_ = hw::MakeSampleGraphEditor(analyzer, "Sample", "Sample", scale_);
    sampleEditor_->SetHelp(KString(
        "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows the position in "
        "the sample which is analyzed and from which the harmonics are extracted. You can drag this vertical line to "
        "change this position."));
    positionMarker_.ChangeEvent.AddHandler(this, &KHarmonicsGeneratorWindow::OnMarkerMoved);
    sampleEditor_->AddGraph(&positionMarker_, true);
    sampleEditor_->AddGraph(&sampleWaveform_, true);
    graphs->AddControl(sampleEditor_);
    LoadStoredSample();

    periodEditor_ = hw::MakeSampleGraphEditor(analyzer, "SamplePeriod", "Period", scale_);
    periodEditor_->SetHelp(KString("<name>Period graph</name> shows the image of one period of the analyzed signal."));
    periodEditor_->AddGraph(&periodWaveform_, true);
    graphs->AddControl(periodEditor_);
    // Both editors take their data ranges from their first graph; the
    // amplitude axis stays -1..1 whatever that graph says.
    for (KGraphEditor* e : {sampleEditor_, periodEditor_}) {
        e->leftYRange[0] = -1.0;
        e->leftYRange[1] = 1.0;
    }
    UpdateAnalyzerControls();
}

KHarmonicsGeneratorWindow::~KHarmonicsGeneratorWindow() {
    // The graph editors are children and go with the control base, after
    // the graphs and the scale they point at.
    if (sampleEditor_ != nullptr) sampleEditor_->leftYScale = nullptr;
    if (periodEditor_ != nullptr) periodEditor_->leftYScale = nullptr;
}

KRotator* KHarmonicsGeneratorWindow::AddPercentKnob(KControl& panel, const char* name, const char* caption,
                                                    double* setting, double min, double max, double reset,
                                                    const char* help, KEvent<KGeneratorEditArgs>* settingEvent) {
    auto* value = new KValuePercent(setting, min, max);
    value->SetDefault(reset);
    value->SetCentre(0.0);
    value->Validate();
    KRotator* knob = panel.AddRotatorToLayout(caption, hw::Text(name), value, 0);
    knob->BindValue(value, true);
    knob->SetHelp(hw::Text(help));
    if (settingEvent != nullptr) {
        knob->ChangeEvent.AddHandler(this, &KHarmonicsGeneratorWindow::OnParameterChanged);
        // The change reaches the generator's event of the setting, which an
        // owner that exposes the setting as a parameter announces.
        forwarders_.push_back(std::make_unique<KGeneratorEditForwarder>(*settingEvent, 0));
        knob->ChangeEvent.AddHandler(forwarders_.back().get(), &KGeneratorEditForwarder::OnChange);
    }
    return knob;
}

void KHarmonicsGeneratorWindow::LoadStoredSample() {
    KHarmonicSettings& h = generator_->Harmonics();
    if (hw::HoldsAudio(*analysisSample_)) return;
    if (h.sampleFilePath.Length() == 0 || !IsInsideUserDataFolders(h.sampleFilePath)) {
        analysisSample_->Clear();
        return;
    }
    try {
        KAudioSample loaded;
        LoadAudioFile(loaded, h.sampleFilePath);
        analysisSample_->TakeChannels(loaded);
    } catch (const KException&) { analysisSample_->Clear(); }
}

void KHarmonicsGeneratorWindow::NotifyEditor() {
    if (editor_ != nullptr) {
        editor_->Invalidate();
        const KControlEventArgs args{nullptr, editor_};
        editor_->ChangeEvent.ExecuteImmediately(&args);
    }
    const KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
}

void KHarmonicsGeneratorWindow::RefreshHarmonics(bool sync) {
    generator_->UpdateShapeTable();
    PostGeneratorEdited(*generator_);
    if (sync) generator_->SyncShapeCopies();
    log_->SetText(generator_->Harmonics().statusText);
    if (hw::HoldsAudio(*periodSample_)) periodWaveform_.sample = periodSample_;
    periodWaveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
    periodEditor_->Invalidate();
    NotifyEditor();
}

void KHarmonicsGeneratorWindow::OnParameterChanged(const KControlEventArgs&) {
    // An owner that takes the generator's edits syncs them itself.
    const bool owned = generator_->GetOwnerLink() != nullptr && generator_->Flags().assignable != 0;
    RefreshHarmonics(!owned);
}

void KHarmonicsGeneratorWindow::OnNewSeed(const KMouseEventArgs&) {
    generator_->Harmonics().seed = kgenerator::SeedDraw();
    RefreshHarmonics(true);
}

void KHarmonicsGeneratorWindow::AnalyseSample() {
    try {
        generator_->AnalyseSamplePitch();
    } catch (const KException& e) {
        ShowErrorMessage(this, KTextLabel(e.Message(), 24));
        return;
    }
    RefreshHarmonics(true);
}

void KHarmonicsGeneratorWindow::OnAnalysisChanged(const KControlEventArgs&) { AnalyseSample(); }

void KHarmonicsGeneratorWindow::OnMarkerMoved(const KGraphEventArgs&) { AnalyseSample(); }

void KHarmonicsGeneratorWindow::LoadAnalysisFile(const KString& path) {
    KAudioSample loaded;
    LoadAudioFile(loaded, path);
    if (!hw::HoldsAudio(loaded)) throw KException(KString("Empty audio file."));
    analysisSample_->TakeChannels(loaded);
    generator_->Harmonics().sampleFilePath = path;
    sampleWaveform_.sample = analysisSample_;
    sampleWaveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
    sampleEditor_->Invalidate();
    RefreshHarmonics(true);
}

void KHarmonicsGeneratorWindow::OnLoadFile(const KMouseEventArgs&) {
    KAudioSample chosen;
    KString path;
    const bool loaded = LoadAudioFileDialog(this, chosen, KString("Analyse audio file"), KString("AudioFileAnalysis"),
                                            &path, KString());
    // The dialog reports a file it could not load itself; a cancel leaves
    // no path and changes nothing.
    if (!loaded && path.Length() == 0) return;
    if (loaded) {
        try {
            if (!hw::HoldsAudio(chosen)) throw KException(KString("Empty audio file."));
            analysisSample_->TakeChannels(chosen);
            generator_->Harmonics().sampleFilePath = path;
            sampleWaveform_.sample = analysisSample_;
            sampleWaveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
            sampleEditor_->Invalidate();
            RefreshHarmonics(true);
        } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message(), 24)); }
    }
    UpdateAnalyzerControls();
}

void KHarmonicsGeneratorWindow::UpdateAnalyzerControls() {
    const bool loaded = hw::HoldsAudio(*analysisSample_);
    sampleRatioKnob_->SetVisible(loaded || generator_->Harmonics().sampleAvailable != 0);
    for (KControl* c :
         {static_cast<KControl*>(sampleEditor_), static_cast<KControl*>(periodEditor_), static_cast<KControl*>(log_),
          static_cast<KControl*>(averagingKnob_), static_cast<KControl*>(detectionModeSwitch_)})
        c->SetVisible(loaded);
    if (loaded) {
        sampleWaveform_.sample = analysisSample_;
        sampleWaveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
        if (hw::HoldsAudio(*periodSample_)) {
            periodWaveform_.sample = periodSample_;
            periodWaveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
        }
    } else {
        sampleWaveform_.sample = nullptr;
    }
    UpdateMinimalSize();
    RefreshLayout();
}

bool KHarmonicsGeneratorWindow::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    generator_->StoreHarmonicSettings(node, KStoreContext{1});
    return true;
}

bool KHarmonicsGeneratorWindow::LoadPreset(KXmlNode& node) {
    generator_->StoreHarmonicSettings(node, KStoreContext{0});
    analysisSample_->Clear();
    LoadStoredSample();
    RefreshHarmonics(true);
    UpdateAnalyzerControls();
    return true;
}

void KHarmonicsGeneratorWindow::AfterRandomPreset() {
    generator_->Randomize(1.0);
    generator_->UpdateShapeTable();
    analysisSample_->Clear();
    UpdateAnalyzerControls();
    RefreshHarmonics(true);
}

void ToggleHarmonicsGeneratorWindow(std::unique_ptr<KHarmonicsGeneratorWindow>& slot, KControl& editor,
                                    KSignalGenerator& generator,
                                    const std::function<void(KHarmonicsGeneratorWindow&)>& connect) {
    if (slot) {
        const KSize size = slot->GetEffectiveSize();
        if (size.width <= 0 || size.height <= 0 || !slot->IsVisibleInTree())
            slot->ShowWindow();
        else
            slot->OnCloseWindow();
        return;
    }
    slot = std::make_unique<KHarmonicsGeneratorWindow>(generator, &editor);
    if (connect) connect(*slot);
    slot->ShowWindow();
}

void DocumentHarmonicsGeneratorWindow(KControl& editor, KSignalGenerator& generator, KManualWriter& writer) {
    KHarmonicsGeneratorWindow window(generator, &editor);
    window.DocumentSubWindow(writer, KString(), -1);
}

void RandomizeHarmonics(KControl& editor, KSignalGenerator& generator, double amount) {
    generator.Randomize(amount);
    generator.UpdateShapeTable();
    generator.SyncShapeCopies();
    PostGeneratorEdited(generator);
    editor.Invalidate();
    const KControlEventArgs args{nullptr, &editor};
    editor.ChangeEvent.ExecuteImmediately(&args);
}

void OnRandomHarmonicsClick(KControl& editor, KSignalGenerator& generator) {
    RandomizeHarmonics(editor, generator, (editor.GetModifierKeys() & hw::kModifierCtrl) != 0 ? 0.1 : 1.0);
}
