#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "support/AllocationCounter.h"

namespace {

TEST(KEqBands, SixBandsSitOnTheLogGrid) {
    KEqShapeProcessor eq;
    eq.SetBandCount(6);
    ResetEqBands(eq, false);
    ASSERT_EQ(eq.BandPointCount(), 6);
    for (int k = 1; k <= 6; ++k) {
        const KEqBand& b = eq.Band(k - 1);
        EXPECT_DOUBLE_EQ(b.x, 1.3010299956639813 + k * 3.0 / 7.0) << k;
        EXPECT_EQ(b.on, k == 4 ? 1 : 0);
        EXPECT_EQ(b.y, 0.0);
        EXPECT_EQ(b.smoothedX, b.x);
    }
    EXPECT_EQ(eq.Band(0).type, 2);
    EXPECT_EQ(eq.Band(5).type, 3);
    EXPECT_EQ(eq.Band(2).type, 0);

    // Without reset and with the same count nothing moves.
    eq.Band(2).x = 3.3;
    ResetEqBands(eq, false);
    EXPECT_EQ(eq.Band(2).x, 3.3);
    EXPECT_EQ(eq.Band(2).smoothedX, 3.3);
    ResetEqBands(eq, true);
    EXPECT_DOUBLE_EQ(eq.Band(2).x, 1.3010299956639813 + 3 * 3.0 / 7.0);
}

TEST(KEqBands, ThreeBandLayout) {
    KEqShapeProcessor eq;
    eq.SetBandCount(3);
    ResetEqBands(eq, true);
    EXPECT_DOUBLE_EQ(eq.Band(0).x, 2.3010299956639813);
    EXPECT_EQ(eq.Band(0).type, 2);
    EXPECT_EQ(eq.Band(0).y, -3.0);
    EXPECT_DOUBLE_EQ(eq.Band(1).x, 3.1505149978319906);
    EXPECT_EQ(eq.Band(1).y, 3.0);
    EXPECT_EQ(eq.Band(2).x, 4.0);
    EXPECT_EQ(eq.Band(2).type, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(eq.Band(i).on, 0);
}

struct BandDesign : ::testing::Test {
    BandDesign() {
        eq.sampleRate = 48000.0;
        band.eq = &eq;
        band.x = band.smoothedX = 3.0;
        band.y = band.smoothedGain = 6.0;
        band.type = 0;
    }
    std::vector<KEqSection*> Design() {
        count = 0;
        eq.DesignBandSections(band, list, count, 1.0f);
        std::vector<KEqSection*> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(list[static_cast<size_t>(i)].get());
        return out;
    }
    KEqShapeProcessor eq;
    KEqBand band;
    KEqShapeProcessor::SectionList list;
    int32_t count = 0;
};

TEST_F(BandDesign, PeakWithoutHarmonics) {
    auto s = Design();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->filter.type, 0u);
    EXPECT_NEAR(s[0]->filter.frequency, 1000.0, 1e-9);
    EXPECT_NEAR(s[0]->filter.gain, 6.0, 1e-12);
    EXPECT_NEAR(s[0]->filter.q, 0.7071, 1e-4);
    EXPECT_EQ(s[0]->band, &band);
}

TEST_F(BandDesign, OctaveHarmonics) {
    band.harmonicsDepth = 0.5;
    band.harmonicsMaxCount = 3;
    auto s = Design();
    ASSERT_EQ(s.size(), 4u);
    const double f[] = {1000, 2000, 4000, 8000};
    const double g[] = {6, 3, 1.5, 0.75};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(s[i]->filter.frequency, f[i], 1e-9);
        EXPECT_NEAR(s[i]->filter.gain, g[i], 1e-12);
    }
    band.harmonicsLinear = 1;
    s = Design();
    ASSERT_EQ(s.size(), 4u);
    const double fl[] = {1000, 2000, 3000, 4000};
    const double q[] = {0.7071, 2.636, 4.372, 5.935};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(s[i]->filter.frequency, fl[i], 1e-9);
        EXPECT_NEAR(s[i]->filter.q, q[i], 1e-3);
    }
    band.harmonicItems[1] = 0;  // harmonic 2 is skipped, the series goes on
    s = Design();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[2]->filter.frequency, 4000.0, 1e-9);
}

