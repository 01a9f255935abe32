#include "gui/graphs/analyzer/KSpectrumCurveGraph.h"

#include <algorithm>
#include <cmath>

#include "gui/graphs/editor/KGraphEditor.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"

namespace {

float MaximumOf(const std::array<float, KSpectrumCurveGraph::kPoints>& curve) {
    float m = curve[0];
    for (float v : curve) m = std::max(m, v);
    return m;
}

}  // namespace

KSpectrumCurveGraph::KSpectrumCurveGraph() {
    // Flag bit 7 is the base's; the rest starts as every curve graph's.
    SetFlags(static_cast<uint8_t>((GetFlags() & 0x80) | KGraph::kDefaultFlags));
}

void KSpectrumCurveGraph::ProcessCurve() { settings.Process(working.data()); }

float KSpectrumCurveGraph::NormalizeFactor(float ownMaximum) const {
    const bool n = settings.normalize != nullptr && *settings.normalize;
    const bool a = settings.normalizeAbove0 == nullptr || *settings.normalizeAbove0;
    if (!n && !a) return 1.0f;
    const bool common =
        settings.commonPeak != nullptr && (settings.useCommonPeak == nullptr || *settings.useCommonPeak);
    const double x = common ? static_cast<double>(*settings.commonPeak) : static_cast<double>(ownMaximum);
    if (n || x > 1.0) return static_cast<float>(1.0 / std::max(x, 1e-4));
    return 1.0f;
}

void KSpectrumCurveGraph::NormalizeCurve() {
    const float f = NormalizeFactor(MaximumOf(working));
    if (f == 1.0f) return;
    for (float& v : working) v *= f;
}

float KSpectrumCurveGraph::RefreshCurve() {
    if (decay != nullptr) {
        std::array<float, kPoints> t{};
        FetchCurve(t.data());
        if (analyzer != nullptr) analyzer->ApplyPrefilter(t.data());
        const auto keep = static_cast<float>(std::sqrt(*decay));
        for (int32_t i = 0; i < kPoints; ++i) {
            const size_t u = static_cast<size_t>(i);
            held[u] = std::max(held[u] * keep, t[u]);
        }
        working = held;
    } else {
        FetchCurve(working.data());
        if (analyzer != nullptr) analyzer->ApplyPrefilter(working.data());
    }
    ProcessCurve();
    return MaximumOf(working);
}

void KSpectrumCurveGraph::ViewOf(const KGraphEditor& editor, double& xmin, double& xmax, double& ymin,
                                 double& ymax) const {
    xmin = 0.0;
    xmax = 1.0;
    ymin = 0.0;
    ymax = 1.0;
    if (HasFlag(kHorizontalFromEditor)) {
        xmin = editor.ViewXStart();
        xmax = editor.ViewXEnd();
    }
    if (HasFlag(kVerticalFromEditor)) {
        ymin = editor.ViewYStart();
        ymax = editor.ViewYEnd();
    }
}

void KSpectrumGraph::OnViewChanged(KGraphEditor& editor) {
    double xmin, xmax, ymin, ymax;
    ViewOf(editor, xmin, xmax, ymin, ymax);
    const KRect& area = editor.GetPlotRect();
    ox = -xmin;
    x0 = area.left;
    sx = (area.right - area.left) / (xmax - xmin);
    isx = (xmax - xmin) / (area.right - area.left);
    oy = -ymin;
    y0 = area.bottom;
    sy = (area.top - area.bottom) / (ymax - ymin);
    isy = (ymax - ymin) / (area.top - area.bottom);
}

void KAnalyzerSpectrumGraph::FetchCurve(float* curve) {
    if (analyzer == nullptr || channel == nullptr) {
        std::fill(curve, curve + kPoints, 0.0f);
        return;
    }
    analyzer->GetSpectrum(*channel, curve, kind, settings.GetDeharmonize());
}

void KComparisonSpectrumGraph::FetchCurve(float* curve) {
    if (stored == nullptr) {
        std::fill(curve, curve + kPoints, 0.0f);
        return;
    }
    std::copy(stored->begin(), stored->end(), curve);
}
