#include "gui/editors/generator/KSignalGeneratorEditor.h"

#include "core/text/formatting/KNamedTexts.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/description/KGuiControlHandler.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/editors/envelope/KEnvelopeEditor.h"
#include "gui/editors/generator/GeneratorChangePath.h"
#include "gui/editors/generator/KCustomShapeEditorWindow.h"
#include "gui/editors/generator/KHarmonicsDisplay.h"
#include "gui/editors/generator/KHarmonicsGeneratorWindow.h"
#include "gui/editors/generator/KSignalGeneratorAdvancedWindow.h"
#include "gui/editors/generator/KSignalGeneratorViewer.h"
#include "gui/editors/generator/KValueShape.h"
#include "gui/editors/generator/ParameterBinding.h"
#include "gui/editors/steps/KStepSequence.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/manual/KManualWriter.h"
#include "gui/style/elements/KKnobElement.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/WaveformTables.h"
#include "plugin/values/numbers/KValueInt.h"
#include "plugin/values/units/KValuePercent.h"
#include "presets/generator/KGeneratorPresetManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr int32_t kSideLeft = 0;
constexpr int32_t kSideTop = 2;
constexpr int32_t kSideBottom = 3;
constexpr int32_t kPresetsIcon = 111;
constexpr int32_t kRandomIcon = 112;
constexpr int32_t kConvertIcon = 3;
constexpr int32_t kCustomEditIcon = 126;
constexpr int32_t kStepEditIcon = 137;
constexpr uint8_t kCtrl = 0x10;
constexpr int32_t kIconWidth = 21;
constexpr int32_t kIconHeight = 13;

struct QuickShape {
    const char* name;
    double value;
    const char* help;
};
constexpr QuickShape kQuickShapes[] = {{"sin", kwaveform::kSine, "Sine"},
                                       {"tri", kwaveform::kTriangle, "Triangle"},
                                       {"rect", kwaveform::kRectangle, "Rectangle"},
                                       {"saw", kwaveform::kSaw, "Saw"}};

KTextLabel EditorText(const char* text) { return KTextLabel(KString::FromLatin1(text), 24); }

KPresetManager* PresetsOf(KSignalGenerator& generator) {
    return dynamic_cast<KPresetManager*>(generator.GetPresetManager());
}

// One period of a waveform as a small picture for its quick button: a faint
// fill to the centre row under an opaque line.
void DrawQuickIcon(KBitmap& icon, KStyleInterface* style, const KControl* control, const float* samples) {
    icon = KBitmap(KSize{kIconWidth, kIconHeight});
    KDrawerToKBitmap drawer(&icon, style, control, 0);
    const KColor c = style != nullptr ? drawer.GetStyleColor(1) : KColor(0xFFF0F0F0u);
    KColor ground = c;
    ground.SetAlpha(0);
    icon.Fill(ground);
    const int32_t y0 = kIconHeight / 2;
    KColor fill = c;
    fill.SetAlpha(64);
    KArray<KPoint2D> line;
    for (int32_t x = 0; x < kIconWidth; ++x) {
        const auto k = static_cast<int32_t>(std::nearbyint(x * 8191.0 / (kIconWidth - 1)));
        const double y = y0 - y0 * static_cast<double>(samples[k]);
        const auto row = static_cast<int32_t>(std::nearbyint(y));
        drawer.FillRectangle(KRect{x, std::min(y0, row), x, std::max(y0, row)}, fill, KDrawMode::Overlay);
        line.Add(KPoint2D{static_cast<double>(x), y});
    }
    KColor opaque = c;
    opaque.SetAlpha(255);
    drawer.PolyLineF(line, KPen{opaque, 1, KDrawMode::Overlay}, KPoint{0, 0});
}

}  // namespace

void RegisterSignalGeneratorEditor(KGuiTypeRegistry& registry) {
    const KString name("signalgeneratoreditor");
    if (registry.FindElement(name) != nullptr) return;
    registry.AddElement(std::make_unique<KControlHandler>(
        "signalgeneratoreditor", [](KControl* parent) -> KControl* { return new KSignalGeneratorEditor(parent); }));
}