TEST_F(BandDesign, FrequencyLimitAndPassTypes) {
    eq.sampleRate = 44100.0;
    band.x = band.smoothedX = 4.5;
    auto s = Design();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0]->filter.frequency, 22049.0, 1e-9);

    band.x = band.smoothedX = 3.0;
    band.type = 4;
    band.order = 2;
    s = Design();
    ASSERT_EQ(s.size(), 3u);
    for (auto* sec : s) EXPECT_EQ(sec->filter.type, 4u);
    eq.autoListen = 1;
    eq.listenedBand = 0;
    s = Design();
    ASSERT_EQ(s.size(), 3u);
    for (auto* sec : s) EXPECT_EQ(sec->filter.type, 5u);
    EXPECT_EQ(list.size(), 4u);  // one spare record in this form
}

TEST_F(BandDesign, ListenFormOfAPeakIsHMinusOne) {
    eq.listening = 1;
    eq.listenedBand = 0;
    auto s = Design();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0]->filter.gain, 9.5287, 1e-4);
    KBiquadFilter reference;
    reference.Design(0, s[0]->filter.gain, 1000.0, 48000.0, s[0]->filter.q);
    EXPECT_DOUBLE_EQ(s[0]->filter.c[0], reference.c[0] - 1.0);
    EXPECT_DOUBLE_EQ(s[0]->filter.c[2], reference.c[2] + reference.c[1]);
    EXPECT_DOUBLE_EQ(s[0]->filter.c[4], reference.c[4] + reference.c[3]);
}

struct SideChain : ::testing::Test {
    SideChain() {
        filter.Initialize(nullptr);
        filter.SetupPrefilters(44100.0);
        filter.ResetChannel(state);
    }
    KSideChainFilter filter;
    KSideChainFilter::ChannelState state;
};

TEST_F(SideChain, NoStageCopiesAndStaysActiveThroughItsGain) {
    std::vector<float> x = {0.5f, -0.25f, 1.0f}, y(3, 9.0f);
    filter.Process(state, x.data(), y.data(), 3, 1);
    EXPECT_EQ(x, y);
    EXPECT_TRUE(filter.IsActive());
    filter.gain = 0.0;
    EXPECT_FALSE(filter.IsActive());
}

// Neutral: Process would only copy, so the follower stage measures its source directly.
TEST_F(SideChain, NeutralOnlyWithNoStageAndUnitGain) {
    EXPECT_TRUE(filter.IsNeutral());
    filter.gain = 0.5;
    EXPECT_FALSE(filter.IsNeutral());
    filter.gain = 1.0;
    filter.threePhase = 1;
    EXPECT_FALSE(filter.IsNeutral());
    filter.threePhase = 0;
    filter.enabled = 1;
    filter.minimumFrequency = 100.0;
    filter.SetupBandLimits(44100.0);
    EXPECT_FALSE(filter.IsNeutral());
}

TEST_F(SideChain, BandLimitEdges) {
    filter.enabled = 1;
    filter.minimumFrequency = 20.5;
    filter.SetupBandLimits(44100.0);
    EXPECT_FALSE(filter.HighPassActive());
    filter.minimumFrequency = 21.0;
    filter.maximumFrequency = 30000.0;
    filter.SetupBandLimits(44100.0);
    EXPECT_TRUE(filter.HighPassActive());
    EXPECT_FALSE(filter.LowPassActive());
    filter.enabled = 0;
    filter.SetupBandLimits(44100.0);
    EXPECT_FALSE(filter.HighPassActive());
}

TEST_F(SideChain, HighShelfPrefilterPassesAboveNyquist) {
    filter.SetupPrefilters(32000.0);
    EXPECT_EQ(filter.PrefilterSection(3).type, 3u);
    EXPECT_NE(filter.PrefilterSection(3).c[1], 0.0);
    filter.SetupPrefilters(12000.0);
    EXPECT_EQ(filter.PrefilterSection(3).c[0], 1.0);
    EXPECT_EQ(filter.PrefilterSection(3).c[1], 0.0);
}

