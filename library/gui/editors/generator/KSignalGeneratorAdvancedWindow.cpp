#include "gui/editors/generator/KSignalGeneratorAdvancedWindow.h"

#include "core/errors/KException.h"
#include "core/events/KEventQueue.h"
#include "files/audio/LoadAudioFile.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/editors/envelope/KEnvelopeEditor.h"
#include "gui/editors/generator/CustomSample.h"
#include "gui/editors/generator/GeneratorChangePath.h"
#include "gui/editors/generator/KSignalGeneratorEditor.h"
#include "io/audio/KAudioSample.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/modulators/lfo/KLFOValues.h"
#include "plugin/values/units/KValuePercent.h"
#include "presets/manager/KPresetManager.h"

#include <string>
#include <utility>

namespace {

constexpr int32_t kTop = 2;
constexpr int32_t kBottom = 3;
constexpr int32_t kEnableIcon = 47;
constexpr int32_t kTransformSize = 220;

enum Switch { kNormalize, kInvert, kCrossfading, kPosition, kInterpolate10 };

KTextLabel Text(const char* text) { return KTextLabel(KString::FromLatin1(text), 24); }

KString Name(const std::string& text) { return KString::FromLatin1(text.c_str()); }

}  // namespace

template <class V>
V* KSignalGeneratorAdvancedWindow::OwnValue(double* setting, double min, double max, double defaultValue,
                                            double centre) {
    auto value = std::make_unique<V>(setting, min, max);
    value->SetDefault(defaultValue);
    value->SetCentre(centre);
    value->Validate();
    V* raw = value.get();
    values_.push_back(std::move(value));
    return raw;
}

KSignalGeneratorAdvancedWindow::KSignalGeneratorAdvancedWindow(KSignalGenerator& generator, KControl* editor)
    : KControl(kcontrol::RootOf(editor), KString("SignalGenerator_AdvancedSettings")),
      generator_(&generator),
      presets_(std::make_unique<KPresetManager>()) {
    if (GetModule() == nullptr && editor != nullptr) SetModule(editor->GetModule());
    KControl* owner = editor != nullptr && editor->GetWindow() != nullptr ? editor->GetWindow() : nullptr;
    CreateWindow(owner, KString("Advanced settings"), false, KPoint{0, 0}, KSize{1, 1}, false);
    // The window keeps its own place and size; its contents start fresh.
    SetStateBit(11, 3, false);
    SetMinimalClientSize(KSize{300, 0});
    AddCloseButton(KTextLabel());

    presets_->SetTarget(this, KString("KOscillator_AdvancedSettings"), this, KString());
    presets_->CreateRandomButton(this, true, true);
    presets_->CreateButtonBar(this, true, false, true, true);
    presets_->CreateClipboardBar(this);

    auto* columns = new KSideLayout(this, kTop);
    auto* left = new KPanel(this, KString("Left"), false);
    auto* right = new KPanel(this, KString("Right"), false);
    columns->AddControl(left);
    columns->AddControl(right);
    BuildSettings(*left);
    BuildCustomSample(*left);
    BuildShape(*left);
    BuildHarmonics(*right);
    BuildPostProcessing(*right);
    BuildTransformations();
    SizeByLayoutsOnly(*this);

    generator_->EditorHooks().operationsChanged.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnOperationsChanged);
    EnableControls(sampleControls_, generator_->Operations().customSamplePresent != 0);
}

KSignalGeneratorAdvancedWindow::~KSignalGeneratorAdvancedWindow() = default;

KPanel* KSignalGeneratorAdvancedWindow::AddPanel(KControl& parent, const char* name, const char* caption,
                                                 const char* help) {
    auto* panel = new KPanel(&parent, KString::FromLatin1(name), true);
    panel->SetCaption(KString::FromLatin1(caption), 2);
    panel->SetHelp(KString::FromLatin1(help));
    (new KSideLayout(&parent, kTop))->AddControl(panel);
    return panel;
}