void RegisterGraphEditor(KGuiTypeRegistry& registry) {
    if (registry.FindElement(KString("grapheditor")) != nullptr) return;
    registry.AddElement(std::make_unique<KControlHandler>("grapheditor", [](KControl* parent) -> KControl* {
        return new KEnvelopeEditor(parent, UnnamedControlName(), nullptr, KString(), 0, false);
    }));
}

void InstallSignalGeneratorEditor() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSignalGeneratorEditor(GetGuiTypeRegistry());
        RegisterGraphEditor(GetGuiTypeRegistry());
    });
}

void SizeByLayoutsOnly(KControl& root) {
    if (!root.Layouts().empty()) root.SetStateBit(3, 7, false);
    for (int32_t i = 0; i < root.ChildCount(); ++i) SizeByLayoutsOnly(*root.Child(i));
}

KSignalGeneratorEditor::KSignalGeneratorEditor(KControl* parent, const KString& name)
    : KControl(parent, name), generator_(std::make_unique<KSignalGenerator>()) {
    SetControlType(kControlTypeDisplay);
    KGeneratorPresetManager::Attach(*generator_);
    KGeneratorSettings& e = generator_->EditSettings();
    shape_ = std::make_unique<KValueShape>(&e.value);
    const auto percent = [](double* field) {
        auto value = std::make_unique<KValuePercent>(field, 0.0, 1.0);
        value->SetDefault(0.0);
        value->SetIncrements(0.00025, 0.0025);
        value->Validate();
        return value;
    };
    custom_ = percent(&e.envelopeDepth);
    step_ = percent(&e.stepDepth);
    smooth_ = percent(&e.smoothness);
    KHarmonicSettings& h = generator_->Harmonics();
    h.count = std::clamp(h.count, 1, kgenerator::kHarmonicCount);
    count_ = std::make_unique<KValueInt>(32, 1, kgenerator::kHarmonicCount);
    count_->BindValue(&h.count);
    GetWaveformNames();
    for (auto& icon : icons_) icon = std::make_unique<KBitmap>();
    display_ = std::make_unique<KHarmonicsDisplay>();
    menu_ = std::make_unique<KSignalTypeMenu>(*this, *generator_, [this] { ApplyGeneratorEdit(*generator_); });
    BuildContents();
}

KSignalGeneratorEditor::~KSignalGeneratorEditor() {
    menu_.reset();
    harmonicsGenerator_.reset();
    steps_.reset();
    customShape_.reset();
    advanced_.reset();
    // The children (knobs, viewer, graph editors) point into the generator
    // and the values: they go before them. The harmonics display lets go of
    // the graph editors first, so that it never reaches them once deleted.
    if (display_) display_->levelsEditor = display_->phasesEditor = nullptr;
    DeleteChildren(0);
}