TEST_F(SideChain, ThreePhaseGivesASmoothPowerEnvelope) {
    filter.threePhase = 1;
    for (double f : {200.0, 1000.0, 12000.0}) {
        filter.ResetChannel(state);
        const int32_t n = 44100;  // longer than one stack chunk
        std::vector<float> x(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * std::numbers::pi * f * i / 44100.0));
        std::vector<float> y(static_cast<size_t>(n));
        filter.Process(state, x.data(), y.data(), n, 1);
        for (int32_t i = n / 2; i < n; ++i) ASSERT_NEAR(y[static_cast<size_t>(i)], 0.7071, 0.03) << f << " " << i;
        // Not allowed by the caller: skipped.
        filter.Process(state, x.data(), y.data(), n, 0);
        EXPECT_EQ(x, y);
    }
}

TEST_F(SideChain, EqRunsItsOnBand) {
    filter.eqEnabled = 1;
    filter.Eq().Band(3).y = 12.0;
    filter.Eq().Band(3).SnapSmoothed();
    filter.MarkEqChanged();
    const int32_t n = 8192;
    const double f = std::pow(10.0, filter.Eq().Band(3).x);
    std::vector<float> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * f * i / 44100.0));
    std::vector<float> y = x;
    filter.Process(state, y.data(), y.data(), n, 1);
    EXPECT_FALSE(filter.EqChanged());
    EXPECT_EQ(filter.Eq().sectionCount, 1);
    float peak = 0.0f;
    for (int32_t i = n / 2; i < n; ++i) peak = std::max(peak, std::fabs(y[static_cast<size_t>(i)]));
    EXPECT_NEAR(peak, 0.1 * std::pow(10.0, 12.0 / 20.0), 0.01);
}

// The set-up designs the EQ and makes the records and filter memories of the
// largest design: the first block, and a block whose band changes ask for
// every band at its most sections, make no heap call.
TEST_F(SideChain, FirstBlockAndLargestRedesignMakeNoHeapCalls) {
    filter.eqEnabled = true;
    std::vector<float> y(256, 0.25f);
    const auto heapCalls = [&] {
        testsupport::AllocationCounter counter;
        filter.Process(state, y.data(), y.data(), 256, 1);
        return counter.Allocations() + counter.Frees();
    };
    EXPECT_EQ(heapCalls(), 0u);
    KEqShapeProcessor& eq = filter.Eq();
    for (int32_t b = 0; b < eq.BandPointCount(); ++b) {
        KEqBand& band = eq.Band(b);
        band.on = 1;
        band.mute = 0;
        band.type = 0;
        band.x = 2.0;
        band.y = 12.0;
        band.harmonicsDepth = 0.9;
        band.harmonicsSemitones = 0.5;
        band.SnapSmoothed();
    }
    eq.MarkSettingsChanged();
    EXPECT_EQ(heapCalls(), 0u);
    EXPECT_EQ(eq.sectionCount, eq.BandPointCount() * KEqShapeProcessor::kMostBandSections);
}

// An EQ given more bands after a design took part of its reserve, and set up
// again, still designs every band at its most sections without a heap call:
// the new reserve counts the records not made yet, and the rest of the old
// room is not lost.
TEST_F(SideChain, EqGrownAfterADesignStillReservesItsLargest) {
    filter.eqEnabled = true;
    std::vector<float> y(64, 0.25f);
    filter.Process(state, y.data(), y.data(), 64, 1);
    KEqShapeProcessor& eq = filter.Eq();
    ASSERT_GT(eq.sectionCount, 0);
    eq.SetBandCount(eq.BandPointCount() + 3);
    ResetEqBands(eq, false);
    filter.SetupPrefilters(44100.0);
    filter.ResetChannel(state);
    for (int32_t b = 0; b < eq.BandPointCount(); ++b) {
        KEqBand& band = eq.Band(b);
        band.on = 1;
        band.mute = 0;
        band.type = 0;
        band.x = 2.0 + 0.1 * b;
        band.y = 12.0;
        band.harmonicsDepth = 0.9;
        band.harmonicsSemitones = 0.5;
        band.SnapSmoothed();
    }
    eq.MarkSettingsChanged();
    testsupport::AllocationCounter counter;
    filter.Process(state, y.data(), y.data(), 64, 1);
    EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
    EXPECT_EQ(eq.sectionCount, eq.BandPointCount() * KEqShapeProcessor::kMostBandSections);
}

