#pragma once
// KSampleLevelAnalyzer: the window "Convert audio level into graph". The
// user loads an audio file, places the "Start" and "End" marks on its
// waveform and chooses the "Detail"; every change rebuilds the envelope of
// the graph from the level of the audio between the marks.
#include "gui/controls/KControl.h"
#include "gui/graphs/KLineMarkerGraph.h"
#include "gui/graphs/scales/KScale.h"
#include "gui/graphs/waveform/KWaveformGraph.h"
#include "io/audio/KAudioSample.h"
#include "plugin/values/curves/KValueTime.h"

class KEnvelopeGraph;
class KGraphEditor;

class KSampleLevelAnalyzer : public KControl {
public:
    KSampleLevelAnalyzer(KControl* parent, KEnvelopeGraph& graph);
    ~KSampleLevelAnalyzer() override;

    // Asks for a file and loads it (the sample file readers); a cancel
    // leaves the editor without a waveform and the envelope as it was.
    void OnLoadFile(const KMouseEventArgs&);
    // Takes the sample's audio (tests, callers with audio at hand).
    void SetSample(KAudioSample& sample);
    void OnSettingChanged(const KGraphEventArgs&) { Analyse(); }
    void OnDetailChanged(const KControlEventArgs&) { Analyse(); }
    void UpdateSampleView();
    void Analyse();

    KAudioSample& Sample() { return sample_; }
    KGraphEditor* Editor() const { return editor_; }
    KValueTime& Detail() { return detail_; }
    double start = 0.0;
    double end = 1.0;

private:
    KEnvelopeGraph* graph_;
    KWaveformGraph waveform_;
    KGraphEditor* editor_ = nullptr;
    KAudioSample sample_;
    KVerticalLineGraph startMark_;
    KVerticalLineGraph endMark_;
    KScale timeScale_;
    KScale percentScale_;
    double detailValue_ = 0.01;
    KValueTime detail_;
};

// "Analyse audio": runs the window modally; errors are shown.
void RunSampleLevelAnalyzer(KControl* owner, KEnvelopeGraph& graph);
