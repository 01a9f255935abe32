// The multiband base with pass-through bands: default crossover points,
// evenly spread points, the crossover-point texts, MIDI masks per instance,
// level thresholds, the linear-phase latencies, band latency compensation,
// latency in series and in parallel, the gain-signal minimum, the state store
// with its older keys, and a failing block that leaves the dry input.
#include "multiband/KAudioPluginMB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "support/ModuleBlockBuffers.h"
#include "support/PassThroughPlugin.h"
#include "support/QuietSections.h"
#include "support/TestBlockModulation.h"
#include "support/TestHostAdapter.h"

using testsupport::PassThroughPlugin;

namespace {

class TestMB : public KAudioPluginMB {
public:
    explicit TestMB(int32_t bands, uint8_t options = kDefineDryWet | kDefineInputGain | kDefineOutputGain)
        : KAudioPluginMB(Construction()) {
        ParameterOptions() = options;
        for (int32_t b = 0; b < bands; ++b) AddBand(std::make_unique<PassThroughPlugin>());
    }
    PassThroughPlugin& Band(int32_t b) { return static_cast<PassThroughPlugin&>(BandPlugin(b)); }

private:
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("TestMB");
        c.category = KString("Tools");
        return c;
    }
};

void Prepare(KAudioPlugin& p, double rate = 48000.0) {
    p.Initialize();
    p.SetHostChannelCount(2);
    p.SetHostSampleRate(rate);
    p.Setup();
}

void SetType(KAudioPluginMB& mb, int32_t type) {
    mb.CrossoverType().Value().Set(type);
    mb.ReInitializeCrossover(false);
}

double Hz(KAudioPluginMB& mb, int32_t j) { return std::pow(10.0, mb.CrossoverPoint(j).DoubleValue().Get()); }

KStoreContext Writing() { return KStoreContext{1u}; }
KStoreContext Reading() { return KStoreContext{0u}; }

bool HasKey(KXmlNode& node, const char* key) { return node.HasAttribute(KXmlName(KString::FromLatin1(key))); }

