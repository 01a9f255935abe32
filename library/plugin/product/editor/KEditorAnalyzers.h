#pragma once
// The editor's "analyzer" and "tuner" elements: each puts a spectrum
// analyzer with its view, or a tuner with its display, into one of sixteen
// slots by its "source" number 1 .. 16. A slot owns what is in it until a
// later build replaces it or the slots are cleared.
//
// A layout must give every analyzer and every tuner a source of its own: a
// build that meets a source a second time refuses the element ("Analyzer
// source {0} is used twice." / "Tuner source {0} is used twice."), since the
// second object would take the first one's slot while its view still shows
// it.
//
// With the plug-in's analysis taps given, each slot's analyzer and tuner
// hang on the tap of the same number, which feeds them from the audio thread.
//
// Threads: GUI thread; the slots are written under their lock. The taps are
// left before a slot's objects go.
#include <array>
#include <cstdint>
#include <memory>

#include "core/locks/KCriticalSectionLock.h"

class KControl;
class KGraphEditor;
class KAnalysisTaps;
class KAnalyzerGraphs;
class KSpectrumAnalyzer;
class KTunerDisplay;
class KTunerElement;
class KXmlNode;

class KEditorAnalyzers {
public:
    static constexpr int32_t kSources = 16;
    // The options of an editor's analyzer: the input bits (2 on, 1 off), the
    // right level labels (5) on, the left ones (4) and the cursor readout (6)
    // off; the frequency axis (3) as the analyzer's default has it.
    static uint8_t EditorOptions(uint8_t options) { return static_cast<uint8_t>((options | 0x24) & ~0x52); }

    KEditorAnalyzers();
    ~KEditorAnalyzers();
    KEditorAnalyzers(const KEditorAnalyzers&) = delete;
    KEditorAnalyzers& operator=(const KEditorAnalyzers&) = delete;

    // The plug-in's taps that feed the slots; may stay null (nothing feeds them).
    void SetTaps(KAnalysisTaps* taps) { taps_ = taps; }

    // A new build: every source may be used once again.
    void BeginBuild();
    // The element's view (a child of parent) or display; throws the
    // element's errors. rate: the plug-in's sample rate (0: not known yet).
    KControl* BuildAnalyzer(KControl& parent, KXmlNode& element, double rate);
    KControl* BuildTuner(KControl& parent, KXmlNode& element, double rate);
    void Clear();

    KSpectrumAnalyzer* Analyzer(int32_t source) const;
    KAnalyzerGraphs* Graphs(int32_t source) const;
    KTunerElement* Tuner(int32_t source) const;
    KCriticalSectionLock& Lock() { return lock_; }

private:
    struct AnalyzerSlot;
    struct TunerSlot;
    static int32_t Source(KXmlNode& element, const char* invalid);
    // Hangs slot index's analyzer and tuner on their tap.
    void AttachTap(size_t index);

    KCriticalSectionLock lock_;
    KAnalysisTaps* taps_ = nullptr;
    std::array<std::unique_ptr<AnalyzerSlot>, kSources> analyzers_;
    std::array<std::unique_ptr<TunerSlot>, kSources> tuners_;
    std::array<bool, kSources> analyzerUsed_ = {};
    std::array<bool, kSources> tunerUsed_ = {};
};

// A graph editor of the analyzer view kind for the analyzer's graphs: named
// "Graph", no background, its zoomers hidden, the cursor readout off.
KGraphEditor* CreateAnalyzerView(KControl& parent, KSpectrumAnalyzer& analyzer, KAnalyzerGraphs& graphs);
