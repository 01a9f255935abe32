#include "gui/editors/envelope/KEnvelopeEditor.h"

#include "core/events/KEvent.h"
#include "dsp/envelopes/KEnvelope.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/standard/KButton.h"
#include "gui/editors/envelope/KSampleLevelAnalyzer.h"
#include "gui/editors/steps/KStepSequence.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"
#include "gui/graphs/envelope/tools/KEnvelopeToolWindows.h"
#include "presets/manager/KPresetManager.h"

#include <cmath>

namespace kenvelopeeditor {

void Repainter::OnEnvelopeChanged(const KEventPayload&) {
    if (editor != nullptr) editor->Invalidate();
}

void BuildPercentScale(KScale& scale, double minimum, double maximum) {
    scale.BuildIntegerLabels(static_cast<int32_t>(std::nearbyint(100.0 * minimum)),
                             static_cast<int32_t>(std::nearbyint(100.0 * maximum)), 20);
}

std::unique_ptr<KStepSequence> MakeStepSequencer(KControl* owner, KEnvelopeGraph& graph) {
    auto window =
        std::make_unique<KStepSequence>(owner, KString("EnvelopeStepSequencerEditor"), KString("Step sequencer"),
                                        &graph.stepCount, graph.stepValues, nullptr);
    if (const KEnvelope* envelope = graph.GetEnvelope()) {
        window->Graph().minimum = envelope->minY;
        window->Graph().maximum = envelope->maxY;
        window->Graph().defaultValue = envelope->referenceValue;
    }
    return window;
}

}  // namespace kenvelopeeditor

namespace {

// The envelope graph's menu reaches its tool windows through hooks, so that
// the window layer needs nothing of the areas those windows use; an
// envelope editor is where a user meets that menu, so it sets them.
void InstallEnvelopeGraphTools() {
    using Menu = KEnvelopeGraphMenu;
    Menu::toolHandlers[Menu::ExportCSV] = [](Menu& menu) {
        if (KEnvelopeGraph* graph = menu.GetGraph()) ExportEnvelopeCsvFile(&menu, *graph);
    };
    Menu::toolHandlers[Menu::ImportCSV] = [](Menu& menu) {
        if (KEnvelopeGraph* graph = menu.GetGraph()) ImportEnvelopeCsvFile(&menu, *graph, graph->GetOwner());
    };
    Menu::toolHandlers[Menu::ExpressionEvaluator] = [](Menu& menu) {
        if (KEnvelopeGraph* graph = menu.GetGraph()) RunExpressionEvaluator(&menu, *graph);
    };
    Menu::toolHandlers[Menu::AnalyseAudio] = [](Menu& menu) {
        if (KEnvelopeGraph* graph = menu.GetGraph()) RunSampleLevelAnalyzer(&menu, *graph);
    };
    Menu::presetItems = [](Menu& menu, KPresetManager& presets) {
        if (KEnvelopeGraph* graph = menu.GetGraph()) KEnvelopeEditor::BindPresets(presets, *graph);
        presets.CreateRandomButton(&menu, true, true);
        presets.CreateButtonBar(&menu, true, false, true, true);
        presets.CreateClipboardBar(&menu);
    };
    Menu::stepEditor = [](Menu& menu, KEnvelopeGraph& graph) {
        return kenvelopeeditor::MakeStepSequencer(&menu, graph)->ShowModal();
    };
}

}  // namespace

KEnvelopeEditor::KEnvelopeEditor(KControl* parent, const KString& name, KEnvelope* envelope, const KString& caption,
                                 int32_t minimalSize, bool showPresetName)
    : KControl(parent, name), presets_(std::make_unique<KPresetManager>()) {
    InstallEnvelopeGraphTools();
    SetControlType(kControlTypeDisplay);
    if (envelope != nullptr) {
        kenvelopeeditor::BuildPercentScale(xScale_, envelope->minX, envelope->maxX);
        kenvelopeeditor::BuildPercentScale(yScale_, envelope->minY, envelope->maxY);
    } else {
        kenvelopeeditor::BuildPercentScale(xScale_, 0.0, 1.0);
        kenvelopeeditor::BuildPercentScale(yScale_, 0.0, 1.0);
    }
    if (!caption.IsEmpty()) SetCaption(caption, 1);
    editor_ = new KGraphEditor(this, KString("EnvelopeEditorGraph"));
    editor_->SetControlType(kControlTypeNoBackground);
    repainter_.editor = editor_;
    if (minimalSize > 0) editor_->SetMinimalClientSize(KSize{minimalSize, minimalSize});
    if (envelope != nullptr) {
        editor_->xScale = &xScale_;
        editor_->leftYScale = &yScale_;
    }
    SetClientControl(editor_);
    SetEnvelope(envelope);
    if (envelope != nullptr) {
        envelope->changeEvent.AddHandler(this, &KEnvelopeEditor::OnEnvelopeEdited);
        forwarded_ = envelope;
    }
    editor_->AddGraph(&graph_, true);
    BindPresets(*presets_, graph_);
    presets_->CreateButtonBar(this, showPresetName, false, true, true);
}