// Several channels at once against each channel alone, bit for bit, with the
// states carried over uneven blocks, in place and from separate inputs.
struct ChannelsCase {
    const char* name;
    bool bandLimits, eq, prefilters, threePhase;
    double gain;
};

TEST(SideChainChannels, EveryChannelMatchesItsOwnProcessBitForBit) {
    const ChannelsCase cases[] = {
        {"band limits", true, false, false, false, 1.0},
        {"eq", false, true, false, false, 1.0},
        {"prefilters and gain", false, false, true, false, 0.5},
        {"three-phase", false, false, false, true, 1.0},
        {"everything", true, true, true, true, 2.0},
    };
    const std::vector<int32_t> blocks = {1, 3, 64, 5, 512, 2, 129, 1024};
    int32_t total = 0;
    for (int32_t b : blocks) total += b;
    for (const ChannelsCase& c : cases) {
        KSideChainFilter filter;
        filter.Initialize(nullptr);
        filter.enabled = c.bandLimits;
        filter.minimumFrequency = 150.0;
        filter.maximumFrequency = 5000.0;
        filter.psychoAcoustic = c.prefilters;
        filter.kWeighting = c.prefilters;
        filter.threePhase = c.threePhase;
        filter.gain = c.gain;
        filter.eqEnabled = c.eq;
        filter.Eq().Band(1).on = 1;
        filter.Eq().Band(1).y = -6.0;
        filter.Eq().Band(3).y = 9.0;
        filter.SetupPrefilters(48000.0);
        for (int32_t channels : {1, 2, 3, 8, 9}) {
            for (bool inPlace : {false, true}) {
                std::vector<KSideChainFilter::ChannelState> alone(static_cast<size_t>(channels));
                std::vector<KSideChainFilter::ChannelState> together(static_cast<size_t>(channels));
                std::vector<std::vector<float>> input, want, got;
                for (int32_t k = 0; k < channels; ++k) {
                    filter.ResetChannel(alone[static_cast<size_t>(k)]);
                    filter.ResetChannel(together[static_cast<size_t>(k)]);
                    std::vector<float> x(static_cast<size_t>(total));
                    for (int32_t i = 0; i < total; ++i)
                        x[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(0.013 * (k + 1) * i) +
                                                                       0.2 * std::sin(1.7 * i + k) + 0.05 * k);
                    input.push_back(x);
                    want.push_back(x);
                    got.push_back(inPlace ? x : std::vector<float>(static_cast<size_t>(total), 7.0f));
                }
                int32_t start = 0;
                for (int32_t b : blocks) {
                    std::vector<const float*> in;
                    std::vector<float*> out;
                    for (int32_t k = 0; k < channels; ++k) {
                        float* w = want[static_cast<size_t>(k)].data() + start;
                        filter.Process(alone[static_cast<size_t>(k)], w, w, b, 1);
                        out.push_back(got[static_cast<size_t>(k)].data() + start);
                        in.push_back(inPlace ? out.back() : input[static_cast<size_t>(k)].data() + start);
                    }
                    filter.ProcessChannels(together.data(), in.data(), out.data(), channels, b, 1);
                    start += b;
                }
                for (int32_t k = 0; k < channels; ++k)
                    EXPECT_EQ(0, std::memcmp(want[static_cast<size_t>(k)].data(), got[static_cast<size_t>(k)].data(),
                                             static_cast<size_t>(total) * sizeof(float)))
                        << c.name << ", " << channels << " channels, channel " << k << (inPlace ? ", in place" : "");
            }
        }
    }
}

