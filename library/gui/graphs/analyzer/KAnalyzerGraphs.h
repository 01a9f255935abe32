#pragma once
// KAnalyzerGraphs: the graphs a spectrum analyzer shows in its views, made
// for one analyzer and wired to its settings: eight channel curves (curve
// kind k of channel A is graph 2k, of channel B graph 2k + 1), the stored
// comparison curve and the sonogram, fed by channel A. It attaches graph
// editors to the analyzer, refreshes the curves before each paint and keeps
// the common peak.
//
// Threads: GUI thread, except what the sonogram takes from the analysis
// thread (Sonogram.h). The analyzer outlives these graphs.
#include <array>
#include <vector>

#include "core/events/KEventReceiver.h"
#include "gui/graphs/analyzer/KSpectrumCurveGraph.h"
#include "gui/graphs/analyzer/Sonogram.h"
#include "gui/graphs/editor/KGraphView.h"
#include "gui/graphs/scales/KScale.h"

class KGraphEditor;
class KSpectrumAnalyzer;
struct KControlEventArgs;

class KAnalyzerGraphs : public KEventReceiver {
public:
    static constexpr int32_t kChannelGraphs = 8;
    // The analyzer's option bits that shape a view.
    static constexpr uint8_t kCursorReadout = 0x40;
    static constexpr uint8_t kFrequencyAxis = 0x08;
    static constexpr uint8_t kLeftLevelLabels = 0x10;
    static constexpr uint8_t kRightLevelLabels = 0x20;

    explicit KAnalyzerGraphs(KSpectrumAnalyzer& analyzer);
    ~KAnalyzerGraphs() override;
    KAnalyzerGraphs(const KAnalyzerGraphs&) = delete;
    KAnalyzerGraphs& operator=(const KAnalyzerGraphs&) = delete;

    // Adds the graphs to the view and sets its axes from the option bits;
    // every paint of the view then refreshes the curves first.
    void AttachGraphEditor(KGraphEditor& view);
    // The styles, colours and shown flags from the analyzer's settings.
    void ApplyStyles();
    // Refreshes every shown curve and the common peak; a sonogram switched
    // off forgets its picture.
    void Refresh();
    // The common peak: the largest current maximum of the first curve of
    // every enabled kind, and of the second one too while both channels are
    // in use, under the analyzer's lock.
    void UpdatePeakLevel();
    // The zoom of every view of the analyzer.
    KGraphView& ViewRange() { return viewRange_; }

    KAnalyzerSpectrumGraph& ChannelGraph(int32_t i) { return channelGraphs_[static_cast<size_t>(i)]; }
    KComparisonSpectrumGraph& Comparison() { return comparison_; }
    KAnalyzerSonogram& SonogramGraph() { return sonogram_; }
    KSpectrumAnalyzer& Analyzer() { return analyzer_; }
    // Whether the second channel's curves are in use.
    bool BothChannels() const;

private:
    void OnBeforePaint(const KControlEventArgs& args);
    // UpdatePeakLevel's reading, for a caller that holds the lock.
    float PeakOfCurves();

    KSpectrumAnalyzer& analyzer_;
    std::array<KAnalyzerSpectrumGraph, kChannelGraphs> channelGraphs_;
    KComparisonSpectrumGraph comparison_;
    KAnalyzerSonogram sonogram_;
    KFrequencyScale frequencyScale_;
    std::vector<KGraphEditor*> views_;
    KGraphView viewRange_;
    bool sonogramWasRunning_ = false;
};

// The cursor readout of an analyzer view at (x, y): the frequency 10^x, a
// line feed, its note and cents, a line feed, the level as the view's
// vertical axis labels it.
KString& AnalyzerCursorText(KString& out, const KGraphEditor* editor, const double* xy);