void KSignalGeneratorAdvancedWindow::BuildSettings(KPanel& left) {
    settings_ = AddPanel(left, "Settings", "Settings",
                         "<name>Settings panel</name> contains some global settings of the oscillator.");
    settings_->SetStateBit(1, 5, true);  // collapsible by its caption
    new KGridLayout(settings_, 2);
    const KGeneratorFlags& f = generator_->Flags();
    switches_ = {f.normalize != 0, f.invert != 0, f.interpolateShapeChanges != 0,
                 KSignalGenerator::GetShowHighlightPosition(), f.interpolate10 != 0};
    static const struct {
        const char* name;
        const char* caption;
        const char* help;
    } kBoxes[] = {
        {"Normalize", "Normalize",
         "<name>Normalize</name> switch enables normalization to -1..+1. It is generally desirable since even if you "
         "draw a custom shape, you usually want it to have the full range. You may want to disable it if you want to "
         "create some custom shapes, where the level actually matters."},
        {"Invert", "Invert", "<name>Invert</name> switch simply inverts the output shape vertically."},
        {"Crossfading", "Enable crossfading",
         "<name>Enable crossfading</name> enables interpolation between shapes when the shape is changing. This "
         "requires more CPU, but can avoid zipper noise when the shape is being modulated for example."},
        {"Position", "Show position", "<name>Show position</name> makes the editor display a position indicator."},
        {"Interpolate10", "Interpolate between 1 and 0",
         "<name>Interpolate between 1 and 0</name> smoothens the discontinuity between 1 and 0 values, which is "
         "inevitable for shapes such as saw or rect for example. However when this is a high frequency oscillator "
         "(HFO), this discontinuity is what creates the highest frequencies, so it is actually desirable. When using "
         "it as an LFO, you may also want the discontinuity in some extreme cases."},
    };
    for (int32_t i = 0; i < 5; ++i) {
        // Only a generator that reports a position has one to show.
        if (i == kPosition && generator_->EditorHooks().GetHighlightPosition() < 0.0) continue;
        KCheckBinding binding;
        binding.shared = &switches_[static_cast<size_t>(i)];
        auto* box = new KCheckBox(settings_, KString::FromLatin1(kBoxes[i].name), Text(kBoxes[i].caption), binding);
        box->SetHelp(KString::FromLatin1(kBoxes[i].help));
        settings_->Layouts().back()->AddControl(box);
        box->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnSettingChanged);
        if (i == kInvert) Forward(*box, generator_->EditorHooks().invert, 0);
        boxes_[static_cast<size_t>(i)] = box;
    }
}

void KSignalGeneratorAdvancedWindow::BuildCustomSample(KPanel& left) {
    KPanel* panel = AddPanel(
        left, "CustomSample", "Custom sample",
        "<name>Custom sample panel</name> contains parameters of the custom sample that you can load and mix with "
        "the other sources. Do NOT confuse this with a sampler, the custom sample is taken as one period of the "
        "waveform. It can be used for creative effects and it can be used to import a custom waveform. The custom "
        "sample is then stored with limited precision within the settings, so the sample does not need to be kept on "
        "the system, but note that these settings may be quite large. To limit the space required by the settings, "
        "the sample is stored only if the depth is not 0%, meaning only if the sample is actually used.");
    KGeneratorSettings& e = generator_->EditSettings();
    depth_ = panel->AddRotator(Text("Depth"), KString("Depth"),
                               OwnValue<KValuePercent>(&e.customSampleDepth, 0.0, 1.0, 0.0, 0.0), 0);
    depth_->SetHelp(
        KString("<name>Depth</name> controls the amount of custom sample mix. 0% means the sample is not used even if "
                "there actually is one loaded. 100% means the sample completely overrides the basic shape, custom "
                "shape, step sequencer... However, transformations are still performed on the sample."));
    depth_->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
    Forward(*depth_, generator_->EditorHooks().sampleDepth, 0);
    auto* buttons = new KSideLayout(panel, kBottom);
    auto* load =
        new KButton(panel, KString("Load"), Text("Load sample"), this, &KSignalGeneratorAdvancedWindow::OnLoadSample);
    load->SetHelp(KString(
        "<name>Load sample</name> button displays a file selection window, which lets you select the custom sample "
        "file."));
    clear_ = new KButton(panel, KString("Clear"), Text("Clear sample"), this,
                         &KSignalGeneratorAdvancedWindow::OnClearSample);
    clear_->SetHelp(KString("<name>Clear sample</name> button removes the custom sample if it has been loaded."));
    buttons->AddControl(load);
    buttons->AddControl(clear_);
    sampleControls_ = {depth_, clear_};
}

