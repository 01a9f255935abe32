#include "gui/graphs/analyzer/KAnalyzerGraphs.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KValueText.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"

namespace {

// log10 of 20 Hz and of 20 kHz: the frequency axis is the decimal logarithm.
constexpr double kLogLow = 1.3010299956639813;
constexpr double kLogHigh = 4.301029995663981;

KString& FormatLogFrequency(KString& out, const KGraphEditor* /*editor*/, double value) {
    out = FormatFrequency(std::pow(10.0, value));
    return out;
}

void ApplyStyle(KSpectrumGraph& graph, const KAnalyzerCurveStyle& style, bool first) {
    graph.fillAlpha = style.fill;
    graph.lineAlpha = style.line;
    graph.lineWidth = style.lineWidth;
    if (first) graph.ownPeaks = style.peaks;
    graph.showColorValues = style.showColorValues;
    graph.fillColorValues = style.showColorValuesFill;
    graph.customColor = first ? style.color0 : style.color1;
}

}  // namespace

KAnalyzerGraphs::KAnalyzerGraphs(KSpectrumAnalyzer& analyzer) : analyzer_(analyzer), frequencyScale_(20, 20000) {
    const auto wire = [this](KSpectrumCurveGraph& graph, bool smoothing) {
        graph.analyzer = &analyzer_;
        graph.decay = &analyzer_.Settings().decay;
        analyzer_.BindCurveSettings(graph.settings, smoothing);
    };
    for (int32_t i = 0; i < kChannelGraphs; ++i) {
        KAnalyzerSpectrumGraph& g = ChannelGraph(i);
        wire(g, true);
        g.channel = (i % 2) == 1 ? &analyzer_.ChannelB() : &analyzer_.ChannelA();
        g.kind = i / 2;
        // Display levels 0..1 whatever the editor's vertical zoom.
        g.SetFlag(KSpectrumCurveGraph::kVerticalFromEditor, false);
    }
    wire(comparison_, true);
    comparison_.stored = &analyzer_.Settings().comparisonCurve;
    comparison_.SetFlag(KSpectrumCurveGraph::kVerticalFromEditor, false);
    wire(sonogram_, false);
    sonogram_.channel = &analyzer_.ChannelA();
    sonogram_.kind = 0;
    sonogram_.colours = &analyzer_.Settings().colors;
    analyzer_.ChannelA().AddListener(sonogram_);
    ApplyStyles();
}

KAnalyzerGraphs::~KAnalyzerGraphs() = default;

bool KAnalyzerGraphs::BothChannels() const {
    return analyzer_.Settings().channelMode == 3 || analyzer_.GetRouting().b >= 0;
}

void KAnalyzerGraphs::ApplyStyles() {
    const KSpectrumAnalyzerSettings& s = analyzer_.Settings();
    const bool both = BothChannels();
    int32_t strip = 0;
    const auto number = [&strip](KSpectrumGraph& g) {
        if (g.IsVisible() && g.showColorValues && !g.fillColorValues) g.stripIndex = strip++;
    };
    for (int32_t i = 0; i < kChannelGraphs; ++i) {
        KAnalyzerSpectrumGraph& g = ChannelGraph(i);
        const int32_t kind = i / 2;
        ApplyStyle(g, s.styles[static_cast<size_t>(kind)], (i % 2) == 0);
        g.alphaFactor = s.alpha;
        g.rainbow = s.rainbowEnabled;
        g.rainbowAlpha = s.rainbowAlpha;
        const bool on = s.enabled && analyzer_.CurveShown(kind) && ((i % 2) == 0 || both);
        g.SetFlag(KGraph::kVisible, on);
        number(g);
    }
    ApplyStyle(comparison_, s.styles[KSpectrumAnalyzerSettings::kCurves], true);
    comparison_.alphaFactor = s.alpha;
    comparison_.rainbow = s.rainbowEnabled;
    comparison_.rainbowAlpha = s.rainbowAlpha;
    comparison_.SetFlag(KGraph::kVisible, s.comparisonEnable);
    number(comparison_);
    sonogram_.alphaFactor = s.alpha * s.sonogramAlpha;
    sonogram_.SetFlag(KGraph::kVisible, s.sonogramEnabled);
}

