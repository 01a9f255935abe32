#include "multiband/analyzer/KSpectrumAnalyzerSettings.h"

#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "core/text/formatting/KColorText.h"
#include "dsp/support/StoreAttributes.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "multiband/analyzer/AnalyzerStoreFields.h"
#include "multiband/analyzer/curves/StoreComparisonCurve.h"

namespace {

const char* const kChannelModes[4] = {"Left", "Right", "Mix", "Left and right"};
const char* const kWindows[9] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                 "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const KKeywordTable<4> kChannelModeTable(kChannelModes);
const KKeywordTable<9> kWindowTable(kWindows);

using analyzerstore::Color;
using analyzerstore::Float;
using analyzerstore::InChild;

// A legacy size key, when present, as its floor(log2()); -1 when absent.
int32_t LegacyPow(KXmlNode& node, const char* key) {
    const KXmlName name(KString::FromLatin1(key));
    if (!node.HasAttribute(name)) return -1;
    return KSpectrumAnalyzerSettings::FloorLog2(node.GetAttribute().GetInt64());
}

}  // namespace

KSpectrumAnalyzerSettings::KSpectrumAnalyzerSettings() {
    smoothnessEnv_.SetLine(1.0, 0.0);
    prefilter_.SetLine(0.0, 0.0);
}

std::array<KAnalyzerCurveStyle, KSpectrumAnalyzerSettings::kCurves + 1> KSpectrumAnalyzerSettings::kDefaultStyles() {
    return {KAnalyzerCurveStyle::Make(1.0f, 1, true, true, 0xFF000F25u, 0xFF00347Fu),
            KAnalyzerCurveStyle::Make(1.0f, 1, false, false, 0xFF051D00u, 0xFF1B7F00u),
            KAnalyzerCurveStyle::Make(1.0f, 1, false, false, 0xFF280000u, 0xFFBF0000u),
            KAnalyzerCurveStyle::Make(1.0f, 1, false, false, 0xFF281400u, 0xFFBF5000u),
            KAnalyzerCurveStyle::Make(0.3f, 2, false, false, 0xFFBF0000u, 0xFFBF0000u)};
}

int32_t KSpectrumAnalyzerSettings::WindowTypeIndex(const KStringBase& word) { return kWindowTable.IndexOf(word); }

int32_t KSpectrumAnalyzerSettings::FloorLog2(int64_t value) {
    int32_t n = 0;
    while (n < 62 && (int64_t{2} << n) <= value) ++n;
    return value < 2 ? 0 : n;
}

void KSpectrumAnalyzerSettings::ClampRead() {
    // A stored source indexes a six-entry table; sizes feed shifts and
    // allocations: a damaged or hostile chunk must not reach either.
    if (source < 0 || source >= kSourceCount) source = 3;
    fftSizePow = std::clamp(fftSizePow, kMinFFTSizePow, kMaxFFTSizePow);
    overlapPow = std::clamp(overlapPow, 0, kMaxOverlapPow);
    if (!(timeResolution >= 0.0)) timeResolution = 0.0;
    timeResolution = std::min(timeResolution, 1.0);
    if (!(averageLength >= 0.0)) averageLength = 0.0;
    averageLength = std::min(averageLength, kMaxAverageLength);
    viewType = std::clamp(viewType, 0, 2);
}