void KSignalGeneratorEditor::BuildContents() {
    auto* modes = new KSideLayout(this, kSideLeft);
    modeShape_ =
        new KButton(this, KString("ModeShape"), EditorText("Normal"), this, &KSignalGeneratorEditor::OnModeButton);
    modeShape_->SetFontIndex(1);
    modeShape_->SetSwitchable(true);
    modeShape_->SetHelp(
        KString("<name>Normal</name> button switches the generator into the normal mode, which lets you edit the "
                "shape of the oscillator. This is especially advantageous for low-frequency oscillators, where the "
                "shape matters even though it doesn't have any physical meaning."));
    convert_ = new KButton(this, KString("ConvertToHarmonics"), MakeIconLabel(kConvertIcon, 0), this,
                           &KSignalGeneratorEditor::OnConvertToHarmonicsClick);
    convert_->SetLayoutRatio(KPoint{convert_->GetLayoutRatio().x, 0});
    convert_->SetHelp(
        KString("<name><img icon=downthick> Convert</name> button converts the current shape into harmonic-based "
                "representation. Please note that since the number of harmonics is limited, the result will not "
                "perfectly resemble the original shape."));
    modeHarmonicsButton_ = new KButton(this, KString("ModeHarmonics"), EditorText("Harmonics"), this,
                                       &KSignalGeneratorEditor::OnModeButton);
    modeHarmonicsButton_->SetFontIndex(1);
    modeHarmonicsButton_->SetSwitchable(true);
    modeHarmonicsButton_->SetHelp(
        KString("<name>Harmonics</name> button switches the generator into the harmonics mode, which lets you edit "
                "the levels and phases of individual harmonics. This is especially advantageous for high-frequency "
                "oscillators, hence sound generators."));
    for (KControl* c : {static_cast<KControl*>(modeShape_), static_cast<KControl*>(convert_),
                        static_cast<KControl*>(modeHarmonicsButton_)})
        modes->AddControl(c);

    normalPanel_ = new KPanel(this, KString("ModeNormal"), false);
    normalPanel_->SetHelp(ReplaceTemplateVariables(KString("F_SignalGenerator_Normal")));
    harmonicsPanel_ = new KPanel(this, KString("ModeHarmonics"), false);
    harmonicsPanel_->SetHelp(ReplaceTemplateVariables(KString("F_SignalGenerator_Harmonics")));
    BuildNormalPanel();
    BuildHarmonicsPanel();

    KGeneratorEditorHooks& hooks = generator_->EditorHooks();
    const std::array<KEvent<KGeneratorEditArgs>*, 4> knobEvents{&hooks.shape, &hooks.customDepth, &hooks.stepDepth,
                                                                &hooks.smoothness};
    for (size_t i = 0; i < knobs_.size(); ++i) {
        knobs_[i]->ChangeEvent.AddHandler(this, &KSignalGeneratorEditor::OnGeneratorSettingsChanged);
        forwarders_.push_back(std::make_unique<KGeneratorEditForwarder>(*knobEvents[i], 0));
        knobs_[i]->ChangeEvent.AddHandler(forwarders_.back().get(), &KGeneratorEditForwarder::OnChange);
    }
    viewer_->ChangeEvent.AddHandler(this, &KSignalGeneratorEditor::OnGeneratorSettingsChanged);
    forwarders_.push_back(std::make_unique<KGeneratorEditForwarder>(hooks.phase, 0));
    viewer_->ChangeEvent.AddHandler(forwarders_.back().get(), &KGeneratorEditForwarder::OnChange);
    viewer_->RightClickEvent.AddHandler(this, &KSignalGeneratorEditor::OnShowSignalTypeMenu);
    ShapeKnob()->DoubleClickEvent.AddHandler(this, &KSignalGeneratorEditor::OnShowSignalTypeMenu);
    menu_->SetShapeKnob(ShapeKnob());

    generator_->OnUpdated.AddHandler(this, &KSignalGeneratorEditor::OnGeneratorRefresh);
    generator_->OnEdited.AddHandler(this, &KSignalGeneratorEditor::OnGeneratorRefresh);
    if (KPresetManager* presets = PresetsOf(*generator_))
        presets->OnPresetLoaded.AddHandler(this, &KSignalGeneratorEditor::OnPresetsLoaded);
    BuildHarmonicsDisplay();
    SizeByLayoutsOnly(*this);
    UpdateModeControls();
}

KPanel* KSignalGeneratorEditor::KnobPanel(KControl* parent, const char* name, KRotator* knob, KButton* edit) {
    auto* panel = new KPanel(parent, KString::FromLatin1(name), false);
    knob->SetParent(panel);
    panel->SetClientControl(knob);
    if (edit != nullptr) {
        edit->SetParent(panel);
        (new KSideLayout(panel, kSideBottom))->AddControl(edit);
    }
    return panel;
}

