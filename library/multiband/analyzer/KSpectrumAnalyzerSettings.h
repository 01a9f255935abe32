#pragma once
// The user settings of a spectrum analyzer and their bidirectional store:
// what it analyses, how, how its curves and sonogram look. Each member bears
// the name of its key. Read values come from host chunks and presets, so
// indices and sizes are clamped to what the analysis can use.
#include <array>
#include <cstdint>

#include "core/text/strings/KString.h"
#include "dsp/envelopes/KEnvelope.h"
#include "multiband/analyzer/curves/KAnalyzerCurveStyle.h"
#include "multiband/analyzer/curves/KGraphZoom.h"

class KXmlNode;
struct KStoreContext;

class KSpectrumAnalyzerSettings {
public:
    static constexpr int32_t kCurves = 4;
    static constexpr int32_t kSourceCount = 6;
    static constexpr int32_t kMinFFTSizePow = 8;
    static constexpr int32_t kMaxFFTSizePow = 15;
    static constexpr int32_t kMaxOverlapPow = 8;
    static constexpr double kMaxAverageLength = 60.0;
    static constexpr std::array<uint32_t, 5> kDefaultColors = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u,
                                                               0xFFFFFFFFu};

    KSpectrumAnalyzerSettings();

    // The input options of the analyzer's option byte: which inputs the
    // owner feeds besides the second one (always fed).
    static constexpr uint8_t kThirdInputOption = 0x02;
    static constexpr uint8_t kFirstInputOption = 0x04;

    // Writes into node when the context writes, else reads from it; with
    // neither input option in the analyzer's options "Source" is 0.
    void Store(KXmlNode& node, const KStoreContext& context, uint8_t analyzerOptions);

    bool enabled = true;
    int32_t source = 1;
    double slope = 3.0;
    double gain = 0.0;
    double deharmonize = 0.0;
    double decay = 0.0;
    int32_t channelMode = 2;  // "Left", "Right", "Mix", "Left and right"
    bool normalize = true;
    bool normalizeAbove0 = true;
    bool freeze = false;
    bool superResolution = false;
    int32_t viewType = 0;
    float alpha = 0.75f;
    float defaultAlpha = 0.75f;
    double averageLength = 0.3;
    double smoothness = 0.05;
    double minSmoothness = 1.0;
    double timeResolution = 0.0;
    double peakDetection = 0.0;
    double peakDetectionThreshold = -40.0;
    bool maximizedSmoothing = false;
    bool logAveraging = true;
    bool enableWhenHidden = false;
    bool usePeakMax = true;
    bool rainbowEnabled = true;
    float rainbowAlpha = 0.6f;
    int32_t resolutionDb = -60;
    int32_t fftSizePow = 12;
    int32_t overlapPow = 2;
    int32_t windowType = 2;  // "Hann"
    uint32_t axisColor = 0;
    uint32_t gridColor = 0;
    double prefilterDepth = 1.0;
    std::array<bool, kCurves> curveEnabled = {true, false, false, false};
    bool comparisonEnable = false;
    bool sonogramEnabled = false;
    float sonogramAlpha = 1.0f;
    std::array<uint32_t, 5> colors = kDefaultColors;
    // Styles of the curve kinds 0 to 3, then of the comparison curve.
    std::array<KAnalyzerCurveStyle, kCurves + 1> styles = kDefaultStyles();
    std::array<float, 1024> comparisonCurve = {};
    KGraphZoom zoom;

    static std::array<KAnalyzerCurveStyle, kCurves + 1> kDefaultStyles();

    KEnvelope& SmoothnessEnvelope() { return smoothnessEnv_; }
    KEnvelope& PrefilterEnvelope() { return prefilter_; }

    // The "WindowType" word's type code ("Rectangular" 0 ... "Kaiser" 8), or -1.
    static int32_t WindowTypeIndex(const KStringBase& word);

    // floor(log2(value)) for a legacy size; 0 below 2.
    static int32_t FloorLog2(int64_t value);

private:
    void ClampRead();

    KEnvelope smoothnessEnv_;
    KEnvelope prefilter_;
};