void KSignalGeneratorAdvancedWindow::BuildShape(KPanel& left) {
    KPanel* panel = AddPanel(
        left, "Shape", "Shape",
        "<name>Shape panel</name> contains parameters performing various transformations on the signal shape. Please "
        "note that most transformation require a significant amount of CPU resources, so you should not automate or "
        "modulate the signal shape if you are using them.");
    new KGridLayout(panel, 4);
    KGeneratorSettings& e = generator_->EditSettings();
    KGeneratorEditorHooks& hooks = generator_->EditorHooks();
    const struct {
        const char* name;
        const char* caption;
        double* setting;
        KEvent<KGeneratorEditArgs>* event;
    } knobs[] = {{"Phase", "Phase", &e.phase, &hooks.phase},
                 {"Skew", "Skew", &e.skew, &hooks.skew},
                 {"FullSkew", "Full skew", &e.fullSkew, &hooks.fullSkew},
                 {"Halve", "Halve", &e.halve, &hooks.halve}};
    for (const auto& k : knobs) {
        KValueDouble* value = k.setting == &e.phase
                                  ? static_cast<KValueDouble*>(OwnValue<KValuePhase>(k.setting, -1.0, 1.0, 0.0, 0.5))
                                  : OwnValue<KValuePercent>(k.setting, -1.0, 1.0, 0.0, 0.5);
        KRotator* knob = panel->AddRotator(Text(k.caption), KString::FromLatin1(k.name), value, 0);
        knob->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
        Forward(*knob, *k.event, 0);
    }
}

void KSignalGeneratorAdvancedWindow::BuildHarmonics(KPanel& right) {
    KPanel* panel = AddPanel(right, "Harmonics", "Harmonics",
                             "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.");
    auto* grid = new KGridLayout(panel, 3);
    KGeneratorSettings& e = generator_->EditSettings();
    auto* fundamental = new KValueButton(
        panel, KString("1"), OwnValue<KValuePercent>(&generator_->Operations().fundamental, -1.0, 1.0, 1.0, 0.5), 1);
    panel->AddLabelFor(Text("1"), fundamental);
    // The fundamental has no phase of its own: its row leaves the third cell empty.
    grid->SetSpan(fundamental, 2, true);
    fundamental->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
    fundamental->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnSettingChanged);
    for (int32_t n = 2; n <= 8; ++n) {
        const auto k = static_cast<size_t>(n - 2);
        const std::string number = std::to_string(n);
        auto* level =
            new KValueButton(panel, Name(number), OwnValue<KValuePercent>(&e.harmonic[k], -1.0, 1.0, 0.0, 0.5), 1);
        panel->AddLabelFor(Text(number.c_str()), level);
        auto* phase = new KValueButton(panel, Name(number + "phase"),
                                       OwnValue<KValuePhase>(&e.harmonicPhase[k], 0.0, 1.0, 0.0, 0.0), 1);
        grid->AddControl(phase);
        const std::array<KValueButton*, 2> pair{level, phase};
        for (int32_t j = 0; j < 2; ++j) {
            KValueButton* b = pair[static_cast<size_t>(j)];
            const int32_t tag = 2 * (n - 2) + j;
            b->TagSlots().Set(kHarmonicTag, KTagKind::Value, static_cast<uint64_t>(tag));
            b->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
            b->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnHarmonicChanged);
            harmonics_[static_cast<size_t>(tag)] = b;
        }
    }
}

void KSignalGeneratorAdvancedWindow::BuildPostProcessing(KPanel& right) {
    post_ = AddPanel(right, "PostProcessing", "Post-processing",
                     "<name>Post-processing panel</name> lets you post-process the shape after all the previous "
                     "generator items.");
    KGeneratorSettings& e = generator_->EditSettings();
    KByteHolder wrap;
    wrap.pointer = &e.postWrap;
    wrap.present = true;
    auto wrapItem = std::make_unique<KMenuItem>(KString("Wrap"), Text("Wrap"), false, wrap);
    wrapItem->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
    wrapItem->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnSettingChanged);
    post_->AttachItem(std::move(wrapItem));
    KByteHolder enable;
    enable.pointer = &e.postEnable;
    enable.present = true;
    auto enableItem =
        std::make_unique<KMenuItem>(KString("Enable"), MakeTextIconLabel("Enable", kEnableIcon, 1), false, enable);
    enableItem->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnPostEnableChanged);
    enableItem->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
    enableItem->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnSettingChanged);
    post_->AttachItem(std::move(enableItem));
    new KGridLayout(post_, 4);
    KRotator* offset = post_->AddRotator(Text("Offset"), KString("Offset"),
                                         OwnValue<KValuePercent>(&e.postAdd, -1.0, 1.0, 0.0, 0.5), 0);
    KRotator* scale = post_->AddRotator(Text("Scale"), KString("Scale"),
                                        OwnValue<KValuePercent>(&e.postScale, 0.0, 10.0, 1.0, 0.0), 0);
    for (KRotator* knob : {offset, scale})
        knob->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
    Forward(*offset, generator_->EditorHooks().offset, 0);
    Forward(*scale, generator_->EditorHooks().scale, 0);
}

