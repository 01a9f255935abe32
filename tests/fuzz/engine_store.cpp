// Stored dynamics engine trees arrive in host states and presets: any tree
// the loader accepts must read into an engine (or give a KException) and
// leave every parameter and every analyzer setting in its range.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modules/dynamics/KVandrel.h"
#include "support/TestHostAdapter.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

struct Engine {
    Engine() {
        auto e = std::make_unique<KVandrel>();
        // Every sub-object offered for automation, so loads also reach the
        // curves' point rows.
        KVandrelDefinitionOptions options;
        options.automateFollowerEq = true;
        options.automateFollowerTransform = true;
        e->SetDefinitionOptions(options);
        // Shown, as while an editor displays it: a hidden analyzer sizes its
        // analysis only when first shown, and every read must size it.
        e->Analyzer().SetDisplayed(true);
        engine = e.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(e));
        host->Configure(48000.0, 2, 2);
    }
    KVandrel* engine;
    std::unique_ptr<testsupport::TestHostAdapter> host;
};

void CheckEngine(KVandrel& e) {
    for (int32_t i = 0; i < e.GetParameterCount(); ++i) {
        const double n = e.GetParameter(i)->GetNormalizedValue();
        Check(n >= 0.0 && n <= 1.0);
    }
    // The point rows read what was loaded: the copy the curves evaluate
    // from matches their points, every row in range.
    for (int32_t u = 0; u < KVandrel::kUnits; ++u) {
        for (bool input : {false, true}) {
            const KEnvelope& curve = e.Transformation(u, input);
            const int32_t n = std::min(curve.GetPointCount(), KEnvelope::kParameterCopyCount);
            for (int32_t i = 0; i < n; ++i)
                Check(curve.parameterCopy[i].x == curve.GetPoint(i).x &&
                      curve.parameterCopy[i].y == curve.GetPoint(i).y);
            KEnvelopeParameterSection& section = e.CurveSection(u, input);
            for (int32_t k = 0; k < section.GetParameterCount(); ++k) {
                const double v = section.GetParameter(k).GetNormalizedValue();
                Check(v >= 0.0 && v <= 1.0);
            }
        }
    }
    const KSpectrumAnalyzerSettings& a = e.AnalyzerSettings();
    Check(a.source >= 0 && a.source < KSpectrumAnalyzerSettings::kSourceCount);
    Check(a.fftSizePow >= KSpectrumAnalyzerSettings::kMinFFTSizePow &&
          a.fftSizePow <= KSpectrumAnalyzerSettings::kMaxFFTSizePow);
    Check(a.overlapPow >= 0 && a.overlapPow <= KSpectrumAnalyzerSettings::kMaxOverlapPow);
    Check(a.timeResolution >= 0.0 && a.timeResolution <= 1.0);
    Check(a.averageLength >= 0.0 && a.averageLength <= KSpectrumAnalyzerSettings::kMaxAverageLength);
    Check(a.channelMode >= 0 && a.channelMode < 4 && a.windowType >= 0 && a.windowType < 9);
    Check(a.viewType >= 0 && a.viewType <= 2);
    Check(a.zoom.minX >= 0.0 && a.zoom.minX < a.zoom.maxX && a.zoom.maxX <= 1.0);
    Check(a.zoom.minY >= 0.0 && a.zoom.minY < a.zoom.maxY && a.zoom.maxY <= 1.0);
    for (float v : a.comparisonCurve) Check(std::isfinite(v));
    // The analyzer set up from what was read gives a finite curve.
    KSpectrumAnalyzer& analyzer = e.Analyzer();
    Check(analyzer.FftSize() == (1 << a.fftSizePow));
    std::array<float, KSpectrumEngine::kPoints> curve;
    analyzer.GetSpectrum(analyzer.ChannelA(), curve.data(), 0, a.deharmonize);
    for (float v : curve) Check(std::isfinite(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    try {
        KMemoryStream stream;
        stream.Attach(data, static_cast<int64_t>(size));
        root.Load(stream);
    } catch (const KException&) { return 0; }
    static Engine holder;
    KStoreContext reading;
    reading.flags = 2u;
    try {
        holder.engine->Store(root, reading);
    } catch (const KException&) { return 0; }
    CheckEngine(*holder.engine);
    return 0;
}