void KSignalGeneratorEditor::BuildNormalPanel() {
    auto* top = new KSideLayout(normalPanel_, kSideTop);
    auto* trackers = new KPanel(normalPanel_, KString("Trackers"), false);
    // The knobs keep their height; the viewer takes the rest.
    trackers->SetLayoutRatio(KPoint{100, 0});
    top->AddControl(trackers);
    auto* row = new KSideLayout(trackers, kSideTop);

    const auto knob = [&](const char* name, const char* caption, KRangedValue* value, const char* help) {
        auto* k = new KRotator(trackers, KString::FromLatin1(name), value, 0);
        k->SetCaptionLabel(KTextLabel(KString::FromLatin1(caption), 25));
        k->SetHelp(KString::FromLatin1(help));
        return k;
    };
    knobs_[0] =
        knob("Shape", "Shape", shape_.get(),
             "<name>Shape</name> controls the main shape used by the signal generator. There are several predefined "
             "shapes: exponential, triangle, sine power 8, sine power 4, sine square, sine, harmonics, more "
             "harmonics, disharmonics, sine square root, sine 4 root, rectangle, rect-saw, saw, noise and mess. You "
             "can choose any of them or interpolate between any 2 adjacent shapes using this control.");
    knobs_[0]->SetPlacement(4);
    KPanel* shapePanel = KnobPanel(trackers, "Shape", knobs_[0], nullptr);
    auto* quick = new KSideLayout(shapePanel, kSideBottom);
    KStyleInterface* style = GetWindowStyle();
    for (size_t i = 0; i < 4; ++i) {
        DrawQuickIcon(*icons_[i], style, this, GetWaveformTable(static_cast<int32_t>(kQuickShapes[i].value)));
        KTextLabel label;
        label.Edit().SetBitmap(icons_[i].get());
        auto* button = new KButton(shapePanel, KString::FromLatin1(kQuickShapes[i].name), label, this,
                                   &KSignalGeneratorEditor::OnQuickShapeClick);
        button->SetHelp(KString::FromLatin1(kQuickShapes[i].help));
        quick->AddControl(button);
        quickButtons_[i] = button;
    }
    row->AddControl(shapePanel);

    auto* depths = new KPanel(trackers, KString(), false);
    depths->SetLayoutRatio(KPoint{0, depths->GetLayoutRatio().y});
    row->AddControl(depths);
    auto* depthRow = new KSideLayout(depths, kSideTop);
    knobs_[1] =
        knob("CustomShapeDepth", "Custom", custom_.get(),
             "<name>Custom</name> controls the amount of the custom shape that is blended into the main shape.");
    auto* customEdit = new KButton(depths, KString("edit"), MakeTextIconLabel("Edit", kCustomEditIcon, 1), this,
                                   &KSignalGeneratorEditor::ToggleCustomShapeEditorWindow);
    customEdit->SetHelp(KString("<name><img icon=graph> Edit</name> button shows the custom shape editor."));
    depthRow->AddControl(KnobPanel(depths, "Custom", knobs_[1], customEdit));
    // The depth knobs' value texts are wider than their captions: each
    // knob makes room for its text, which the next knob would cut otherwise.
    knobs_[1]->SetLookFlags(static_cast<uint8_t>(knobs_[1]->GetLookFlags() | kLookSizesValueText));
    knobs_[2] = knob("StepDepth", "Step", step_.get(),
                     "<name>Step</name> controls the amount of the step sequencer shape that is blended into the main "
                     "shape (which has already been blended with the custom shape).");
    auto* stepEdit = new KButton(depths, KString("edit"), MakeTextIconLabel("Edit", kStepEditIcon, 1), this,
                                 &KSignalGeneratorEditor::ToggleStepSequencerWindow);
    stepEdit->SetHelp(KString("<name><img icon=analyse> Edit</name> button shows the step sequencer editor."));
    depthRow->AddControl(KnobPanel(depths, "Step", knobs_[2], stepEdit));
    knobs_[3] = knob("Smooth", "Smooth", smooth_.get(),
                     "<name>Smooth</name> controls the amount of smoothing. Many shapes, especially those produced by "
                     "the step sequencer, have rough jagged edges, which may be advantageous, but when used to "
                     "modulate certain parameters, the output may be clicking or causing other artifacts. Smoothness "
                     "helps it by smoothing the whole signal shape out and removing these rough edges.");
    for (KRotator* depth : {knobs_[2], knobs_[3]})
        depth->SetLookFlags(static_cast<uint8_t>(depth->GetLookFlags() | kLookSizesValueText));
    knobs_[3]->SetParent(depths);
    knobs_[3]->SetPlacement(4);
    depthRow->AddControl(knobs_[3]);
    auto* advancedPanel = new KPanel(depths, KString("Advanced"), false);
    auto* advanced = new KButton(advancedPanel, KString("Advanced"), EditorText("Advanced"), this,
                                 &KSignalGeneratorEditor::ToggleAdvancedSettingsWindow);
    advanced->SetHelp(
        KString("<name>Advanced</name> button displays an additional window with more advanced settings for "
                "post-processing the signal shape, such as harmonics or custom transformations."));
    advancedPanel->SetClientControl(advanced);
    auto* presetRow = new KSideLayout(advancedPanel, kSideBottom);
    presetRow->AddControl(new KButton(advancedPanel, KString("Presets"), MakeIconLabel(kPresetsIcon, 0), this,
                                      &KSignalGeneratorEditor::OnPresetsButtonClick));
    presetRow->AddControl(new KButton(advancedPanel, KString("Randomize"), MakeIconLabel(kRandomIcon, 0), this,
                                      &KSignalGeneratorEditor::OnRandomizeButtonClick));
    depthRow->AddControl(advancedPanel);

    viewer_ = new KSignalGeneratorViewer(normalPanel_, KString("Viewer"), generator_.get(),
                                         &generator_->EditSettings().phase);
    normalPanel_->SetClientControl(viewer_);
}