void KSignalGeneratorAdvancedWindow::BuildTransformations() {
    transformations_ = new KPanel(this, KString("Transformations"), true);
    transformations_->SetCaption(KString("Transformations"), 2);
    transformations_->SetStateBit(1, 5, true);  // collapsible by its caption
    SetClientControl(transformations_);
    new KLinearLayout(transformations_, false);
    KGeneratorOperations& o = generator_->Operations();
    if (o.transformEnable == 0 && o.amplitudeTransformEnable == 0) transformations_->SetCollapsed(true);
    const struct {
        const char* name;
        const char* caption;
        const char* help;
        KEnvelope* envelope;
        uint8_t* enable;
        KEnvelopeEditor** editor;
    } graphs[] = {
        {"Transform", "Shape",
         "<name>Shape transformation graph</name> lets you perform arbitrary modification of the graph shape. "
         "Basically this graph lets you modify the shape \"in time\". The Y axis represents the position in the "
         "source signal related to the position in the target signal. The best way to check what it does is simply "
         "to try it.",
         &o.transform, &o.transformEnable, &shapeTransform_},
        {"AmplitudeTransform", "Amplitude",
         "<name>Amplitude transformation graph</name> lets you perform arbitrary modification of the graph "
         "amplitude. Basically this graph lets you modify the shape's level, vertical axis. The X axis represents "
         "the original values, the Y axis defines the resulting values. The best way to check what it does is "
         "simply to try it.",
         &o.amplitudeTransform, &o.amplitudeTransformEnable, &amplitudeTransform_},
    };
    for (const auto& g : graphs) {
        auto* editor = new KEnvelopeEditor(transformations_, KString::FromLatin1(g.name), g.envelope,
                                           KString::FromLatin1(g.caption), kTransformSize, false);
        editor->SetHelp(KString::FromLatin1(g.help));
        transformations_->Layouts().back()->AddControl(editor);
        editor->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
        editor->ChangeEvent.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnSettingChanged);
        KByteHolder enable;
        enable.pointer = g.enable;
        enable.present = true;
        auto item =
            std::make_unique<KMenuItem>(KString("Enable"), MakeTextIconLabel("Enable", kEnableIcon, 1), false, enable);
        item->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnPostEnableChanged);
        item->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::ForwardToWindow);
        item->OnAction.AddHandler(this, &KSignalGeneratorAdvancedWindow::OnSettingChanged);
        editor->AttachItem(std::move(item));
        *g.editor = editor;
    }
    OnPostEnableChanged(KControlEventArgs{nullptr, transformations_});
}

void KSignalGeneratorAdvancedWindow::Forward(KControl& control, KEvent<KGeneratorEditArgs>& target, int32_t index) {
    forwarders_.push_back(std::make_unique<KGeneratorEditForwarder>(target, index));
    control.ChangeEvent.AddHandler(forwarders_.back().get(), &KGeneratorEditForwarder::OnChange);
}

void KSignalGeneratorAdvancedWindow::ForwardToWindow(const KControlEventArgs& args) {
    const KControlEventArgs payload{args.queue, this};
    if (args.queue != nullptr) {
        KControlEventArgs posted = payload;
        ChangeEvent.Post(args.queue, posted);
    } else {
        ChangeEvent.ExecuteImmediately(&payload);
    }
}

void KSignalGeneratorAdvancedWindow::OnSettingChanged(const KControlEventArgs& args) {
    KGeneratorFlags& f = generator_->Flags();
    for (int32_t i = 0; i < 5; ++i) {
        if (boxes_[static_cast<size_t>(i)] == nullptr || boxes_[static_cast<size_t>(i)] != args.source) continue;
        const uint8_t on = switches_[static_cast<size_t>(i)] ? 1 : 0;
        switch (i) {
        case kNormalize: f.normalize = on; break;
        case kInvert: f.invert = on; break;
        case kCrossfading: f.interpolateShapeChanges = on; break;
        case kPosition: KSignalGenerator::SetShowHighlightPosition(on != 0); return;
        default: f.interpolate10 = on; break;
        }
    }
    generator_->SyncShapeCopies();
    generator_->Update();
}