void KAnalyzerGraphs::Refresh() {
    // Shared: painting only reads the settings, and the audio thread holds
    // the same lock shared while it processes.
    KLockGuard guard = KLockGuard::LockIfPresent(analyzer_.OwnerLock(), true, false);
    const bool sonogramRunning = analyzer_.IsSonogramRunning();
    if (sonogramWasRunning_ && !sonogramRunning) sonogram_.Clear();
    sonogramWasRunning_ = sonogramRunning;
    ApplyStyles();
    analyzer_.CommonPeak() = PeakOfCurves();
    if (comparison_.IsVisible()) comparison_.RefreshCurve();
}

void KAnalyzerGraphs::UpdatePeakLevel() {
    KLockGuard guard = KLockGuard::LockIfPresent(analyzer_.OwnerLock(), true, false);
    analyzer_.CommonPeak() = PeakOfCurves();
}

float KAnalyzerGraphs::PeakOfCurves() {
    float peak = 0.0f;
    const auto count = [&peak](float maximum) {
        // A maximum that is not a number leaves the peak as it is.
        if (maximum > peak) peak = maximum;
    };
    for (int32_t kind = 0; kind < kChannelGraphs / 2; ++kind)
        if (analyzer_.CurveShown(kind)) count(ChannelGraph(2 * kind).RefreshCurve());
    if (BothChannels())
        for (int32_t kind = 0; kind < kChannelGraphs / 2; ++kind)
            if (analyzer_.CurveShown(kind)) count(ChannelGraph(2 * kind + 1).RefreshCurve());
    return peak;
}

KString& AnalyzerCursorText(KString& out, const KGraphEditor* editor, const double* xy) {
    const double hz = std::pow(10.0, xy[0]);
    out = FormatFrequency(hz) + KString("\n") + FormatFrequencyAsNoteCents(hz) + KString("\n") +
          editor->FormatYValue(xy[1]);
    return out;
}

void KAnalyzerGraphs::OnBeforePaint(const KControlEventArgs& /*args*/) { Refresh(); }

void KAnalyzerGraphs::AttachGraphEditor(KGraphEditor& view) {
    view.OnBeforePaint.AddHandler(this, &KAnalyzerGraphs::OnBeforePaint);
    view.AddGraph(&sonogram_, false);
    for (KAnalyzerSpectrumGraph& g : channelGraphs_) view.AddGraph(&g, false);
    view.AddGraph(&comparison_, false);
    const uint8_t options = analyzer_.Options();
    if ((options & kCursorReadout) != 0) {
        view.axisFlags |= KGraphEditor::kValueHint;
        view.SetHintFormatter(AnalyzerCursorText);
    }
    if ((options & kFrequencyAxis) != 0) {
        view.xRange[0] = kLogLow;
        view.xRange[1] = kLogHigh;
        view.SetXLabelFormatter(FormatLogFrequency);
        view.xScale = &frequencyScale_;
        view.displayFlags |= KGraphEditor::kXLabels;
    }
    const double floor = analyzer_.Settings().resolutionDb;
    if ((options & kLeftLevelLabels) != 0) {
        view.leftYRange[0] = floor;
        view.leftYRange[1] = 0.0;
        view.SetLeftYLabelFormatter(FormatDecibelLabel);
        view.displayFlags |= KGraphEditor::kLeftLabels;
    } else {
        view.displayFlags &= static_cast<uint8_t>(~KGraphEditor::kLeftLabels);
    }
    if ((options & kRightLevelLabels) != 0) {
        view.rightYRange[0] = floor;
        view.rightYRange[1] = 0.0;
        view.SetRightYLabelFormatter(FormatDecibelLabel);
        view.displayFlags |= KGraphEditor::kRightLabels;
    }
    views_.push_back(&view);
    view.BindViewRange(viewRange_);
    ApplyStyles();
    view.Refresh();
}