void KSignalGeneratorEditor::BuildHarmonicsPanel() {
    auto* side = new KSideLayout(harmonicsPanel_, kSideLeft);
    countButton_ = new KValueButton(harmonicsPanel_, KString("Harmonics"), count_.get(), 1);
    count_->SetDefault(32);
    countButton_->SetLayoutBorder(KPoint{8, countButton_->GetLayoutBorder().y});
    auto* label = new KLabel(harmonicsPanel_, KString("HarmonicsLabel"), EditorText("Harmonics"));
    label->SetLayoutRatio(KPoint{0, 0});
    countButton_->SetAttachedLabel(label);
    side->AddControl(label);
    side->AddControl(countButton_);
    countButton_->ChangeEvent.AddHandler(this, &KSignalGeneratorEditor::OnHarmonicCountChange);
    auto* spacer = new KControl(harmonicsPanel_, KString());
    spacer->SetControlType(kControlTypeEmpty);
    spacer->SetMinimalClientSize(KSize{8, 8});
    spacer->SetLayoutRatio(KPoint{0, 0});
    side->AddControl(spacer);
    auto* generatorButton = new KButton(harmonicsPanel_, KString("Generator"), EditorText("Generator"), this,
                                        &KSignalGeneratorEditor::ToggleHarmonicsGeneratorWindow);
    generatorButton->SetMinimalClientSize(KSize{32, 0});
    generatorButton->SetHelp(
        KString("<name>Generator</name> button shows a powerful harmonics generator, which can create unlimited "
                "number of various timbres and even analyze a sample and extract harmonics from it."));
    side->AddControl(generatorButton);
    auto* random = new KButton(harmonicsPanel_, KString("Random"), MakeIconLabel(kRandomIcon, 0), this,
                               &KSignalGeneratorEditor::OnRandomHarmonicsClick);
    random->SetHelp(
        KString("<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics "
                "generator, so you can use it to get a random sound character instantly. Hold "
                "<control>Ctrl</control> to slightly modify existing generator settings instead of completely "
                "changing them."));
    side->AddControl(random);
    auto* presets = new KPanel(harmonicsPanel_, KString(), false);
    presets->SetLayoutRatio(KPoint{presets->GetLayoutRatio().x, 0});
    auto* presetRow = new KSideLayout(presets, kSideTop);
    presetRow->AddControl(new KButton(presets, KString("Presets"), MakeIconLabel(kPresetsIcon, 0), this,
                                      &KSignalGeneratorEditor::OnPresetsButtonClick));
    presetRow->AddControl(new KButton(presets, KString("Randomize"), MakeIconLabel(kRandomIcon, 0), this,
                                      &KSignalGeneratorEditor::OnRandomizeButtonClick));
    side->AddControl(presets);

    auto* graphs = new KLinearLayout(harmonicsPanel_, false);
    const struct {
        const char* name;
        const char* caption;
        const char* help;
        KGraphEditor** editor;
    } editors[] = {{"Magnitudes", "Level",
                    "<name>Magnitudes graph</name> contains the levels of the individual harmonics. The highlighted "
                    "bars are octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.",
                    &magnitudes_},
                   {"Phases", "Phase",
                    "<name>Phases graph</name> contains the phases of the individual harmonics. The highlighted bars "
                    "are octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.",
                    &phases_}};
    for (const auto& e : editors) {
        auto* editor = new KGraphEditor(harmonicsPanel_, KString::FromLatin1(e.name));
        editor->SetControlType(kControlTypeNoBackground);
        editor->SetPlainDisplay();
        editor->xMinorDivisions = 0;
        editor->SetHelp(KString::FromLatin1(e.help));
        auto* name = new KStatic(editor, KString("GraphName"), EditorText(e.caption), 0);
        (new KSideLayout(editor, kSideLeft))->AddControl(name);
        graphs->AddControl(editor);
        *e.editor = editor;
    }
}