void KSpectrumAnalyzerSettings::Store(KXmlNode& node, const KStoreContext& context, uint8_t analyzerOptions) {
    using kstore::Double;
    using kstore::Flag;
    using kstore::Integer;
    const bool reading = !context.IsStoring();
    KStoreContext child = context;
    child.flags = context.flags & 3u;

    Flag(node, context, KXmlName(KString("Enabled")), enabled, true);
    // Without an input option only the second input exists and "Source" is
    // 0 either way, in both directions; it is written as it stands, so an
    // analyzer at the store defaults writes no "Source".
    const bool onlySecondInput = (analyzerOptions & (kFirstInputOption | kThirdInputOption)) == 0;
    Integer(node, context, KXmlName(KString("Source")), source, 3);
    if (reading && (source < 0 || source >= kSourceCount)) source = 3;
    if (onlySecondInput) source = 0;

    Double(node, context, KXmlName(KString("Slope")), slope, 3.0);
    Double(node, context, KXmlName(KString("Gain")), gain, 0.0);
    Double(node, context, KXmlName(KString("Deharmonize")), deharmonize, 0.0);
    Double(node, context, KXmlName(KString("Decay")), decay, 0.0);
    kstore::Enumeration(node, context, KXmlName(KString("AnalyzerChannelMode")), channelMode, 2, kChannelModeTable);

    Flag(node, context, KXmlName(KString("Normalize")), normalize, true);
    Flag(node, context, KXmlName(KString("NormalizeAbove0")), normalizeAbove0, true);
    Flag(node, context, KXmlName(KString("Freeze")), freeze, false);
    Flag(node, context, KXmlName(KString("SuperResolution")), superResolution, false);
    Integer(node, context, KXmlName(KString("ViewType")), viewType, 0);
    Float(node, context, "Alpha", alpha, defaultAlpha);
    Double(node, context, KXmlName(KString("AverageLength")), averageLength, 0.3);
    Double(node, context, KXmlName(KString("Smoothness")), smoothness, 0.01);
    Double(node, context, KXmlName(KString("MinSmoothness")), minSmoothness, 1.0);
    Double(node, context, KXmlName(KString("TimeResolution")), timeResolution, 0.0);
    Double(node, context, KXmlName(KString("PeakDetection")), peakDetection, 0.0);
    Double(node, context, KXmlName(KString("PeakDetectionThreshold")), peakDetectionThreshold, -40.0);
    Flag(node, context, KXmlName(KString("MaximizedSmoothing")), maximizedSmoothing, false);
    Flag(node, context, KXmlName(KString("LogAveraging")), logAveraging, true);
    Flag(node, context, KXmlName(KString("EnableWhenHidden")), enableWhenHidden, false);
    Flag(node, context, KXmlName(KString("UsePeakMax")), usePeakMax, true);
    Flag(node, context, KXmlName(KString("RainbowEnabled")), rainbowEnabled, false);
    Float(node, context, "RainbowAlpha", rainbowAlpha, 0.6f);

    {
        KXmlNode& env = *node.GetOrAddSubItem(KString("SmoothnessEnv"));
        smoothnessEnv_.Store(env, child, true);
        if (smoothnessEnv_.GetPointCount() == 0) smoothnessEnv_.SetLine(1.0, 0.0);
    }
    zoom.Store(node, child, KString("Zoom"));

    Integer(node, context, KXmlName(KString("ResolutiondB")), resolutionDb, -60);
    Integer(node, context, KXmlName(KString("FFTSizePow")), fftSizePow, 12);
    if (reading) {
        if (const int32_t legacy = LegacyPow(node, "FFTSize"); legacy >= 0) fftSizePow = legacy;
    }
    Integer(node, context, KXmlName(KString("OverlapPow")), overlapPow, 2);
    if (reading) {
        if (const int32_t legacy = LegacyPow(node, "Overlap"); legacy >= 0) overlapPow = legacy;
    }

    if (context.IsStoring()) {
        KVariant v;
        v.SetText(KString::FromLatin1(kWindows[std::clamp(windowType, 0, 8)]));
        node.SetAttribute(KXmlName(KString("WindowType")), v);
    } else {
        windowType = 2;
        if (node.HasAttribute(KXmlName(KString("WindowType")))) {
            const int32_t index = kWindowTable.IndexOf(node.GetAttribute().GetString());
            if (index >= 0) windowType = index;
        }
    }
    Color(node, context, "AxisColor", axisColor);
    Color(node, context, "GridColor", gridColor);

    {
        KXmlNode& pre = *node.GetOrAddSubItem(KString("Prefiltering"));
        prefilter_.Store(pre, child, true);
        if (prefilter_.GetPointCount() == 0) prefilter_.SetLine(0.0, 0.0);
        Double(pre, child, KXmlName(KString("Depth")), prefilterDepth, 1.0);
    }

    for (int32_t i = 0; i < kCurves; ++i) {
        KString name("AP");
        name.Append(KString::FromInteger(i));
        InChild(node, context, name, [&](KXmlNode& curve) {
            Flag(curve, child, KXmlName(KString("Enabled")), curveEnabled[static_cast<size_t>(i)], false);
            styles[static_cast<size_t>(i)].Store(curve, child);
        });
    }
    if (reading && std::none_of(curveEnabled.begin(), curveEnabled.end(), [](bool on) { return on; })) {
        curveEnabled[0] = true;
    }

    Flag(node, context, KXmlName(KString("ComparisonEnable")), comparisonEnable, false);
    if (reading && node.HasAttribute(KXmlName(KString("ShowComparison")))) {
        comparisonEnable = node.GetAttribute().GetBool() != 0;
    }
    if (comparisonEnable) {
        KXmlNode& comparison = *node.GetOrAddSubItem(KString("Comparison"));
        analyzerstore::StoreComparisonCurve(comparison, child, comparisonCurve);
        styles[kCurves].Store(comparison, child);
    }

    InChild(node, context, KString("Sonogram"), [&](KXmlNode& sonogram) {
        Flag(sonogram, child, KXmlName(KString("Enabled")), sonogramEnabled, false);
        Float(sonogram, child, "Alpha", sonogramAlpha, 1.0f);
    });

    if (context.IsStoring()) {
        if (colors != kDefaultColors) {
            KXmlNode& c = *node.GetOrAddSubItem(KString("Colors"));
            for (int32_t i = 0; i < 5; ++i) {
                KString key("Color");
                key.Append(KString::FromInteger(i));
                KVariant v;
                v.SetText(ColorToHex(colors[static_cast<size_t>(i)]));
                c.SetAttribute(KXmlName(key), v);
            }
        }
    } else if (!node.HasSubItem(KString("Colors"))) {
        colors = kDefaultColors;
    } else {
        KXmlNode& c = *node.GetOrAddSubItem(KString("Colors"));
        for (int32_t i = 0; i < 5; ++i) {
            KString key("Color");
            key.Append(KString::FromInteger(i));
            const KXmlName name(key);
            if (c.HasAttribute(name)) colors[static_cast<size_t>(i)] = ColorFromHex(c.GetAttribute().GetString());
        }
    }
    if (reading) ClampRead();
}