KEnvelopeEditor::~KEnvelopeEditor() {
    if (forwarded_ != nullptr) forwarded_->changeEvent.RemoveReceiver(this);
    if (KEnvelope* shown = graph_.GetEnvelope()) shown->parameterEvent.RemoveReceiver(&repainter_);
}

void KEnvelopeEditor::SetEnvelope(KEnvelope* envelope) {
    if (envelope != nullptr && graph_.GetEnvelope() == envelope && !graph_.OwnsEnvelope()) return;
    if (KEnvelope* shown = graph_.GetEnvelope()) shown->parameterEvent.RemoveReceiver(&repainter_);
    if (envelope != nullptr)
        graph_.SetEnvelope(envelope, false);
    else
        graph_.CreateEnvelope();
    SetEnabled(envelope != nullptr);
    if (KEnvelope* shown = graph_.GetEnvelope())
        shown->parameterEvent.AddHandlerOnce(&repainter_, &kenvelopeeditor::Repainter::OnEnvelopeChanged);
}

void KEnvelopeEditor::BindPresets(KPresetManager& presets, KEnvelopeGraph& graph) {
    presets.SetTarget(&graph, KString("kenvelope"));
}

void KEnvelopeEditor::OnEnvelopeEdited(const KEventPayload&) {
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
}

KEnvelopeEditorWindow::KEnvelopeEditorWindow(KControl* owner, const KString& name, const KString& title,
                                             KEnvelope* envelope)
    : KControl(kcontrol::RootOf(owner), name), envelope_(envelope), presets_(std::make_unique<KPresetManager>()) {
    if (GetModule() == nullptr && owner != nullptr) SetModule(owner->GetModule());
    CreateWindow(owner, title, false, KPoint{0, 0}, KSize{1, 1}, false);
    kenvelopeeditor::BuildPercentScale(xScale_, envelope->minX, envelope->maxX);
    kenvelopeeditor::BuildPercentScale(yScale_, envelope->minY, envelope->maxY);
    graph_.SetEnvelope(envelope, false);
    Build();
}

KEnvelopeEditorWindow::~KEnvelopeEditorWindow() {
    envelope_->changeEvent.RemoveReceiver(this);
    envelope_->parameterEvent.RemoveReceiver(&repainter_);
}

void KEnvelopeEditorWindow::Build() {
    SetCaptionType(2);
    SetCaptionFlags(8);
    backup_.CopyFrom(*envelope_);
    envelope_->changeEvent.AddHandler(this, &KEnvelopeEditorWindow::OnEnvelopeEdited);
    editor_ = new KGraphEditor(this, KString("EnvelopeEditorGraph"));
    editor_->SetHelp(KString("<name>Graph editor</name> lets you edit the envelope graph."));
    editor_->AddGraph(&graph_, true);
    editor_->SetMinimalClientSize(KSize{400, 400});
    editor_->xScale = &xScale_;
    editor_->leftYScale = &yScale_;
    SetClientControl(editor_);
    repainter_.editor = editor_;
    envelope_->parameterEvent.AddHandlerOnce(&repainter_, &kenvelopeeditor::Repainter::OnEnvelopeChanged);
    KButton* cancel = AddOkCancelButtons(0, nullptr, KTextLabel(), KTextLabel());
    cancel->OnClick.AddHandler(this, &KEnvelopeEditorWindow::OnCancel);
    KEnvelopeEditor::BindPresets(*presets_, graph_);
    presets_->CreateButtonBar(this, true, false, true, true);
    presets_->CreateClipboardBar(this);
}

void KEnvelopeEditorWindow::OnCancel(const KMouseEventArgs&) {
    envelope_->CopyFrom(backup_);
    envelope_->Changed();
    envelope_->AdvanceChangeCounter();
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
}

void KEnvelopeEditorWindow::OnEnvelopeEdited(const KEventPayload&) {
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
}