// ---- control operations

void KSignalGeneratorEditor::UpdateModeControls() {
    const int32_t m = generator_->GetMode();
    modeShape_->SetSwitched(m == 0);
    modeHarmonicsButton_->SetSwitched(m == 1);
    normalPanel_->SetVisible(m != 1);
    harmonicsPanel_->SetVisible(m == 1);
    convert_->SetEnabled(m == 0);
    KPanel* shown = m == 1 ? harmonicsPanel_ : normalPanel_;
    // The mode's panel fills the editor beside the mode buttons; the other waits hidden.
    if (GetClientControl() != shown) SetClientControl(shown);
}

void KSignalGeneratorEditor::UpdateRectangles() {
    UpdateModeControls();
    if (KPresetManager* presets = PresetsOf(*generator_)) presets->UpdatePresetsButton();
    KControl::UpdateRectangles();
    Refresh();
}

void KSignalGeneratorEditor::Refresh() {
    Invalidate();
    for (KRotator* knob : knobs_)
        if (knob != nullptr) knob->Invalidate();
    Invalidate();
    UpdateModeControls();
}

void KSignalGeneratorEditor::WriteHelpInfo(KXmlNode& node) {
    KString info;
    if (!GetHelp().IsEmpty()) info = GetHelp() + ReplaceTemplateVariables(KString("F_SignalGenerator"));
    KVariant text;
    text.SetText(info);
    node.SetAttribute(KXmlName("info"), text);
}

void KSignalGeneratorEditor::Reset() {
    KControl::Reset();
    generator_->Reset(false);
    KGeneratorSettings& e = generator_->EditSettings();
    e.envelopeDepth = kResetCustomDepth;
    e.stepDepth = kResetStepDepth;
    e.smoothness = kResetSmoothness;
    generator_->SyncShapeCopies();
    generator_->Update();
    Refresh();
}

bool KSignalGeneratorEditor::SaveWindowState(KXmlNode& node) {
    KControl::SaveWindowState(node);
    const bool stateless = IsTopLevel() && !StateBit(11, 3);
    if (!stateless) generator_->Store(*node.GetOrAddSubItem(KString("value")), KStoreContext{1});
    return true;
}

void KSignalGeneratorEditor::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    const bool stateless = IsTopLevel() && !StateBit(11, 3);
    if (stateless) return;
    generator_->Store(*node.GetOrAddSubItem(KString("value")), KStoreContext{0});
    generator_->SyncShapeCopies();
    generator_->Update();
    Refresh();
}

void KSignalGeneratorEditor::DocumentSubWindows(KManualWriter& writer) {
    generator_->ConvertToCustomShape();
    Refresh();
    harmonicsPanel_->DocumentWindow(writer, KString("#"), 1, false);
    generator_->SetMode(0);
    UpdateModeControls();
    if (GetDocumentationMode() == 2) return;
    DocumentAdvancedSettingsWindow(writer);
    DocumentHarmonicsGeneratorWindow(writer);
    DocumentCustomShapeEditorWindow(writer);
    DocumentStepSequencerWindow(writer);
}

