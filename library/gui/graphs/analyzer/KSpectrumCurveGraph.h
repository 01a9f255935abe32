#pragma once
// The analyzer's graph objects: every curve the analyzer shows in a graph
// editor derives from KSpectrumCurveGraph, which owns the curve pipeline:
// fetch a 1024-point curve, multiply it by the prefilter, hold and decay it,
// process it (tilt, gain, smoothing, bands) and report its peak.
//
//   KSpectrumCurveGraph
//     KSpectrumGraph           painted as a fill with a line, or as bars
//       KAnalyzerSpectrumGraph one channel's curve of one kind
//       KComparisonSpectrumGraph a stored curve
//     Sonogram (Sonogram.h)    the spectrum's history as a picture
//
// Threads: everything here runs on the GUI thread. FetchCurve of an
// analyzer graph holds the channel's lock while it reads the spectrum.
#include <array>
#include <cstdint>

#include "core/containers/KArray.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"
#include "gui/graphs/KGraph.h"
#include "multiband/analyzer/curves/KSpectrumCurveSettings.h"

class KSpectrumAnalyzer;
class KSpectrumChannel;

class KSpectrumCurveGraph : public KGraph {
public:
    static constexpr int32_t kPoints = 1024;
    // The horizontal (vertical) view follows the editor's; clear: 0..1.
    static constexpr uint8_t kHorizontalFromEditor = 0x20;
    static constexpr uint8_t kVerticalFromEditor = 0x40;

    KSpectrumCurveGraph();
    KSpectrumCurveGraph(const KSpectrumCurveGraph&) = delete;
    KSpectrumCurveGraph& operator=(const KSpectrumCurveGraph&) = delete;

    // The settings' tilt, gain, smoothing and bands on the working curve.
    virtual void ProcessCurve();
    // Scales the working curve so its reference (the common peak, or its own
    // maximum) reads 1: always with "Normalize", with "NormalizeAbove0" only
    // when the reference lies above 1. Never divides by less than 1e-4.
    virtual void NormalizeCurve();
    // The graph's current raw curve (kPoints linear amplitudes).
    virtual void FetchCurve(float* curve) = 0;
    // Fetches, prefilters, holds with the decay and processes the working
    // curve; returns its maximum.
    virtual float RefreshCurve();

    // The factor NormalizeCurve applies to a curve of the given maximum
    // (1 when it leaves the curve alone).
    float NormalizeFactor(float ownMaximum) const;

    KSpectrumCurveSettings settings;
    std::array<float, kPoints> working{};
    std::array<float, kPoints> display{};
    spectrumcurve::Resampler resampler;
    KSpectrumAnalyzer* analyzer = nullptr;
    bool ownPeaks = false;
    bool* peaks = &ownPeaks;
    bool showColorValues = true;
    bool fillColorValues = false;
    int32_t stripIndex = 0;
    std::array<float, kPoints> held{};
    const double* decay = nullptr;

protected:
    // The view a painter reads: the editor's relative view per axis when the
    // flag asks for it, else 0..1.
    void ViewOf(const KGraphEditor& editor, double& xmin, double& xmax, double& ymin, double& ymax) const;
};

// The curve colour every drawing step of a spectrum graph derives: the
// graph's colour (or the style colour of its index when its alpha is 0) with
// alpha t' (at least 1) from the graph's alpha and the style colour's.
struct KCurveColour {
    KColor colour;  // alpha t'
    int32_t alpha = 1;
};

class KSpectrumGraph : public KSpectrumCurveGraph {
public:
    struct Peak {
        int32_t index;
        float level;
    };

    void OnViewChanged(KGraphEditor& editor) override;
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    void PaintCurve(KGraphEditor& editor, KDrawer& drawer);
    KCurveColour CurveColour(KDrawer& drawer) const;

    // The view transform: pixel x = (value + ox) x sx + x0, pixel y =
    // (level + oy) x sy + y0.
    double ox = 0.0, sx = 1.0, isx = 1.0, x0 = 0.0;
    double oy = 0.0, sy = -1.0, isy = -1.0, y0 = 0.0;
    KArray<KPoint2D> points;
    float lineAlpha = 1.0f;
    int32_t lineWidth = 2;
    float fillAlpha = 0.3f;
    uint8_t fillFlags = 0;
    double fillBase = 0.0;
    int32_t bandCount = 0;
    bool rainbow = false;
    float rainbowAlpha = 1.0f;

    // A label the last paint drew: its point, refined frequency and alpha.
    struct Label {
        int32_t index = 0;
        double frequency = 0.0;
        int32_t alpha = 0;
        KString text;
    };
    // What the last paint labelled, strongest first.
    int32_t LabelCount() const { return labelCount_; }
    const Label& LabelAt(int32_t rank) const { return labels_[static_cast<size_t>(rank)]; }

private:
    void PaintPeakLabels(KGraphEditor& editor, KDrawer& drawer, const KCurveColour& colour);
    void PaintColourStrip(KGraphEditor& editor, KDrawer& drawer, const KCurveColour& colour);

    KArray<Peak> peakScratch_;
    std::array<Label, 4> labels_{};
    int32_t labelCount_ = 0;
};

class KAnalyzerSpectrumGraph : public KSpectrumGraph {
public:
    void FetchCurve(float* curve) override;
    KSpectrumChannel* channel = nullptr;
    int32_t kind = 0;
};

class KComparisonSpectrumGraph : public KSpectrumGraph {
public:
    void FetchCurve(float* curve) override;
    const std::array<float, 1024>* stored = nullptr;
};

// Stable by level, highest first; levels within 1e-10 keep their order.
void SortPeaksByLevel(KArray<KSpectrumGraph::Peak>& peaks);
// The peak label's text: the frequency, a line feed, the note ("440.0 Hz\nA4").
KString PeakLabelText(double frequency);
