// The analyzer settings store: what defaults write, legacy keys, keyword
// lookup, and the clamping of values that come from chunks and presets.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "multiband/analyzer/KSpectrumAnalyzerSettings.h"
#include "plugin/state/KStoreFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SettingsAttributeNames(KXmlNode& node) {
    std::vector<std::string> names;
    for (KXmlAttribute* a = node.Attributes().First(); a != nullptr; a = a->next)
        names.push_back(a->name.Text().ToUtf8());
    return names;
}

// Both input options unless told: "Source" is stored as it is.
constexpr uint8_t kBothInputs =
    KSpectrumAnalyzerSettings::kFirstInputOption | KSpectrumAnalyzerSettings::kThirdInputOption;

void Write(KSpectrumAnalyzerSettings& s, KXmlNode& node, uint8_t options = kBothInputs) {
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    s.Store(node, writing, options);
}

void Read(KSpectrumAnalyzerSettings& s, KXmlNode& node, uint8_t options = kBothInputs) {
    KStoreContext reading;
    s.Store(node, reading, options);
}

void SetInt(KXmlNode& node, const char* key, int64_t value) {
    KVariant v;
    v.SetInt64(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

void SpectrumAnalyzerSettingsSetText(KXmlNode& node, const char* key, const char* text) {
    KVariant v;
    v.SetText(KString::FromLatin1(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

bool HasChild(KXmlNode& node, const char* name) { return node.HasSubItem(KString::FromLatin1(name)); }

}  // namespace

TEST(AnalyzerSettingsTest, StoreDefaultsWriteOnlyTheAlwaysKeys) {
    // Whatever inputs its owner feeds: without an extra input "Source" is 0
    // only after it was written.
    for (const uint8_t options : {uint8_t{0xD9}, kBothInputs, KSpectrumAnalyzerSettings::kFirstInputOption,
                                  KSpectrumAnalyzerSettings::kThirdInputOption}) {
        KSpectrumAnalyzerSettings s;
        s.smoothness = 0.01;
        s.rainbowEnabled = false;
        s.source = 3;
        KXmlNode node(KString("Analyzer"));
        Write(s, node, options);
        EXPECT_EQ(SettingsAttributeNames(node), (std::vector<std::string>{"WindowType", "AxisColor", "GridColor"}))
            << int{options};
        EXPECT_FALSE(HasChild(node, "Colors"));
    }
}

TEST(AnalyzerSettingsTest, FreshAnalyzerAlsoWritesItsOwnInitialValues) {
    KSpectrumAnalyzerSettings s;
    KXmlNode node(KString("Analyzer"));
    Write(s, node);
    const auto names = SettingsAttributeNames(node);
    for (const char* key : {"Smoothness", "RainbowEnabled", "WindowType", "AxisColor", "GridColor"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), key), names.end()) << key;
    }
    KSpectrumAnalyzerSettings back;
    back.smoothness = 1.0;
    Read(back, node);
    EXPECT_DOUBLE_EQ(back.smoothness, 0.05);
    EXPECT_TRUE(back.rainbowEnabled);
}

TEST(AnalyzerSettingsTest, LegacyFFTSize) {
    struct Case {
        int64_t pow;  // -1: absent
        int64_t size;
        int32_t expected;
    };
    // 3 gives 1, which the analysis cannot use: it reads as the smallest size.
    const Case cases[] = {{-1, -1, 12}, {-1, 1024, 10}, {-1, 4095, 11}, {11, 4096, 12}, {-1, 3, 8}};
    for (const Case& c : cases) {
        KXmlNode node(KString("Analyzer"));
        if (c.pow >= 0) SetInt(node, "FFTSizePow", c.pow);
        if (c.size >= 0) SetInt(node, "FFTSize", c.size);
        KSpectrumAnalyzerSettings s;
        Read(s, node);
        EXPECT_EQ(s.fftSizePow, c.expected) << c.pow << " " << c.size;
    }
    EXPECT_EQ(KSpectrumAnalyzerSettings::FloorLog2(3), 1);
    EXPECT_EQ(KSpectrumAnalyzerSettings::FloorLog2(4096), 12);
    EXPECT_EQ(KSpectrumAnalyzerSettings::FloorLog2(1), 0);
}

TEST(AnalyzerSettingsTest, KeywordsAreFoundWithoutRegardToCase) {
    struct Case {
        const char* text;
        int32_t index;
    };
    for (const Case& c : {Case{"lEfT AnD RiGhT", 3}, Case{"Right", 1}, Case{"Stereo", 2}, Case{"", 2}}) {
        KXmlNode node(KString("Analyzer"));
        SpectrumAnalyzerSettingsSetText(node, "AnalyzerChannelMode", c.text);
        SpectrumAnalyzerSettingsSetText(node, "WindowType", "bLACKMAN");
        KSpectrumAnalyzerSettings s;
        Read(s, node);
        EXPECT_EQ(s.channelMode, c.index) << c.text;
        EXPECT_EQ(s.windowType, 3);
    }
}

TEST(AnalyzerSettingsTest, HostileValuesAreClamped) {
    KXmlNode node(KString("Analyzer"));
    SetInt(node, "Source", 77);
    SetInt(node, "FFTSizePow", 62);
    SetInt(node, "OverlapPow", -5);
    SpectrumAnalyzerSettingsSetText(node, "TimeResolution", "9");
    SpectrumAnalyzerSettingsSetText(node, "AverageLength", "-3");
    SetInt(node, "ViewType", 1000);
    KSpectrumAnalyzerSettings s;
    Read(s, node);
    EXPECT_EQ(s.source, 3);
    EXPECT_EQ(s.fftSizePow, KSpectrumAnalyzerSettings::kMaxFFTSizePow);
    EXPECT_EQ(s.overlapPow, 0);
    EXPECT_DOUBLE_EQ(s.timeResolution, 1.0);
    EXPECT_DOUBLE_EQ(s.averageLength, 0.0);
    EXPECT_EQ(s.viewType, 2);
    SetInt(node, "Source", -1);
    SetInt(node, "FFTSize", int64_t{1} << 40);
    Read(s, node);
    EXPECT_EQ(s.source, 3);
    EXPECT_EQ(s.fftSizePow, KSpectrumAnalyzerSettings::kMaxFFTSizePow);
}

TEST(AnalyzerSettingsTest, CurvesComparisonAndColors) {
    KXmlNode node(KString("Analyzer"));
    SetInt(node, "ShowComparison", 1);
    KSpectrumAnalyzerSettings s;
    s.curveEnabled = {false, true, false, false};
    s.colors[2] = 0xFF102030u;
    Read(s, node);
    EXPECT_TRUE(s.curveEnabled[0]);  // none enabled: the first comes on
    EXPECT_FALSE(s.curveEnabled[1]);
    EXPECT_TRUE(s.comparisonEnable);
    EXPECT_EQ(s.colors, KSpectrumAnalyzerSettings::kDefaultColors);
    s.colors[4] = 0xFF010203u;
    s.sonogramEnabled = true;
    KXmlNode written(KString("Analyzer"));
    Write(s, written);
    EXPECT_TRUE(HasChild(written, "Colors"));
    EXPECT_TRUE(HasChild(written, "Sonogram"));
    KSpectrumAnalyzerSettings back;
    Read(back, written);
    EXPECT_EQ(back.colors[4], 0xFF010203u);
    EXPECT_TRUE(back.sonogramEnabled);
}

TEST(AnalyzerSettingsTest, SourceIsZeroWithoutExtraInputs) {
    KSpectrumAnalyzerSettings s;
    s.source = 3;
    const uint8_t neither = 0xD9;  // a fresh analyzer's options
    KXmlNode node(KString("Analyzer"));
    Write(s, node, neither);
    EXPECT_EQ(s.source, 0);
    SetInt(node, "Source", 4);
    Read(s, node, neither);
    EXPECT_EQ(s.source, 0);
    // Either input option keeps it.
    for (uint8_t one : {KSpectrumAnalyzerSettings::kFirstInputOption, KSpectrumAnalyzerSettings::kThirdInputOption}) {
        Read(s, node, static_cast<uint8_t>(neither | one));
        EXPECT_EQ(s.source, 4) << int{one};
    }
}

namespace {

void SetDouble(KXmlNode& node, const char* key, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

TEST(SpectrumAnalyzerStyles, ChangedStylesZoomAndComparisonTravelThroughTheStore) {
    KSpectrumAnalyzerSettings s;
    s.styles[2].fill = 0.5f;
    s.styles[2].lineWidth = 3;
    s.styles[2].peaks = true;
    s.styles[2].color1 = 0x80112233u;
    s.styles[4].showColorValuesFill = true;
    s.zoom = KGraphZoom{0.25, 0.75, 0.1, 0.9, true, false};
    s.comparisonEnable = true;
    for (size_t i = 0; i < s.comparisonCurve.size(); ++i) s.comparisonCurve[i] = 0.001f * static_cast<float>(i);
    KXmlNode node(KString("Analyzer"));
    Write(s, node);
    EXPECT_EQ(SettingsAttributeNames(*node.GetOrAddSubItem(KString("AP2"))),
              (std::vector<std::string>{"Fill", "LineWidth", "Peaks", "Color1"}));
    KSpectrumAnalyzerSettings back;
    Read(back, node);
    EXPECT_TRUE(back.styles == s.styles);
    EXPECT_TRUE(back.zoom == s.zoom);
    EXPECT_EQ(back.comparisonCurve, s.comparisonCurve);
}

TEST(SpectrumAnalyzerStyles, DefaultsWriteNoStyleZoomOrComparison) {
    KSpectrumAnalyzerSettings s;
    s.comparisonCurve[10] = 1.0f;  // not written while the comparison is off
    KXmlNode node(KString("Analyzer"));
    Write(s, node);
    for (const char* child : {"AP1", "AP2", "AP3", "Zoom", "Comparison"})
        EXPECT_FALSE(node.HasSubItem(KString::FromLatin1(child))) << child;
    // The first curve is on and draws peaks and colour values: all three are set, so written.
    EXPECT_EQ(SettingsAttributeNames(*node.GetOrAddSubItem(KString("AP0"))),
              (std::vector<std::string>{"Enabled", "Peaks", "ShowColorValues"}));
    // Read back, the default style keeps its colours and its peak flag.
    KSpectrumAnalyzerSettings back;
    back.styles[0].color0 = 0;
    Read(back, node);
    EXPECT_TRUE(back.styles == KSpectrumAnalyzerSettings::kDefaultStyles());
}

TEST(SpectrumAnalyzerStyles, ReadZoomIsKeptInsideTheUnitRange) {
    struct Case {
        double minX, maxX, wantMin, wantMax;
    };
    const Case cases[] = {{0.2, 0.6, 0.2, 0.6},
                          {2.0, 5.0, 0.9999999999, 1.0},
                          {0.5, 0.1, 0.5, 0.5 + 1e-10},
                          {std::nan(""), std::nan(""), 0.0, 1e-10},
                          {-3.0, 7.0, 0.0, 1.0}};
    for (const Case& c : cases) {
        KXmlNode node(KString("Analyzer"));
        KXmlNode& zoom = *node.GetOrAddSubItem(KString("Zoom"));
        SetDouble(zoom, "MinX", c.minX);
        SetDouble(zoom, "MaxX", c.maxX);
        KSpectrumAnalyzerSettings s;
        Read(s, node);
        EXPECT_DOUBLE_EQ(s.zoom.minX, c.wantMin) << c.minX;
        EXPECT_DOUBLE_EQ(s.zoom.maxX, c.wantMax) << c.maxX;
        EXPECT_DOUBLE_EQ(s.zoom.maxY, 1.0);
    }
}

TEST(SpectrumAnalyzerStyles, StoredComparisonOfAnotherLengthIsResampled) {
    struct Case {
        int32_t floats;
        bool showComparisonOnly;  // the older key enables it
    };
    for (const Case c : {Case{512, false}, Case{2048, true}, Case{1, false}}) {
        KXmlNode node(KString("Analyzer"));
        SetInt(node, c.showComparisonOnly ? "ShowComparison" : "ComparisonEnable", 1);
        std::vector<float> ramp(static_cast<size_t>(c.floats));
        for (int32_t i = 0; i < c.floats; ++i)
            ramp[static_cast<size_t>(i)] = static_cast<float>(i) / std::max(c.floats - 1, 1);
        node.GetOrAddSubItem(KString("Comparison"))->SetValueData(ramp.data(), 4 * c.floats, false);
        KSpectrumAnalyzerSettings s;
        Read(s, node);
        EXPECT_TRUE(s.comparisonEnable);
        if (c.floats == 1) continue;  // a single value is kept at point 0
        EXPECT_NEAR(s.comparisonCurve[0], 0.0f, 1e-6f) << c.floats;
        EXPECT_NEAR(s.comparisonCurve[1023], 1.0f, 1e-6f) << c.floats;
        EXPECT_NEAR(s.comparisonCurve[511], 511.0f / 1023.0f, 2e-3f) << c.floats;
    }
}

// Fewer than 4 bytes hold no value: the curve shown stays as it was.
TEST(SpectrumAnalyzerStyles, AComparisonShorterThanOneValueLeavesTheCurve) {
    for (int32_t bytes : {0, 1, 2, 3}) {
        KXmlNode node(KString("Analyzer"));
        SetInt(node, "ComparisonEnable", 1);
        const uint8_t stored[3] = {0x12, 0x34, 0x56};
        KXmlNode* comparison = node.GetOrAddSubItem(KString("Comparison"));
        if (bytes > 0) comparison->SetValueData(stored, bytes, false);
        KSpectrumAnalyzerSettings s;
        s.comparisonCurve.fill(0.25f);
        Read(s, node);
        EXPECT_TRUE(s.comparisonEnable);
        for (float v : s.comparisonCurve) ASSERT_EQ(v, 0.25f) << bytes;
    }
}

TEST(SpectrumAnalyzerStyles, DamagedComparisonValuesReadAsZero) {
    KXmlNode node(KString("Analyzer"));
    SetInt(node, "ComparisonEnable", 1);
    std::vector<float> curve(1024, 0.5f);
    curve[3] = std::nanf("");
    curve[4] = INFINITY;
    node.GetOrAddSubItem(KString("Comparison"))->SetValueData(curve.data(), 4 * 1024, false);
    KSpectrumAnalyzerSettings s;
    Read(s, node);
    EXPECT_EQ(s.comparisonCurve[3], 0.0f);
    EXPECT_EQ(s.comparisonCurve[4], 0.0f);
    EXPECT_EQ(s.comparisonCurve[5], 0.5f);
    // Stretched from 512 values: every point is a number.
    std::vector<float> half(512, 0.5f);
    half[100] = -INFINITY;
    half[101] = std::nanf("");
    node.GetOrAddSubItem(KString("Comparison"))->SetValueData(half.data(), 4 * 512, false);
    Read(s, node);
    for (float v : s.comparisonCurve) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace

TEST(AnalyzerSettingsTest, WindowTypeWordsGiveTheirTypeCodes) {
    EXPECT_EQ(KSpectrumAnalyzerSettings::WindowTypeIndex(KString("Kaiser")), 8);
    EXPECT_EQ(KSpectrumAnalyzerSettings::WindowTypeIndex(KString("hann")), 2);
    EXPECT_EQ(KSpectrumAnalyzerSettings::WindowTypeIndex(KString("")), -1);
}