// The EQ alone at unity gain is the shortest road; nine channels at once
// always take the full one (more than one group). Between blocks another
// stage comes and goes, and the gain leaves unity and comes back, so the
// short road must step aside for exactly the blocks that need the others.
TEST(SideChainChannels, EqAloneMatchesTheFullRoadAsStagesComeAndGo) {
    struct Step {
        const char* change;
        void (*apply)(KSideChainFilter&);
    };
    const Step steps[] = {
        {"eq alone", [](KSideChainFilter&) {}},
        {"gain", [](KSideChainFilter& f) { f.gain = 0.5; }},
        {"unity again", [](KSideChainFilter& f) { f.gain = 1.0; }},
        {"k-weighting", [](KSideChainFilter& f) { f.kWeighting = true; }},
        {"no k-weighting", [](KSideChainFilter& f) { f.kWeighting = false; }},
        {"low-pass",
         [](KSideChainFilter& f) {
             f.enabled = true;
             f.SetupBandLimits(48000.0);
         }},
        {"no band limits",
         [](KSideChainFilter& f) {
             f.enabled = false;
             f.SetupBandLimits(48000.0);
         }},
        {"three-phase", [](KSideChainFilter& f) { f.threePhase = true; }},
    };
    constexpr int32_t kChannels = 9;
    constexpr int32_t n = 48;
    KSideChainFilter filter;
    filter.Initialize(nullptr);
    filter.maximumFrequency = 3000.0;
    filter.eqEnabled = true;
    filter.Eq().Band(2).on = 1;
    filter.Eq().Band(2).y = 7.0;
    filter.SetupPrefilters(48000.0);
    std::vector<KSideChainFilter::ChannelState> alone(kChannels), together(kChannels);
    for (int32_t k = 0; k < kChannels; ++k) {
        filter.ResetChannel(alone[static_cast<size_t>(k)]);
        filter.ResetChannel(together[static_cast<size_t>(k)]);
    }
    int32_t block = 0;
    for (const Step& step : steps) {
        step.apply(filter);
        // Three-phase is a stage only where the caller allows it.
        for (const uint8_t allow : {uint8_t{0}, uint8_t{1}}) {
            for (int32_t repeat = 0; repeat < 2; ++repeat, ++block) {
                std::vector<std::vector<float>> want, got;
                std::vector<const float*> in;
                std::vector<float*> out;
                for (int32_t k = 0; k < kChannels; ++k) {
                    std::vector<float> x(n);
                    for (int32_t i = 0; i < n; ++i)
                        x[static_cast<size_t>(i)] =
                            static_cast<float>(0.4 * std::sin(0.07 * (k + 1) * (i + n * block)));
                    want.push_back(x);
                    got.push_back(std::vector<float>(n, 7.0f));
                }
                for (int32_t k = 0; k < kChannels; ++k) {
                    float* w = want[static_cast<size_t>(k)].data();
                    in.push_back(w);
                    out.push_back(got[static_cast<size_t>(k)].data());
                }
                filter.ProcessChannels(together.data(), in.data(), out.data(), kChannels, n, allow);
                for (int32_t k = 0; k < kChannels; ++k) {
                    float* w = want[static_cast<size_t>(k)].data();
                    filter.Process(alone[static_cast<size_t>(k)], w, w, n, allow);
                    ASSERT_EQ(0, std::memcmp(w, got[static_cast<size_t>(k)].data(), n * sizeof(float)))
                        << step.change << ", allowed " << int{allow} << ", block " << block << ", channel " << k;
                }
            }
        }
    }
}

}  // namespace

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