void KSignalGeneratorEditor::DocumentAdvancedSettingsWindow(KManualWriter& writer) {
    KSignalGeneratorAdvancedWindow window(*generator_, this);
    window.DocumentSubWindow(writer, KString(), -1);
}

void KSignalGeneratorEditor::DocumentHarmonicsGeneratorWindow(KManualWriter& writer) {
    ::DocumentHarmonicsGeneratorWindow(*this, *generator_, writer);
}

void KSignalGeneratorEditor::DocumentCustomShapeEditorWindow(KManualWriter& writer) {
    ::DocumentCustomShapeEditorWindow(*this, *generator_, writer);
}

void KSignalGeneratorEditor::DocumentStepSequencerWindow(KManualWriter& writer) {
    KStepSequence::BuildForSignalGenerator(this, generator_.get())->DocumentSubWindow(writer, KString(), -1);
}

void KSignalGeneratorEditor::BindKnobParameters(KParameter* shape, KParameter* custom, KParameter* step,
                                                KParameter* smooth) {
    const std::array<KParameter*, 4> parameters{shape, custom, step, smooth};
    for (size_t i = 0; i < knobs_.size(); ++i)
        if (parameters[i] != nullptr) BindParameterToControl(*parameters[i], *knobs_[i]);
}

KStepSequence* KSignalGeneratorEditor::StepSequencerWindow() const { return static_cast<KStepSequence*>(steps_.get()); }

// ---- handlers

void KSignalGeneratorEditor::ApplyEdit() { ApplyGeneratorEdit(*generator_); }

int32_t KSignalGeneratorEditor::OnGeneratorSettingsChanged(const KControlEventArgs&) {
    ::OnGeneratorSettingsChanged(*generator_, *this);
    return 0;
}

void KSignalGeneratorEditor::OnModeButton(const KMouseEventArgs& args) {
    generator_->SetMode(args.source == modeHarmonicsButton_ ? 1 : 0);
    generator_->SyncShapeCopies();
    generator_->Update();
    UpdateModeControls();
    RefreshLayout();
    ExecuteOnChange(*this);
}

void KSignalGeneratorEditor::OnConvertToHarmonicsClick(const KMouseEventArgs&) {
    generator_->ConvertToCustomShape();
    UpdateModeControls();
    RefreshLayout();
    ExecuteOnChange(*this);
}

void KSignalGeneratorEditor::OnQuickShapeClick(const KMouseEventArgs& args) {
    for (size_t i = 0; i < quickButtons_.size(); ++i) {
        if (quickButtons_[i] != args.source) continue;
        generator_->EditSettings().value = kQuickShapes[i].value;
        if (generator_->GetOwnerLink() == nullptr) {
            generator_->SyncShapeCopies();
            generator_->Update();
        }
        Invalidate();
        const KGeneratorEditArgs payload{nullptr, args.source, 0, 0};
        generator_->EditorHooks().shape.ExecuteImmediately(&payload);
        ExecuteOnChange(*this);
        return;
    }
}

void KSignalGeneratorEditor::OnHarmonicCountChange(const KControlEventArgs&) {
    generator_->SyncShapeCopies();
    generator_->Update();
    UpdateHarmonicAxisLabels(*display_, generator_->Harmonics().count, this);
    Invalidate();
    ExecuteOnChange(*this);
}

int32_t KSignalGeneratorEditor::OnHarmonicsGraphChange(const KHarmonicChange& change) {
    generator_->SyncShapeCopies();
    generator_->Update();
    Invalidate();
    ExecuteOnChange(*this);
    KGeneratorEditorHooks& hooks = generator_->EditorHooks();
    const KGeneratorEditArgs payload{nullptr, this, 0, change.harmonic};
    (change.graph == &display_->phases ? hooks.harmonicPhases : hooks.harmonicLevels).ExecuteImmediately(&payload);
    return 0;
}