void SetText(KXmlNode& node, const char* key, const char* text) {
    KVariant v;
    v.SetText(KString::FromLatin1(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}
void SetInt(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

TEST(KAudioPluginMB, DefaultCrossoverPointsFollowTheBandCount) {
    const std::vector<std::vector<double>> expected = {
        {1000}, {200, 2000}, {200, 1000, 5000}, {100, 500, 2000, 8000}, {100, 300, 1000, 3000, 8000}};
    TestMB mb(6);
    Prepare(mb);
    EXPECT_EQ(mb.GetActiveBandCount(), 3);
    for (int32_t n = 2; n <= 6; ++n) {
        mb.SetBandCount(n);
        EXPECT_EQ(mb.GetActiveBandCount(), n);
        for (int32_t j = 0; j < n - 1; ++j) EXPECT_NEAR(Hz(mb, j), expected[n - 2][j], 1e-9) << n << " " << j;
    }
}

TEST(KAudioPluginMB, AllBandsSpreadThePointsEvenly) {
    TestMB mb(4, KAudioPluginMB::kAllBands | KAudioPluginMB::kDefineDryWet);
    Prepare(mb);
    EXPECT_EQ(mb.GetActiveBandCount(), 4);
    for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(Hz(mb, j), 20.0 * std::pow(10.0, 3.0 * (j + 1) / 4.0), 1e-9);
}

TEST(KAudioPluginMB, DefinesThePerBandParametersForEveryBandPlugin) {
    TestMB mb(6);
    Prepare(mb);
    EXPECT_EQ(mb.BandGain(5).GetIdentifier().ToUtf8(), "Gain5");
    EXPECT_EQ(mb.BandGain(2).GetNameText().ToUtf8(), "Band gain 3");
    EXPECT_EQ(mb.BandPan(0).GetIdentifier().ToUtf8(), "Pan0");
    EXPECT_EQ(mb.BandBypass(5).GetIdentifier().ToUtf8(), "Bypass5");
    ASSERT_EQ(mb.GetCrossoverPointCount(), 5);
    EXPECT_EQ(mb.CrossoverPoint(0).GetIdentifier().ToUtf8(), "Limit0");
    EXPECT_EQ(mb.CrossoverPoint(4).GetNameText().ToUtf8(), "Band limit 5");
    EXPECT_EQ(mb.DryWet().GetNameText().ToUtf8(), "Dry/Wet");
    EXPECT_TRUE(mb.CrossoverType().GetIdentifier().IsEmpty());
    EXPECT_EQ(mb.CrossoverSlope().Value().Get(), 3);
}

TEST(KAudioPluginMB, CrossoverPointTextsAreHertz) {
    KParameterCrossoverFrequency p;
    EXPECT_DOUBLE_EQ(p.DoubleValue().Get(), 2.6434526764861874);
    auto valueOf = [&](const char* text) {
        return p.DoubleValue().NormalizedToValue(p.ParseText(KString::FromLatin1(text)));
    };
    EXPECT_NEAR(valueOf("2 kHz"), 3.3010299956639813, 1e-12);
    EXPECT_NEAR(valueOf("1.5 kHz"), 3.1760912590556813, 1e-12);
    EXPECT_DOUBLE_EQ(p.ParseText(KString("0")), 0.0);
    EXPECT_DOUBLE_EQ(p.ParseText(KString("")), 0.0);
    EXPECT_DOUBLE_EQ(p.ParseText(KString("-5")), 0.0);
    EXPECT_DOUBLE_EQ(p.ParseText(KString("30000")), 1.0);
    EXPECT_TRUE(p.Value().SetFromPeriod(0.001));
    EXPECT_NEAR(p.DoubleValue().Get(), 3.0, 1e-12);
    EXPECT_FALSE(p.Value().SetFromPeriod(0.0));
    EXPECT_EQ(p.GetText().ToUtf8(), "1000 Hz");
}

TEST(KAudioPluginMB, PointsShowTheLevelInLevelMode) {
    TestMB mb(3);
    Prepare(mb);
    SetType(mb, KAudioPluginMB::kLevel);
    // The middle of the range reads as the level display's text of 0.5.
    KValueAmplitude level(1.0, 0.0, 1.0);
    EXPECT_EQ(mb.CrossoverPoint(0).FormatValue(0.5).ToUtf8(), level.FormatValue(0.5).ToUtf8());
    SetType(mb, KAudioPluginMB::kAnalog);
    EXPECT_EQ(mb.CrossoverPoint(0).FormatValue(1.0).ToUtf8(), "20.0 kHz");
}

TEST(KAudioPluginMB, MidiMasksBelongToTheInstance) {
    TestMB six(6);
    Prepare(six);
    TestMB four(4);
    Prepare(four);
    six.SetBandCount(3);
    six.ReInitializeCrossover(true);
    four.SetBandCount(3);
    four.ReInitializeCrossover(true);
    for (int32_t b = 0; b < 3; ++b) {
        EXPECT_EQ(six.GetBandMIDIMask(b), 0xFFFFFFC0u | (1u << b));
        EXPECT_EQ(four.GetBandMIDIMask(b), 0xFFFFFFF0u | (1u << b));
    }
    six.SetBandCount(1);
    six.ReInitializeCrossover(true);
    EXPECT_EQ(six.GetBandMIDIMask(0), 0xFFFFFFFFu);
}

TEST(KAudioPluginMB, LevelThresholdsComeFromThePointPositions) {
    TestMB mb(4);
    Prepare(mb);
    mb.SetBandCount(4);
    // Positions 0, 0.5 and 1 of three decades from 20 Hz.
    const double positions[] = {0.0, 0.5, 1.0};
    const double decibels[] = {-80.0, -12.0412, 0.0};
    for (int32_t j = 0; j < 3; ++j) mb.CrossoverPoint(j).SetPoint((positions[j] + 0.4336766652213271) * 3.0);
    SetType(mb, KAudioPluginMB::kLevel);
    const double s = mb.Level().GetSlope();
    for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(mb.Level().Lower(j) + 6.0 / s, decibels[j], 1e-3) << j;
    EXPECT_NEAR(s, 10.0 * 0.125 + 0.1, 1e-12);
}

TEST(KAudioPluginMB, LinearPhaseModesReportTheirLatency) {
    struct Case {
        int32_t type;
        int32_t slope;
        int32_t latency;
    };
    const Case cases[] = {{KAudioPluginMB::kLinearPhase, 3, 3072}, {KAudioPluginMB::kHybrid, 3, 3072},
                          {KAudioPluginMB::kAnalogLP, 2, 3072},    {KAudioPluginMB::kAnalogLP, 3, 3072},
                          {KAudioPluginMB::kAnalogLP, 6, 6144},    {KAudioPluginMB::kAnalogLP, 7, 12288},
                          {KAudioPluginMB::kAnalogLP, 1, 0},       {KAudioPluginMB::kAnalog, 7, 0}};
    for (const Case& k : cases) {
        TestMB mb(3);
        Prepare(mb);
        mb.CrossoverSlope().Value().Set(k.slope);
        SetType(mb, k.type);
        EXPECT_EQ(mb.GetLatency(), k.latency) << k.type << " " << k.slope;
    }
}

TEST(KAudioPluginMB, ReservedTypesActAsSerial) {
    TestMB mb(3);
    Prepare(mb);
    for (int32_t type : {11, 12, 13}) {
        SetType(mb, type);
        EXPECT_EQ(mb.GetActiveMode(), KAudioPluginMB::kSerial);
    }
}

TEST(KAudioPluginMB, BandLatenciesAddInSeriesAndTakeTheLargestInParallel) {
    TestMB mb(3);
    Prepare(mb);
    for (int32_t b = 0; b < 3; ++b) mb.Band(b).latency = 10 * (b + 1);
    SetType(mb, KAudioPluginMB::kSerial);
    EXPECT_EQ(mb.GetLatency(), 60);
    SetType(mb, KAudioPluginMB::kParallel);
    EXPECT_EQ(mb.GetLatency(), 30);
    mb.Band(1).tail = -1;
    EXPECT_EQ(mb.GetTailSize(), -1);
}

TEST(KAudioPluginMB, CompensationAlignsTheBandsAndDelaysTheirDrySignal) {
    struct Case {
        std::vector<int32_t> latency;
        std::vector<int32_t> alignment;  // empty: no alignment lines
        std::vector<int32_t> dry;        // empty: no dry lines
    };
    const Case cases[] = {
        {{0, 64}, {64, 0}, {0, 64}}, {{128, 128}, {}, {128, 128}}, {{0, 0}, {}, {}}, {{32}, {}, {32}}};
    for (const Case& k : cases) {
        const auto bands = static_cast<int32_t>(k.latency.size());
        TestMB mb(std::max(bands, 2));
        mb.FurtherOptions() |= KAudioPluginMB::kBandLatencyCompensation;
        Prepare(mb);
        mb.SetBandCount(bands);
        for (int32_t b = 0; b < bands; ++b) mb.Band(b).latency = k.latency[static_cast<std::size_t>(b)];
        mb.InitMultiBandLatencyCompensation();
        ASSERT_EQ(mb.AlignmentDelays().BandCount(), static_cast<int32_t>(k.alignment.size()));
        for (std::size_t b = 0; b < k.alignment.size(); ++b)
            EXPECT_EQ(mb.AlignmentDelays().Line(static_cast<int32_t>(b), 0).requested, k.alignment[b]);
        ASSERT_EQ(mb.DryDelays().BandCount(), static_cast<int32_t>(k.dry.size()));
        for (std::size_t b = 0; b < k.dry.size(); ++b)
            EXPECT_EQ(mb.DryDelays().Line(static_cast<int32_t>(b), 0).requested, k.dry[b]);
    }
    // Without the option nothing is made.
    TestMB off(2);
    Prepare(off);
    off.SetBandCount(2);
    off.Band(1).latency = 64;
    off.InitMultiBandLatencyCompensation();
    EXPECT_TRUE(off.AlignmentDelays().Empty());
    EXPECT_TRUE(off.DryDelays().Empty());
}

TEST(KAudioPluginMB, CombinedGainSignalIsTheLowestBand) {
    TestMB mb(2);
    mb.Options().publishGainSignals = true;
    Prepare(mb);
    mb.SetBandCount(2);
    ASSERT_GE(mb.GainSignalOutputs().Channels(), 1);
    std::vector<float> a(16, 0.5f), b(16, 0.8f);
    const float* first[2] = {a.data(), a.data()};
    const float* second[2] = {b.data(), b.data()};
    mb.PublishGainSignal(mb.BandPlugin(0), first, 16, 2);
    mb.PublishGainSignal(mb.BandPlugin(1), second, 16, 2);
    EXPECT_FLOAT_EQ(mb.GainSignalOutputs().Data(0)[7], 0.5f);
    // A muted band 0 starts the combination from 1.
    mb.BandMute(0).Set(true);
    mb.PublishGainSignal(mb.BandPlugin(0), first, 16, 2);
    mb.PublishGainSignal(mb.BandPlugin(1), second, 16, 2);
    EXPECT_FLOAT_EQ(mb.GainSignalOutputs().Data(0)[7], 0.8f);
}

TEST(KAudioPluginMB, OneActiveBandWritesNoBandCountAndOneBandChild) {
    TestMB mb(3);
    Prepare(mb);
    mb.SetBandCount(1);
    KXmlNode node;
    mb.Store(node, Writing());
    EXPECT_FALSE(HasKey(node, "BandCount"));
    EXPECT_FALSE(HasKey(node, "Limit0"));
    EXPECT_TRUE(node.HasSubItem(KString("band0")));
    EXPECT_FALSE(node.HasSubItem(KString("band1")));
    EXPECT_TRUE(HasKey(node, "CrossoverType"));
    EXPECT_TRUE(HasKey(node, "CrossoverMode"));
}

TEST(KAudioPluginMB, StateRoundTrips) {
    TestMB mb(6);
    Prepare(mb);
    mb.SetBandCount(4);
    mb.CrossoverPoint(1).SetPoint(std::log10(1234.0));
    testsupport::SetParameterValue(mb.BandGain(2), -6.5);
    mb.BandMute(3).Set(true);
    mb.CrossoverType().Value().Set(KAudioPluginMB::kHybrid);
    mb.CrossoverSlope().Value().Set(6);
    mb.Link() = true;
    mb.DryWet100() = 1;
    KXmlNode node;
    mb.Store(node, Writing());

    TestMB back(6);
    Prepare(back);
    back.Store(node, Reading());
    EXPECT_EQ(back.GetActiveBandCount(), 4);
    EXPECT_NEAR(Hz(back, 1), 1234.0, 1e-9);
    EXPECT_DOUBLE_EQ(back.BandGain(2).DoubleValue().Get(), -6.5);
    EXPECT_TRUE(back.BandMute(3).Get());
    EXPECT_EQ(back.CrossoverType().Value().Get(), KAudioPluginMB::kHybrid);
    EXPECT_EQ(back.CrossoverSlope().Value().Get(), 6);
    EXPECT_TRUE(back.Link());
    EXPECT_EQ(back.DryWet100(), 1);
    // The read asks for a rebuild, which the next block serves first.
    EXPECT_TRUE(back.IsRebuildRequested());
}

TEST(KAudioPluginMB, ReadsOlderAndBrokenKeys) {
    struct Case {
        std::vector<std::pair<const char*, int32_t>> flags;
        const char* type;  // nullptr: no "CrossoverType"
        int32_t expected;
    };
    const Case cases[] = {
        {{}, "Disabled", KAudioPluginMB::kParallel},
        {{}, "no such type", KAudioPluginMB::kAnalog},
        {{{"CrossoverDisabled", 1}, {"LinearPhaseCrossover", 1}}, nullptr, KAudioPluginMB::kParallel},
        {{{"LinearPhaseCrossover", 1}, {"LinearPhaseCrossoverFixedQ", 1}}, nullptr, KAudioPluginMB::kHybrid},
        {{{"LinearPhaseCrossover", 1}}, nullptr, KAudioPluginMB::kLinearPhase},
        {{{"CrossoverLevel", 1}}, nullptr, KAudioPluginMB::kLevel}};
    for (const Case& k : cases) {
        TestMB mb(3);
        Prepare(mb);
        KXmlNode node;
        for (const auto& [key, value] : k.flags) SetInt(node, key, value);
        if (k.type != nullptr) SetText(node, "CrossoverType", k.type);
        SetText(node, "CrossoverMode", "steep");
        mb.Store(node, Reading());
        EXPECT_EQ(mb.CrossoverType().Value().Get(), k.expected) << (k.type != nullptr ? k.type : "flags");
        EXPECT_EQ(mb.CrossoverSlope().Value().Get(), 3);
        if (k.type != nullptr && std::string(k.type) == "Disabled") {
            KString text;
            node.GetAttributeText(text, KXmlName(KString("CrossoverType")), KString());
            EXPECT_EQ(text.ToUtf8(), "Parallel");
        }
    }
}

TEST(KAudioPluginMB, StoredBandCountIsLimitedAndRebuildsTheCrossover) {
    struct Case {
        int32_t stored;
        int32_t expected;
    };
    for (const Case& k : {Case{9, 6}, Case{0, 1}, Case{-3, 1}, Case{5, 5}}) {
        TestMB mb(6);
        Prepare(mb);
        mb.SetBandCount(2);
        mb.ReInitializeCrossover(true);
        KXmlNode node;
        SetInt(node, "BandCount", k.stored);
        node.GetOrAddSubItem(KString("band0"));
        mb.Store(node, Reading());
        EXPECT_EQ(mb.GetActiveBandCount(), k.expected) << k.stored;
        // The next block designs the crossover for the loaded count before it
        // splits: all bands of the sum come back.
        testsupport::ModuleBlockBuffers buffers(2, 2, 256);
        buffers.Fill(0, [](int32_t t) { return t == 0 ? 1.0f : 0.0f; });
        mb.ProcessBasicPlugin(buffers.Inputs(), buffers.Outputs(), 256);
        EXPECT_EQ(mb.Crossover().GetBandCount(),
                  std::max(k.expected, 1) >= 2 ? k.expected : mb.Crossover().GetBandCount());
        double energy = 0.0;
        for (int32_t t = 0; t < 256; ++t) energy += buffers.Out(0, t) * buffers.Out(0, t);
        EXPECT_GT(energy, 0.5) << k.stored;
    }
}

// The multiband analyzer's input options: the input always, the side chain
// with its bus; an editor gets the right level labels, not the left.
TEST(KAudioPluginMB, TheAnalyzerFeedsTheInputAndTheSideChainWithItsBus) {
    TestMB mb(3);
    Prepare(mb);
    const uint8_t options = mb.Analyzer().Options();
    const bool sideChain = mb.GetInputBusCount() == 2;
    EXPECT_EQ(options, sideChain ? 0xEF : 0xED);
    // "Source" 3 with two buses (input and output), 2 with one: through the
    // first-input table, the input and the output again.
    mb.Analyzer().SetDisplayed(true);
    EXPECT_EQ(mb.Analyzer().GetRouting().a, 0);
    EXPECT_EQ(mb.Analyzer().GetRouting().b, 1);
}

TEST(KAudioPluginMB, CrossoverAnalyzerSettingsAreReadWithinTheirTables) {
    TestMB mb(3);
    Prepare(mb);
    KXmlNode node;
    KXmlNode* analyzer = node.GetOrAddSubItem(KString("CrossoverAnalyzer2"));
    SetInt(*analyzer, "Source", 9);
    SetInt(*analyzer, "FFTSizePow", 40);
    mb.Store(node, Reading());
    const KSpectrumAnalyzerSettings& s = mb.Analyzer().Settings();
    EXPECT_GE(s.source, 0);
    EXPECT_LT(s.source, KSpectrumAnalyzerSettings::kSourceCount);
    EXPECT_LE(s.fftSizePow, KSpectrumAnalyzerSettings::kMaxFFTSizePow);
    // Without the child the analyzer keeps what it has.
    mb.Analyzer().Settings().alpha = 0.6f;
    KXmlNode bare;
    mb.Store(bare, Reading());
    EXPECT_FLOAT_EQ(mb.Analyzer().Settings().alpha, 0.6f);
}

TEST(KAudioPluginMB, ReadWithoutBandChildrenIsOneBandFromTheOwnElement) {
    TestMB mb(3);
    Prepare(mb);
    KXmlNode node;
    SetInt(node, "BandCount", 3);
    mb.Store(node, Reading());
    EXPECT_EQ(mb.GetActiveBandCount(), 1);
}

// One block of a constant 1 on both main channels; the left output's last sample.
float Block(KAudioPluginMB& mb) {
    testsupport::ModuleBlockBuffers b(2, 2, 64);
    b.Constant(0, 1.0f);
    b.Constant(1, 1.0f);
    mb.ProcessBasicPlugin(b.Inputs(), b.Outputs(), 64);
    return b.Out(0, 63);
}

TEST(KAudioPluginMB, ParallelAndSerialBandsTakeTheirGains) {
    struct Case {
        int32_t type;
        bool muteBand1;
        bool bypassBand2;
        double expected;  // band gains 0.5, 0.25 and 2 (linear), input gain 2
    };
    const Case cases[] = {{KAudioPluginMB::kParallel, false, false, 2.0 * (0.5 + 0.25 + 2.0)},
                          {KAudioPluginMB::kParallel, true, false, 2.0 * (0.5 + 2.0)},
                          {KAudioPluginMB::kParallel, false, true, 2.0 * (0.5 + 0.25 + 2.0)},
                          {KAudioPluginMB::kSerial, false, false, 2.0 * 0.5 * 0.25 * 2.0},
                          // Mute does nothing in series.
                          {KAudioPluginMB::kSerial, true, false, 2.0 * 0.5 * 0.25 * 2.0}};
    const double decibels[] = {20.0 * std::log10(0.5), 20.0 * std::log10(0.25), 20.0 * std::log10(2.0)};
    for (const Case& k : cases) {
        TestMB mb(3);
        Prepare(mb);
        SetType(mb, k.type);
        testsupport::SetParameterValue(mb.InputGain(), 20.0 * std::log10(2.0));
        mb.InputGain().SyncProcessingValue();
        for (int32_t b = 0; b < 3; ++b) {
            testsupport::SetParameterValue(mb.BandGain(b), decibels[b]);
            mb.BandGain(b).SyncProcessingValue();
        }
        mb.BandMute(1).Set(k.muteBand1);
        mb.BandBypass(2).Set(k.bypassBand2);
        EXPECT_NEAR(Block(mb), k.expected, 1e-5) << k.type << " " << k.muteBand1 << " " << k.bypassBand2;
    }
}

TEST(KAudioPluginMB, DryWetOverridesAndTheMix) {
    struct Case {
        double wet;
        uint8_t force0, force100;
        double expected;  // the dry/wet mix of a band gain of 0.5, folded into the split gain
    };
    const Case cases[] = {{1.0, 0, 0, 0.5}, {0.0, 0, 0, 1.0}, {0.5, 0, 0, 0.75}, {0.5, 0, 1, 0.5}, {1.0, 1, 0, 1.0}};
    for (const Case& k : cases) {
        TestMB mb(1);
        Prepare(mb);
        testsupport::SetParameterValue(mb.BandGain(0), 20.0 * std::log10(0.5));
        mb.BandGain(0).SyncProcessingValue();
        testsupport::SetParameterValue(mb.DryWet(), k.wet);
        mb.DryWet().SyncProcessingValue();
        mb.DryWet0() = k.force0;
        mb.DryWet100() = k.force100;
        EXPECT_NEAR(Block(mb), k.expected, 1e-6) << k.wet << " " << int{k.force0} << " " << int{k.force100};
    }
}

TEST(KAudioPluginMB, FailedBlockLeavesTheDryInput) {
    TestMB mb(2);
    Prepare(mb);
    std::vector<float> out(64, 0.75f);
    float* outputs[2] = {out.data(), nullptr};
    // No input at all: the block cannot run and writes what it had, silence.
    mb.ProcessBasicPlugin(nullptr, outputs, 64);
    for (float x : out) ASSERT_EQ(x, 0.0f);
}

// The host table in automation order: the multiband rows before the bands'
// rows, and the plug-in's standard closing rows (its bypass among them) after
// them; each band's rows joined as "Band n - name".
TEST(KAudioPluginMB, HostRowsComeInAutomationOrder) {
    TestMB mb(3);
    mb.Options().bypassInHostTable = true;
    mb.Initialize();
    std::vector<std::string> names;
    for (int32_t row = 0; row < mb.GetHostRowCount(); ++row)
        names.push_back(mb.GetHostParameterName(row, true).ToUtf8());
    auto at = [&](const std::string& name) {
        return static_cast<int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Dry/Wet");
    EXPECT_EQ(at("Crossover type"), 3);
    EXPECT_EQ(at("Crossover spectral resolution"), 11);
    const int32_t bandRow = at("Band 3 - Bypass");
    ASSERT_LT(bandRow, static_cast<int32_t>(names.size()));
    EXPECT_LT(at("Band bypass 3"), bandRow);
    EXPECT_GT(at("Bypass"), bandRow);
    EXPECT_LT(at("Bypass"), static_cast<int32_t>(names.size()));
    for (const std::string& name : names) EXPECT_EQ(name.find("  "), std::string::npos) << name;
}

// The base's latency update (the deferred re-check's rebuild) reaches the
// band compensation, not only the set-up.
TEST(KAudioPluginMB, ALatencyUpdateRealignsTheBands) {
    TestMB mb(2);
    mb.FurtherOptions() |= KAudioPluginMB::kBandLatencyCompensation;
    Prepare(mb);
    mb.SetBandCount(2);
    mb.Setup();
    ASSERT_TRUE(mb.AlignmentDelays().Empty());
    mb.Band(1).latency = 64;
    ASSERT_TRUE(mb.UpdateLatencyIfChanged(true, false));
    ASSERT_EQ(mb.AlignmentDelays().BandCount(), 2);
    EXPECT_EQ(mb.AlignmentDelays().Line(0, 0).requested, 64);
    EXPECT_EQ(mb.AlignmentDelays().Line(1, 0).requested, 0);
    EXPECT_EQ(mb.DryDelays().Line(1, 0).requested, 64);
}

// A band that accepts smaller blocks than the host's lowers the plug-in's.
TEST(KAudioPluginMB, TheSmallestBandBlockBoundsTheProcessingBlock) {
    TestMB mb(3);
    mb.Band(1).blockLimit = 64;
    mb.Band(2).blockLimit = 32;  // not active: three bands, but the third limits too
    mb.Initialize();
    mb.SetHostChannelCount(2);
    mb.SetHostSampleRate(48000.0);
    mb.SetRequestedBlockSize(512);
    mb.Setup();
    EXPECT_EQ(mb.GetProcessingBlockSize(), 32);
    mb.SetBandCount(2);
    mb.Setup();
    EXPECT_EQ(mb.GetProcessingBlockSize(), 64);
    mb.Band(1).blockLimit = 0;
    mb.Setup();
    EXPECT_EQ(mb.GetProcessingBlockSize(), 512);
}

// The first band that must stay awake keeps the plug-in awake and ends the
// round; bands that may sleep leave it allowed to.
TEST(KAudioPluginMB, ABandThatMustStayAwakeKeepsThePlugInAwake) {
    TestMB mb(3);
    Prepare(mb);
    mb.ResetSleepState();
    EXPECT_TRUE(mb.Frame().SleepAllowed());
    mb.Band(1).Options().sleepSetting = false;
    for (int32_t b = 0; b < 3; ++b) mb.Band(b).sleepResets = 0;
    mb.ResetSleepState();
    EXPECT_FALSE(mb.Frame().SleepAllowed());
    EXPECT_EQ(mb.Band(0).sleepResets, 1);
    EXPECT_EQ(mb.Band(1).sleepResets, 1);
    EXPECT_EQ(mb.Band(2).sleepResets, 0);
}

// The idle tail of the bands: the largest in parallel, the sum in series,
// plus the crossover latency.
TEST(KAudioPluginMB, IdleTailCombinesTheBands) {
    TestMB mb(3);
    Prepare(mb);
    for (int32_t b = 0; b < 3; ++b) mb.Band(b).sleepTail = 100 * (b + 1);
    SetType(mb, KAudioPluginMB::kParallel);
    EXPECT_EQ(mb.GetSleepTail(), 300);
    SetType(mb, KAudioPluginMB::kSerial);
    EXPECT_EQ(mb.GetSleepTail(), 600);
    SetType(mb, KAudioPluginMB::kLinearPhase);
    EXPECT_EQ(mb.GetSleepTail(), 300 + mb.GetCrossoverLatency());
}

// A channel mode that processes the left channel alone passes the right one
// through the crossover's all-pass, so it keeps the phase of the summed bands.
TEST(KAudioPluginMB, TheChannelModesPassedChannelTakesTheAllPass) {
    auto owned = std::make_unique<TestMB>(3);
    TestMB& mb = *owned;
    mb.SetChannelMode(1);  // "Left"
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(48000.0, 2, 2);
    ASSERT_EQ(mb.GetActiveMode(), KAudioPluginMB::kAnalog);
    std::vector<float> l(256, 0.0f), r(256, 0.0f), ol(256), orr(256);
    r[0] = 1.0f;
    host.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 256);
    // The all-pass of the right channel's own slot, run on a fresh plug-in.
    TestMB fresh(3);
    Prepare(fresh);
    std::vector<float> expected = r;
    fresh.ProcessBypassed(expected.data(), 256, 1);
    ASSERT_NE(expected, r);
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ(orr[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
}

// What a band publishes as its level stops at the multiband plug-in; the
// plug-in's own level goes on to its owner.
TEST(KAudioPluginMB, BandLevelsStopHere) {
    struct LevelOwner : PassThroughPlugin {
        void PublishLevelSignal(KAudioPlugin&, const float* const*, int32_t, int32_t) override { ++levels; }
        void PublishLevelSignalAndPeak(KAudioPlugin&, const float* const*, int32_t, int32_t, float) override {
            ++levels;
        }
        int32_t levels = 0;
    } owner;
    TestMB mb(2);
    // Attaching initialises the child.
    owner.AttachChild(mb, false);
    std::vector<float> level(16, 0.5f);
    const float* channels[2] = {level.data(), level.data()};
    KAudioPlugin& band = mb.BandPlugin(1);
    band.PublishLevelSignal(band, channels, 16, 2);
    band.PublishLevelSignalAndPeak(band, channels, 16, 2, 0.5f);
    EXPECT_EQ(owner.levels, 0);
    mb.PublishLevelSignalAndPeak(mb, channels, 16, 2, 0.5f);
    EXPECT_EQ(owner.levels, 1);
}

namespace {

// Sections whose modulators listen to the side-chain input or not.
class SideChainSections final : public testsupport::QuietSections {
public:
    bool ModulatorsUseSideChain() const override { return listens; }
    bool listens = false;
};

}  // namespace

TEST(KAudioPluginMB, AModulatorOnTheSideChainPutsTheSideChainInUse) {
    struct Case {
        int32_t inputBuses;
        bool listens;
        bool inUse;
    };
    for (const Case c : {Case{2, true, true}, Case{2, false, false}, Case{1, true, false}}) {
        TestMB mb(2);
        mb.SetBusCounts(c.inputBuses, 1);
        SideChainSections sections;
        sections.listens = c.listens;
        mb.SetSections(&sections);
        Prepare(mb);
        EXPECT_EQ(mb.IsSideChainInUse(), c.inUse) << c.inputBuses << c.listens;
        sections.listens = !c.listens;
        mb.UpdateLatencyCompensation();
        EXPECT_EQ(mb.IsSideChainInUse(), c.inputBuses == 2 && !c.listens) << c.inputBuses << c.listens;
        mb.SetSections(nullptr);
    }
}
