// The shape EQ over several channels at once against each channel alone:
// serial and parallel bands, bands enabled for one lane only, the pass-filter
// cascades, and a section count that changes between blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/eq/KEqShapeProcessor.h"

namespace {

struct Layout {
    const char* name;
    uint8_t parallel;
    int32_t mode;
    bool passFilters;
};

void Configure(KEqShapeProcessor& eq, const Layout& l) {
    eq.SetBandCount(6);
    ResetEqBands(eq, true);
    eq.sampleRate = 48000.0;
    for (int32_t b = 0; b < 4; ++b) {
        eq.Band(b).on = 1;
        eq.Band(b).y = b % 2 == 0 ? 6.0 : -4.0;
        eq.Band(b).SnapSmoothed();
    }
    ASSERT_TRUE(eq.Redesign());
    ASSERT_GE(eq.sectionCount, 4);
    // Section 1 runs on the first lane only, section 2 on the second only.
    eq.sections[1]->channelEnable[1] = 0;
    eq.sections[2]->channelEnable[0] = 0;
    eq.parallel = l.parallel;
    eq.mode = l.mode;
    KEqShapeProcessor::PassFilters& passes = eq.Passes();
    passes.highPassOn = l.passFilters;
    passes.lowPassOn = l.passFilters;
    passes.highPassCount = l.passFilters ? 2 : 0;
    passes.lowPassCount = l.passFilters ? 3 : 0;
    for (int32_t i = 0; i < 2; ++i) passes.highPass[i].Design(5, 0.0, 40.0 + 20.0 * i, 48000.0, 0.6);
    for (int32_t i = 0; i < 3; ++i) passes.lowPass[i].Design(4, 0.0, 9000.0 + 500.0 * i, 48000.0, 0.6);
}

TEST(KEqShapeChannels, EveryChannelMatchesItsOwnProcessChannelBitForBit) {
    const Layout layouts[] = {
        {"serial", 0, 0, false},
        {"serial with pass filters", 0, 0, true},
        {"parallel sum", 1, 2, false},
        {"parallel mean with pass filters", 1, 1, true},
    };
    const std::vector<int32_t> blocks = {1, 7, 512, 3, 1500, 64};
    int32_t total = 0;
    for (int32_t b : blocks) total += b;
    for (const Layout& l : layouts) {
        KEqShapeProcessor eq;
        Configure(eq, l);
        for (int32_t lane : {0, 1}) {
            for (int32_t channels : {1, 2, 5, 10}) {
                std::vector<KEqShapeProcessor::ChannelState> alone(static_cast<size_t>(channels));
                std::vector<KEqShapeProcessor::ChannelState> together(static_cast<size_t>(channels));
                std::vector<std::vector<float>> want, got;
                for (int32_t k = 0; k < channels; ++k) {
                    std::vector<float> x(static_cast<size_t>(total));
                    for (int32_t i = 0; i < total; ++i)
                        x[static_cast<size_t>(i)] =
                            static_cast<float>(0.4 * std::sin(0.02 * (k + 1) * i) + 0.1 * std::sin(2.1 * i - k));
                    want.push_back(x);
                    got.push_back(x);
                }
                int32_t start = 0;
                for (size_t b = 0; b < blocks.size(); ++b) {
                    // One band turned off for the last blocks: the state arrays shrink.
                    if (b == 4) eq.sectionCount -= 1;
                    std::vector<KEqShapeProcessor::ChannelState*> states;
                    std::vector<const float*> in;
                    std::vector<float*> out;
                    for (int32_t k = 0; k < channels; ++k) {
                        float* w = want[static_cast<size_t>(k)].data() + start;
                        eq.ProcessChannel(lane, alone[static_cast<size_t>(k)], w, w, blocks[b]);
                        states.push_back(&together[static_cast<size_t>(k)]);
                        out.push_back(got[static_cast<size_t>(k)].data() + start);
                        in.push_back(out.back());
                    }
                    eq.ProcessChannels(lane, states.data(), in.data(), out.data(), channels, blocks[b]);
                    start += blocks[b];
                }
                eq.sectionCount += 1;
                for (int32_t k = 0; k < channels; ++k)
                    EXPECT_EQ(0, std::memcmp(want[static_cast<size_t>(k)].data(), got[static_cast<size_t>(k)].data(),
                                             static_cast<size_t>(total) * sizeof(float)))
                        << l.name << ", lane " << lane << ", " << channels << " channels, channel " << k;
            }
        }
    }
}

}  // namespace