void KSignalGeneratorEditor::BuildHarmonicsDisplay() {
    KCustomShape& shape = generator_->EditShape();
    display_->levels.values = shape.magnitudes.data();
    display_->phases.values = shape.phases.data();
    display_->levelsEditor = magnitudes_;
    display_->phasesEditor = phases_;
    for (KHarmonicsGraph* graph : {&display_->levels, &display_->phases}) {
        graph->count = &generator_->Harmonics().count;
        graph->ChangeEvent.AddHandler(this, &KSignalGeneratorEditor::OnHarmonicsGraphChange);
    }
    magnitudes_->AddGraph(&display_->levels, true);
    phases_->AddGraph(&display_->phases, true);
    UpdateHarmonicAxisLabels(*display_, generator_->Harmonics().count, this);
}

void KSignalGeneratorEditor::OnShowSignalTypeMenu(const KMouseEventArgs&) { menu_->ShowSignalTypeMenu(); }

void KSignalGeneratorEditor::ConnectWindow(KControl& window) {
    window.ChangeEvent.AddHandler(this, &KSignalGeneratorEditor::OnGeneratorSettingsChanged);
}

void KSignalGeneratorEditor::ToggleKeptWindow(KControl* window, const std::function<KControl*()>& make) {
    if (window != nullptr) {
        const KSize size = window->GetEffectiveSize();
        if (size.width <= 0 || size.height <= 0 || !window->IsVisibleInTree())
            window->ShowWindow();
        else
            window->OnCloseWindow();
        return;
    }
    KControl* made = make();
    if (made == nullptr) return;
    ConnectWindow(*made);
    made->ShowWindow();
}

void KSignalGeneratorEditor::ToggleFreshWindow(std::unique_ptr<KControl>& slot,
                                               const std::function<std::unique_ptr<KControl>()>& make) {
    if (slot) {
        const KSize size = slot->GetEffectiveSize();
        const bool shown = size.width > 0 && size.height > 0 && slot->IsVisibleInTree();
        slot->OnCloseWindow();
        slot.reset();
        if (shown) return;
    }
    slot = make();
    if (!slot) return;
    ConnectWindow(*slot);
    slot->ShowWindow();
}

void KSignalGeneratorEditor::ToggleAdvancedSettingsWindow(const KMouseEventArgs&) {
    ToggleKeptWindow(advanced_.get(), [this] {
        advanced_ = std::make_unique<KSignalGeneratorAdvancedWindow>(*generator_, this);
        return advanced_.get();
    });
}

void KSignalGeneratorEditor::ToggleHarmonicsGeneratorWindow(const KMouseEventArgs&) {
    ::ToggleHarmonicsGeneratorWindow(harmonicsGenerator_, *this, *generator_,
                                     [this](KHarmonicsGeneratorWindow& window) { ConnectWindow(window); });
}

void KSignalGeneratorEditor::ToggleCustomShapeEditorWindow(const KMouseEventArgs&) {
    ::ToggleCustomShapeEditorWindow(customShape_, *this, *generator_,
                                    [this](KCustomShapeEditorWindow& window) { ConnectWindow(window); });
}

void KSignalGeneratorEditor::ToggleStepSequencerWindow(const KMouseEventArgs&) {
    ToggleFreshWindow(steps_, [this]() -> std::unique_ptr<KControl> {
        return KStepSequence::BuildForSignalGenerator(this, generator_.get());
    });
}

void KSignalGeneratorEditor::OnRandomHarmonicsClick(const KMouseEventArgs&) {
    ::OnRandomHarmonicsClick(*this, *generator_);
    // An owned generator renders when its owner takes the change; a free one
    // has nobody else to do it.
    if (generator_->GetOwnerLink() == nullptr || generator_->Flags().assignable == 0) generator_->Update();
}

void KSignalGeneratorEditor::OnPresetsButtonClick(const KMouseEventArgs& args) {
    if (KPresetManager* presets = PresetsOf(*generator_)) presets->OnPresetsButton(args.source);
}

void KSignalGeneratorEditor::OnRandomizeButtonClick(const KMouseEventArgs&) {
    if (KPresetManager* presets = PresetsOf(*generator_)) presets->OnRandomizeButton();
}

int32_t KSignalGeneratorEditor::OnPresetsLoaded(const KEventPayload&) {
    RefreshLayout();
    ExecuteOnChange(*this);
    return 0;
}

int32_t KSignalGeneratorEditor::OnGeneratorRefresh(const KEventPayload&) {
    Refresh();
    return 0;
}