void KSignalGeneratorAdvancedWindow::OnPostEnableChanged(const KControlEventArgs&) {
    // Each "Enable" item switches the contents of the control it is attached to.
    const KGeneratorOperations& o = generator_->Operations();
    const std::array<std::pair<KControl*, bool>, 3> switched{
        std::pair<KControl*, bool>{post_, generator_->EditSettings().postEnable != 0},
        std::pair<KControl*, bool>{shapeTransform_, o.transformEnable != 0},
        std::pair<KControl*, bool>{amplitudeTransform_, o.amplitudeTransformEnable != 0}};
    for (const auto& [control, on] : switched) {
        if (control == nullptr) continue;
        // Its caption bar stays usable: the "Enable" button there switches the contents back on.
        for (int32_t i = 0; i < control->ChildCount(); ++i)
            if (!control->Child(i)->IsCaptionBarControl()) control->Child(i)->SetEnabled(on);
    }
}

void KSignalGeneratorAdvancedWindow::OnHarmonicChanged(const KControlEventArgs& args) {
    if (args.source == nullptr) return;
    const int32_t slot = args.source->TagSlots().Find(kHarmonicTag);
    if (slot < 0) return;
    const uint64_t tag = args.source->TagSlots()[slot].value;
    if (tag >= 2u * kgenerator::kSpeedHarmonicCount) return;
    KGeneratorEditorHooks& hooks = generator_->EditorHooks();
    const KGeneratorEditArgs payload{nullptr, this, 0, static_cast<int32_t>(tag / 2)};
    (tag % 2 == 0 ? hooks.harmonicLevel : hooks.harmonicPhase).ExecuteImmediately(&payload);
}

int32_t KSignalGeneratorAdvancedWindow::OnOperationsChanged(const KEventPayload&) {
    Invalidate();
    for (KEnvelopeEditor* editor : {shapeTransform_, amplitudeTransform_})
        if (editor != nullptr) editor->Invalidate();
    return 0;
}

void KSignalGeneratorAdvancedWindow::PostChange() {
    KControlEventArgs payload{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), payload);
}

void KSignalGeneratorAdvancedWindow::AfterSampleChange() {
    generator_->SyncShapeCopies();
    generator_->Update();
    EnableControls(sampleControls_, generator_->Operations().customSamplePresent != 0);
    RefreshLayout();
    PostChange();
}

void KSignalGeneratorAdvancedWindow::LoadSample(KAudioSample& sample) {
    try {
        SetCustomSample(*generator_, sample);
        AfterSampleChange();
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message(), 24)); }
}

void KSignalGeneratorAdvancedWindow::OnLoadSample(const KMouseEventArgs&) {
    KAudioSample sample;
    try {
        if (!LoadAudioFileDialog(this, sample, KString("Load a custom sample"), KString("AudioFileAnalysis"), nullptr,
                                 KString()))
            return;
    } catch (const KException& e) {
        ShowErrorMessage(this, KTextLabel(e.Message(), 24));
        return;
    }
    LoadSample(sample);
}

void KSignalGeneratorAdvancedWindow::OnClearSample(const KMouseEventArgs&) {
    try {
        generator_->ClearCustomSample();
        AfterSampleChange();
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message(), 24)); }
}

bool KSignalGeneratorAdvancedWindow::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    generator_->StoreOperations(node, KStoreContext{1});
    return true;
}

bool KSignalGeneratorAdvancedWindow::LoadPreset(KXmlNode& node) {
    generator_->StoreOperations(node, KStoreContext{0});
    AfterSampleChange();
    return true;
}

KControl* KSignalGeneratorAdvancedWindow::FindControl(const char* name) const {
    const KString wanted = KString::FromLatin1(name);
    std::vector<const KControl*> open{this};
    while (!open.empty()) {
        const KControl* c = open.back();
        open.pop_back();
        for (int32_t i = 0; i < c->ChildCount(); ++i) {
            KControl* child = c->Child(i);
            if (child->GetName() == wanted) return child;
            open.push_back(child);
        }
    }
    return nullptr;
}

KValueButton* KSignalGeneratorAdvancedWindow::HarmonicButton(int32_t n, bool phase) const {
    if (n < 2 || n > 8) return nullptr;
    return harmonics_[static_cast<size_t>(2 * (n - 2) + (phase ? 1 : 0))];
}