namespace {

TEST_F(SideChain, StoreWritesOnlyChangesAndReadsSlopeTexts) {
    KStoreContext write;
    write.flags = 1;
    KStoreContext read;
    KXmlNode plain;
    filter.Store(plain, write, true);
    EXPECT_EQ(plain.Attributes().Count(), 0);  // a gain of 1 is not written
    filter.gain = 0.5;
    filter.Store(plain, read, true);
    EXPECT_EQ(filter.gain, 1.0);

    KXmlNode node;
    filter.eqEnabled = 1;
    filter.enabled = 1;
    filter.minimumFrequency = 40.0;
    filter.Store(node, write, false);
    EXPECT_FALSE(node.HasAttribute("SideChainMinF"));
    KXmlNode* eqNode = node.FindSubItem(KString("SideChainEq"));
    ASSERT_NE(eqNode, nullptr);
    EXPECT_TRUE(eqNode->HasAttribute("HighPassType"));
    EXPECT_EQ(eqNode->GetAttribute().GetString().ToUtf8(), "HP 12");

    for (auto [text, item] : {std::pair{"hp 24", 3}, std::pair{"HP 5", 2}, std::pair{"", 2}}) {
        KVariant v;
        v.SetText(KString::FromLatin1(text));
        eqNode->SetAttribute("HighPassType", v);
        filter.Eq().highPassType = 7;
        filter.Store(node, read, false);
        EXPECT_EQ(filter.Eq().highPassType, item) << text;
        EXPECT_EQ(filter.eqEnabled, 1);
        EXPECT_EQ(filter.enabled, 1);
    }
}

TEST_F(SideChain, GraphReadClearsBandsLeftOverAndClamps) {
    KEqShapeProcessor& eq = filter.Eq();
    KXmlNode graph;
    KVariant v;
    v.SetDouble(5.0);
    graph.AddSubItem(KString("Point"))->SetAttribute("X", v);
    graph.AddSubItem(KString("other"));
    v.SetDouble(-30.0);
    graph.AddSubItem(KString("point"))->SetAttribute("Y", v);
    for (int i = 0; i < 6; ++i) eq.Band(i).on = 1;
    KStoreContext read;
    eq.graph.Store(graph, read);
    EXPECT_EQ(eq.Band(0).x, 4.301029995663981);
    EXPECT_EQ(eq.Band(1).y, -24.0);
    EXPECT_EQ(eq.Band(1).on, 1);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(eq.Band(i).on, 0) << i;
    KStoreContext write;
    write.flags = 1;
    eq.graph.Store(graph, write);
    EXPECT_EQ(graph.GetChildCount(), 6);
}

}  // namespace

namespace {

// At 44.1 kHz the pair is exactly the table's design.
TEST(SideChainQuadrature, TableDesignAt44100) {
    KSideChainFilter f;
    f.SetupPrefilters(44100.0);
    KBiquadFilter first, last;
    first.Design(10, 0.0, 11629.519168, 44100.0, 0.089854);
    last.Design(10, 0.0, 222.787805, 44100.0, 0.342432);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f.AllPassSection(0).c[k], first.c[k]);
        EXPECT_EQ(f.AllPassSection(7).c[k], last.c[k]);
    }
}

// The envelope of a sine stays flat from 60 Hz to 18 kHz whatever the rate
// (designed for 44.1 kHz only, a 60 Hz sine at 96 kHz swings from 0.53 to 0.89).
TEST(SideChainQuadrature, FlatEnvelopeAtEveryRate) {
    for (double rate : {32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
        KSideChainFilter filter;
        filter.Initialize(nullptr);
        filter.SetupPrefilters(rate);
        filter.threePhase = 1;
        for (double f : {60.0, 1000.0, std::min(18000.0, 0.42 * rate)}) {
            KSideChainFilter::ChannelState state;
            filter.ResetChannel(state);
            const int32_t n = static_cast<int32_t>(rate);  // one second
            std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * std::numbers::pi * f * i / rate));
            filter.Process(state, x.data(), y.data(), n, 1);
            const auto [lo, hi] = std::minmax_element(y.begin() + n / 2, y.end());
            EXPECT_NEAR(*lo, 0.7071, 0.03) << rate << " Hz rate, " << f << " Hz";
            EXPECT_NEAR(*hi, 0.7071, 0.03) << rate << " Hz rate, " << f << " Hz";
        }
    }
}

}  // namespace
