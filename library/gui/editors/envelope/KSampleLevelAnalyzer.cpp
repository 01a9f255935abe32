#include "gui/editors/envelope/KSampleLevelAnalyzer.h"

#include "core/errors/KException.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "gui/graphs/envelope/tools/KEnvelopeGenerators.h"

KSampleLevelAnalyzer::KSampleLevelAnalyzer(KControl* parent, KEnvelopeGraph& graph)
    : KControl(kcontrol::RootOf(parent), KString("SampleLevelAnalyzer")), graph_(&graph), detail_(0.01, 0.0001, 1.0) {
    if (GetModule() == nullptr && parent != nullptr) SetModule(parent->GetModule());
    CreateWindow(parent, KString("Convert audio level into graph"), false, KPoint{0, 0}, KSize{1, 1}, false);
    percentScale_.BuildIntegerLabels(0, 100, 20);
    detail_.BindValue(&detailValue_);
    detail_.SetDefault(0.01);

    AddCloseButton(KTextLabel());
    auto* row = new KSideLayout(this, 2);
    auto* load =
        new KButton(this, KString("File"), KTextLabel(KString("Load file")), this, &KSampleLevelAnalyzer::OnLoadFile);
    load->SetHelp(KString("<name>Load file</name> button lets you select an audio file to analyse."));
    row->AddControl(load);
    KRotator* rotator = AddRotator(KTextLabel(KString("Detail")), KString("Detail"), &detail_, 0);
    rotator->SetHelp(KString(
        "<name>Detail</name> controls how the time interval represented by one point. Lower this value to create more "
        "points hence more accurate curve at the expense of higher CPU requirements when using the graph. Too many "
        "points may also produce too erratic results. Increase this value to get a smoother graph."));
    rotator->ChangeEvent.AddHandler(this, &KSampleLevelAnalyzer::OnDetailChanged);

    editor_ = new KGraphEditor(this, KString("Sample"));
    editor_->SetCaption(KString("Sample"), 1);
    editor_->SetVisible(false);
    int32_t index = 0;
    for (KVerticalLineGraph* mark : {&startMark_, &endMark_}) {
        mark->SetName(index == 0 ? KString("Start") : KString("End"));
        mark->value = index == 0 ? &start : &end;
        mark->colorIndex = 2;
        mark->customColor = 0;
        mark->alphaFactor = 0.9f;
        mark->showValueHint = true;
        mark->captionPlace = index == 0 ? 0.0 : 1.0;
        mark->captionSide = index == 0 ? KLineMarkerGraph::kCaptionAfter : KLineMarkerGraph::kCaptionBefore;
        mark->ChangeEvent.AddHandler(this, &KSampleLevelAnalyzer::OnSettingChanged);
        editor_->AddGraph(mark, true);
        ++index;
    }
    editor_->AddGraph(&waveform_, true);
    editor_->SetMinimalClientSize(KSize{250, 150});
    editor_->xScale = &timeScale_;
    editor_->leftYScale = &percentScale_;
    editor_->leftYRange[0] = -1.0;
    editor_->leftYRange[1] = 1.0;
    editor_->SetHelp(
        KString("<name>Sample graph</name> shows the analyzed sample and contains a position marks which "
                "control the portion of the audio to be analyzed."));
    SetClientControl(editor_);
}

KSampleLevelAnalyzer::~KSampleLevelAnalyzer() = default;

void KSampleLevelAnalyzer::SetSample(KAudioSample& sample) {
    waveform_.sample = nullptr;
    sample_.Clear();
    sample_.TakeChannels(sample);
    sample_.SetSampleRate(sample.GetSampleRate());
    waveform_.sample = &sample_;
    waveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
    editor_->Invalidate();
    Analyse();
    UpdateSampleView();
}

void KSampleLevelAnalyzer::UpdateSampleView() {
    const bool has = sample_.HasAudio();
    editor_->SetVisible(has);
    if (has) {
        waveform_.sample = &sample_;
        waveform_.waveformFlags |= KWaveformGraph::kRenderNeeded;
        const double duration = static_cast<double>(sample_.GetLength()) / sample_.GetSampleRate();
        editor_->xRange[0] = 0.0;
        editor_->xRange[1] = duration;
        for (KVerticalLineGraph* mark : {&startMark_, &endMark_}) {
            mark->xRange[0] = 0.0;
            mark->xRange[1] = duration;
        }
        timeScale_.BuildTimeLabels(0.0, duration, 0.1);
    }
    RecalculateLayout();
}

void KSampleLevelAnalyzer::Analyse() {
    KEnvelope* envelope = graph_->GetEnvelope();
    if (envelope == nullptr || !sample_.HasAudio()) return;
    BuildEnvelopeFromSampleLevel(*envelope, sample_, start, end, detail_.Get());
}

void RunSampleLevelAnalyzer(KControl* owner, KEnvelopeGraph& graph) {
    try {
        KSampleLevelAnalyzer window(owner, graph);
        window.ShowModal();
    } catch (const KException& error) { ShowErrorMessage(owner, KTextLabel(error.Message())); }
}
