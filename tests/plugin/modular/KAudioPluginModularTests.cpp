#include "plugin/modular/KAudioPluginModular.h"

#include "support/AllocationCounter.h"
#include "support/GainTestPlugin.h"
#include "support/HostBlock.h"
#include "support/ModularTestContainer.h"
#include "support/OrderTestModules.h"
#include "support/PassThroughPlugin.h"
#include "support/SlotMeterReaders.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using testsupport::GainTestPlugin;
using testsupport::PassThroughPlugin;

using testsupport::TestModular;

using Block = testsupport::HostBlock;

// A module that really delays its input by the latency it reports.
class DelayModule : public PassThroughPlugin {
public:
    explicit DelayModule(int32_t samples) : lines_(2, std::vector<float>(static_cast<std::size_t>(samples), 0.0f)) {
        latency = samples;
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        const std::size_t n = lines_[0].size();
        for (std::size_t c = 0; c < 2; ++c) {
            std::size_t at = position_;
            for (int32_t i = 0; i < count; ++i) {
                const float in = inputs[c][i];
                outputs[c][i] = lines_[c][at];
                lines_[c][at] = in;
                at = at + 1 == n ? 0 : at + 1;
            }
        }
        position_ = (position_ + static_cast<std::size_t>(count)) % n;
    }

private:
    std::vector<std::vector<float>> lines_;
    std::size_t position_ = 0;
};

std::unique_ptr<TestModular> AudioPluginModularMakeContainer() { return testsupport::MakeModular(); }

std::unique_ptr<GainTestPlugin> Gain(float gain, int32_t latency = 0) {
    auto plugin = std::make_unique<GainTestPlugin>();
    plugin->gain = gain;
    plugin->latency = latency;
    return plugin;
}

TEST(KAudioPluginModular, ModulesInARowAreChained) {
    auto modular = AudioPluginModularMakeContainer();
    ASSERT_NE(modular->PlaceModule(0, 0, Gain(2.0f), 1, 1), nullptr);
    ASSERT_NE(modular->PlaceModule(0, 3, Gain(3.0f), 1, 1), nullptr);
    Block block(*modular, 64);
    for (int32_t i = 0; i < 64; ++i) block.In(0)[i] = block.In(1)[i] = 0.25f;
    std::fill(block.Out(0), block.Out(0) + 64, 9.0f);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 64);
    EXPECT_FLOAT_EQ(block.Out(0)[10], 1.5f);
    EXPECT_FLOAT_EQ(block.Out(1)[63], 1.5f);
}

// A step's host buffers are planned with the graph for its channel count; a
// container whose channels changed since (a parent's set-up of it without
// its own) works them out again, as one built for those channels has them:
// the channels the host does not carry repeat the first one in and go to
// scratch out.
TEST(KAudioPluginModular, HostBuffersFollowChannelsChangedSinceTheGraph) {
    const auto place = [](TestModular& modular) { ASSERT_NE(modular.PlaceModule(0, 0, Gain(2.0f), 1, 1), nullptr); };
    auto stereo = AudioPluginModularMakeContainer();
    place(*stereo);
    auto changed = AudioPluginModularMakeContainer();
    place(*changed);
    auto mono = AudioPluginModularMakeContainer();
    mono->SetHostChannelCount(1);
    mono->Setup();
    place(*mono);
    // Mono from its parent, the graph still planned for stereo.
    auto parent = AudioPluginModularMakeContainer();
    parent->SetHostChannelCount(1);
    parent->Setup();
    parent->SetupChild(*changed, false);
    std::vector<float> results[3][2];
    TestModular* modulars[] = {stereo.get(), changed.get(), mono.get()};
    for (int m = 0; m < 3; ++m) {
        Block block(*modulars[m], 32);
        for (int32_t i = 0; i < 32; ++i) {
            block.In(0)[i] = 0.25f + 0.01f * static_cast<float>(i);
            block.In(1)[i] = -0.5f;
        }
        std::fill(block.Out(0), block.Out(0) + 32, 9.0f);
        std::fill(block.Out(1), block.Out(1) + 32, 9.0f);
        modulars[m]->ProcessBasicPlugin(block.Ins(), block.Outs(), 32);
        for (int c = 0; c < 2; ++c) results[m][c].assign(block.Out(c), block.Out(c) + 32);
    }
    EXPECT_FLOAT_EQ(results[0][0][3], 2.0f * 0.28f);
    EXPECT_FLOAT_EQ(results[0][1][3], -1.0f);
    EXPECT_FLOAT_EQ(results[2][0][3], 2.0f * 0.28f);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(results[1][c], results[2][c]) << c;
    EXPECT_NE(results[1][1], results[0][1]);
}

// A host buffer the host leaves out is the silence for an input and the
// scratch channel for an output, on the planned road too: a block without
// inputs after one whose missing output wrote the scratch reads silence.
TEST(KAudioPluginModular, MissingHostBuffersAreSilenceInAndScratchOut) {
    auto modular = AudioPluginModularMakeContainer();
    ASSERT_NE(modular->PlaceModule(0, 0, Gain(2.0f), 1, 1), nullptr);
    Block block(*modular, 32);
    for (int32_t i = 0; i < 32; ++i) block.In(0)[i] = block.In(1)[i] = 0.25f;
    float* firstOnly[] = {block.Out(0), nullptr};
    modular->ProcessBasicPlugin(block.Ins(), firstOnly, 32);
    EXPECT_FLOAT_EQ(block.Out(0)[5], 0.5f);
    std::fill(block.Out(0), block.Out(0) + 32, 9.0f);
    std::fill(block.Out(1), block.Out(1) + 32, 9.0f);
    modular->ProcessBasicPlugin(nullptr, block.Outs(), 32);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(block.Out(c)[5], 0.0f) << c;
}

// The steps' host entries are aimed again only when a piece brings other
// tables or another offset than the piece before: every block reads the
// input buffers it hands and writes the output buffers it hands, whether
// they stay, change, go missing or come back, at the start of a block or at
// a later piece's offset, also for a step that was skipped meanwhile.
TEST(KAudioPluginModular, EveryPieceReadsAndWritesTheHostBuffersItHands) {
    auto modular = AudioPluginModularMakeContainer();
    ASSERT_NE(modular->PlaceModule(0, 0, Gain(2.0f), 1, 1), nullptr);
    auto last = Gain(3.0f);
    GainTestPlugin* lastModule = last.get();
    KModularModuleSlot* lastSlot = modular->PlaceModule(0, 3, std::move(last), 1, 1);
    ASSERT_NE(lastSlot, nullptr);
    lastSlot->SetSkipWhileBypassed(true);
    constexpr int32_t kLength = 1500;
    Block sets[2] = {Block(*modular, kLength), Block(*modular, kLength)};
    struct Case {
        int input;  // -1: no input table
        int output;
        int32_t count;
        bool lastBypassed;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 32, false}, {0, 0, 32, false}, {1, 0, 32, false}, {1, 1, 32, false}, {-1, 1, 32, false},
        {0, 1, 32, false}, {0, 0, kLength, false}, {0, 0, 32, false},
        // The last step skipped while the tables change, then back.
        {1, 1, 32, true}, {1, 1, 32, false}, {1, 0, 32, false}, {1, 0, 32, false},
    };
    // clang-format on
    int32_t n = 0;
    for (const Case& c : cases) {
        ++n;
        lastModule->SetBypass(c.lastBypassed);
        for (Block& set : sets)
            for (int32_t ch = 0; ch < 2; ++ch) {
                for (int32_t i = 0; i < kLength; ++i) set.In(ch)[i] = 0.001f * static_cast<float>(n * 7 + ch + i % 5);
                std::fill(set.Out(ch), set.Out(ch) + kLength, -9.0f);
            }
        float** inputs = c.input >= 0 ? sets[c.input].Ins() : nullptr;
        modular->ProcessBasicPlugin(inputs, sets[c.output].Outs(), c.count);
        for (int32_t ch = 0; ch < 2; ++ch) {
            // (A skipped step writes nothing to look at.)
            for (int32_t i = 0; !c.lastBypassed && i < c.count; ++i) {
                const float in = inputs != nullptr ? inputs[ch][i] : 0.0f;
                ASSERT_FLOAT_EQ(sets[c.output].Out(ch)[i], 6.0f * in) << n << " " << ch << " " << i;
            }
            EXPECT_EQ(sets[1 - c.output].Out(ch)[0], -9.0f) << n;
        }
    }
}

TEST(KAudioPluginModular, OutsideTheGridIsRefused) {
    auto modular = AudioPluginModularMakeContainer();
    EXPECT_EQ(modular->PlaceModule(6, 0, Gain(1.0f), 1, 1), nullptr);
    EXPECT_EQ(modular->PlaceModule(0, -1, Gain(1.0f), 1, 1), nullptr);
    EXPECT_EQ(modular->PlaceModule(0, 16, Gain(1.0f), 1, 1), nullptr);
    EXPECT_EQ(modular->GetSlotCount(), 0);
}

TEST(KAudioPluginModular, AllDisabledPassesAudioThroughBitExact) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(2.0f), 1, 1)->SetEnabled(false);
    modular->PlaceModule(1, 1, Gain(2.0f), 1, 1)->SetEnabled(false);
    modular->BuildGraph(true);
    Block block(*modular, 32);
    for (int32_t i = 0; i < 32; ++i) block.In(0)[i] = 0.1f * static_cast<float>(i) + 1e-7f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 32);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(block.Out(0)[i], block.In(0)[i]);
}

// An impulse through a 64-sample module beside a 0-sample one, both summed
// to the output: the compensation lines them up.
TEST(KAudioPluginModular, LatencyIsCompensatedAcrossColumns) {
    auto modular = AudioPluginModularMakeContainer();
    // Column 0 delays by 64 (a pass-through that reports it and really delays
    // is not needed: the report alone shifts the other column).
    auto delayed = std::make_unique<PassThroughPlugin>();
    delayed->latency = 64;
    modular->PlaceModule(0, 0, std::move(delayed), 1, 1);
    KModularModuleSlot* right = modular->PlaceModule(1, 0, Gain(1.0f), 1, 1);
    right->Routing().SetInput(0, 0);
    modular->BuildGraph(true);
    for (int32_t c = 2; c < 6; ++c) modular->SetColumnOutputEnabled(c, false);
    modular->BuildGraph(false);
    EXPECT_EQ(modular->GetLatency(), 64);
    Block block(*modular, 256);
    block.In(0)[0] = 1.0f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 256);
    // Column 0 is not delayed (its module owns the latency), column 1 is
    // delayed by 64: the impulse appears undelayed once and delayed once.
    EXPECT_FLOAT_EQ(block.Out(0)[0], 1.0f);
    EXPECT_FLOAT_EQ(block.Out(0)[64], 1.0f);
    EXPECT_FLOAT_EQ(block.Out(0)[63], 0.0f);
}

// Two parallel lanes from the same input, one through modules with latency
// in one or more rows, summed at the output: the other lane is delayed to
// match by each row's delay block.
TEST(KAudioPluginModular, ImpulseThroughParallelLanesComesOutAligned) {
    const std::vector<std::vector<int32_t>> cases = {{64}, {8, 16, 32}};
    for (const std::vector<int32_t>& latencies : cases) {
        SCOPED_TRACE(latencies.size());
        auto modular = AudioPluginModularMakeContainer();
        int32_t total = 0;
        for (std::size_t row = 0; row < latencies.size(); ++row) {
            modular->PlaceModule(0, static_cast<int32_t>(row), std::make_unique<DelayModule>(latencies[row]), 1, 1);
            total += latencies[row];
        }
        KModularModuleSlot* right = modular->PlaceModule(1, 0, Gain(1.0f), 1, 1);
        right->Routing().SetInput(0, 0);
        for (int32_t c = 2; c < 6; ++c) modular->SetColumnOutputEnabled(c, false);
        modular->BuildGraph(false);
        ASSERT_EQ(modular->GetLatency(), total);
        Block block(*modular, 256);
        block.In(0)[0] = 1.0f;
        modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 256);
        for (int32_t i = 0; i < 256; ++i) EXPECT_FLOAT_EQ(block.Out(0)[i], i == total ? 2.0f : 0.0f) << i;
    }
}

TEST(KAudioPluginModular, OutputsAreClearedBeforeColumnsAreSummed) {
    auto modular = AudioPluginModularMakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(1, 0, Gain(2.0f), 1, 1);
    slot->Routing().SetInput(0, 0);
    modular->SetColumnOutputEnabled(0, false);
    modular->BuildGraph(true);
    Block block(*modular, 16);
    for (int32_t i = 0; i < 16; ++i) block.In(0)[i] = 0.5f;
    std::fill(block.Out(0), block.Out(0) + 16, 100.0f);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_FLOAT_EQ(block.Out(0)[5], 1.0f);
}

TEST(KAudioPluginModular, LongOfflineBlocksRunInPieces) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(0.5f, 10), 1, 1);
    KModularModuleSlot* slot = modular->PlaceModule(1, 0, Gain(1.0f), 1, 1);
    slot->Routing().SetInput(0, 0);
    modular->BuildGraph(true);
    Block block(*modular, 5000);
    for (int32_t i = 0; i < 5000; ++i) block.In(0)[i] = static_cast<float>(i);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 5000);
    // Column 0 (gain 0.5, owns its latency) plus column 1 delayed by 10, on
    // both sides of every piece boundary.
    for (const int32_t i : {5, 10, 1023, 1024, 1025, 1033, 1034, 2048, 4999}) {
        const float expected = 0.5f * static_cast<float>(i) + (i >= 10 ? static_cast<float>(i - 10) : 0.0f);
        EXPECT_FLOAT_EQ(block.Out(0)[i], expected) << i;
    }
}

TEST(KAudioPluginModular, NoHeapCallPerBlock) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(0.5f, 32), 1, 1);
    modular->PlaceModule(0, 1, std::make_unique<PassThroughPlugin>(), 1, 1);
    Block block(*modular, 512);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
    testsupport::AllocationCounter counter;
    for (int32_t i = 0; i < 8; ++i) modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

TEST(KAudioPluginModular, EmptyContainerClearsOutputBusesWithoutInput) {
    auto modular = testsupport::MakeModular(1, 2);
    Block block(*modular, 16);
    for (int32_t i = 0; i < 16; ++i) block.In(0)[i] = 0.5f;
    const int32_t stride = modular->GetChannelStride();
    std::fill(block.Out(stride), block.Out(stride) + 16, 7.0f);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_FLOAT_EQ(block.Out(0)[3], 0.5f);
    EXPECT_FLOAT_EQ(block.Out(stride)[3], 0.0f);
}

TEST(KAudioPluginModular, BypassedModuleWithSkipLeavesItsBuffersAlone) {
    auto modular = AudioPluginModularMakeContainer();
    auto gain = Gain(2.0f);
    GainTestPlugin* plugin = gain.get();
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, std::move(gain), 1, 1);
    slot->SetSkipWhileBypassed(true);
    Block block(*modular, 16);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    const int32_t before = plugin->blocks;
    plugin->SetBypass(true);
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_EQ(plugin->blocks, before);
}

TEST(KAudioPluginModular, MutedModuleWritesSilence) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(2.0f), 1, 1)->SetMuted(true);
    Block block(*modular, 16);
    for (int32_t i = 0; i < 16; ++i) block.In(0)[i] = 0.5f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_FLOAT_EQ(block.Out(0)[3], 0.0f);
}

// Replaced and cleared modules leave the container's child list: nothing
// points at a freed module afterwards (ASan would see the relay below).
TEST(KAudioPluginModular, RemovedModulesAreDetached) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(1.0f), 1, 1);
    modular->PlaceModule(0, 0, Gain(2.0f), 1, 1);
    modular->PlaceModule(1, 1, Gain(2.0f), 1, 1);
    EXPECT_EQ(modular->GetChildCount(), 2);
    modular->ClearModules();
    EXPECT_EQ(modular->GetChildCount(), 0);
    modular->PlaceModule(2, 0, Gain(1.0f), 1, 1);
    EXPECT_EQ(modular->GetChildCount(), 1);
}

// Records what the top plug-in hands over at the end of each block.
class FeedbackRecorder : public KFeedbackTap {
public:
    void OnFeedback(int32_t index, const KFeedbackChannel& channel) override {
        ++calls;
        lastIndex = index;
        held = channel.HeldCount();
        first = channel.Channel(0)[0];
    }
    int32_t calls = 0;
    int32_t lastIndex = -1;
    int32_t held = 0;
    float first = 0.0f;
};

TEST(KAudioPluginModular, FeedbackHoldsTheLastSenderTimesItsGain) {
    auto modular = AudioPluginModularMakeContainer();
    KModularModuleSlot* a = modular->PlaceModule(0, 0, Gain(2.0f), 1, 1);
    KModularModuleSlot* b = modular->PlaceModule(0, 1, Gain(3.0f), 1, 1);
    a->SetFeedbackChannel(5);
    b->SetFeedbackChannel(5);
    b->SetFeedbackGain(0.5);
    modular->BuildGraph(false);
    FeedbackRecorder tap;
    modular->SetFeedbackTap(&tap);
    Block block(*modular, 32);
    for (int32_t i = 0; i < 32; ++i) block.In(0)[i] = block.In(1)[i] = 1.0f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 32);
    const KFeedbackChannel& channel = modular->GetFeedbackChannels()[5];
    EXPECT_EQ(channel.HeldCount(), 32);
    EXPECT_FLOAT_EQ(channel.Channel(0)[7], 3.0f);  // 1 x 2 x 3, times 0.5
    // A shorter block adds to what the channel holds.
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_FLOAT_EQ(channel.Channel(1)[7], 3.0f + 2.0f + 3.0f);
    EXPECT_EQ(channel.HeldCount(), 32);
    // The top block hands the channel to the tap and empties it.
    modular->ProcessPlugin(block.Ins(), block.Outs(), 32, KTransportInfo{});
    EXPECT_EQ(tap.calls, 1);
    EXPECT_EQ(tap.lastIndex, 5);
    EXPECT_EQ(tap.held, 32);
    EXPECT_EQ(channel.HeldCount(), 0);
    // A set-up starts every channel empty: nothing of before it is added to.
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 32);
    EXPECT_EQ(channel.HeldCount(), 32);
    modular->Setup();
    EXPECT_EQ(channel.HeldCount(), 0);
}

// Records every index the top block hands over, in order.
class FeedbackIndexRecorder : public KFeedbackTap {
public:
    void OnFeedback(int32_t index, const KFeedbackChannel&) override { indices.push_back(index); }
    std::vector<int32_t> indices;
};

TEST(KAudioPluginModular, TopBlockHandsOverExactlyTheChannelsSentTo) {
    auto modular = AudioPluginModularMakeContainer();
    KModularModuleSlot* a = modular->PlaceModule(0, 0, Gain(2.0f), 1, 1);
    KModularModuleSlot* b = modular->PlaceModule(0, 1, Gain(3.0f), 1, 1);
    // The first and the last channel of the table.
    a->SetFeedbackChannel(KFeedbackChannel::kCount - 1);
    b->SetFeedbackChannel(0);
    modular->BuildGraph(false);
    FeedbackIndexRecorder tap;
    modular->SetFeedbackTap(&tap);
    Block block(*modular, 32);
    for (int32_t i = 0; i < 32; ++i) block.In(0)[i] = block.In(1)[i] = 1.0f;
    KFeedbackChannel* channels = modular->GetFeedbackChannels();
    ASSERT_NE(channels, nullptr);
    modular->ProcessPlugin(block.Ins(), block.Outs(), 32, KTransportInfo{});
    EXPECT_EQ(tap.indices, (std::vector<int32_t>{0, KFeedbackChannel::kCount - 1}));
    for (int32_t i = 0; i < KFeedbackChannel::kCount; ++i) EXPECT_EQ(channels[i].HeldCount(), 0) << i;

    // Without sends nothing is handed over; a channel its reader emptied
    // before the end of the block is not handed over either.
    tap.indices.clear();
    a->SetFeedbackChannel(-1);
    b->SetFeedbackChannel(-1);
    modular->BuildGraph(false);
    modular->ProcessPlugin(block.Ins(), block.Outs(), 32, KTransportInfo{});
    EXPECT_TRUE(tap.indices.empty());
    channels[7].Prepare(32, 2);
    channels[9].Prepare(32, 2);
    channels[9].Empty();
    modular->ProcessPlugin(block.Ins(), block.Outs(), 32, KTransportInfo{});
    EXPECT_EQ(tap.indices, (std::vector<int32_t>{7}));
    EXPECT_EQ(channels[7].HeldCount(), 0);
}

TEST(KAudioPluginModular, MetersReadTheBlockPeakBeforeAndAfterTheModule) {
    auto modular = AudioPluginModularMakeContainer();
    modular->SetKeepMeters(true);
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, Gain(0.5f), 1, 1);
    Block block(*modular, 16);
    block.In(1)[9] = -0.8f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    // The linear meter shows the square root of the peak, the dB meter its decibels.
    EXPECT_DOUBLE_EQ(slot->GetMeterValue(KModuleMeter::In), std::sqrt(static_cast<double>(0.8f)));
    EXPECT_NEAR(slot->GetMeterValue(KModuleMeter::OutDb), 20.0 * std::log10(0.4), 1e-6);
    // A bypassed module feeds no meters.
    slot->Module().SetBypass(true);
    block.In(1)[9] = 0.1f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_DOUBLE_EQ(slot->GetMeterValue(KModuleMeter::In), std::sqrt(static_cast<double>(0.8f)));
}

// A chained module's input is the module before it's output, after that
// one's mute; a module beside it in another column reads its own input.
TEST(KAudioPluginModular, InputMeterFollowsWhatTheModuleReads) {
    struct Case {
        const char* what;
        int32_t secondColumn;
        bool firstMuted;
        double secondInPeak;
    };
    const Case cases[] = {
        {"chained", 0, false, 0.4},
        {"chained after a muted module", 0, true, 0.0},
        {"beside in another column", 1, false, 0.8},
    };
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        modular->SetKeepMeters(true);
        KModularModuleSlot* first = modular->PlaceModule(0, 0, Gain(0.5f), 1, 1);
        KModularModuleSlot* second = modular->PlaceModule(c.secondColumn, 3, Gain(2.0f), 1, 1);
        first->SetMuted(c.firstMuted);
        Block block(*modular, 16);
        block.In(1)[9] = -0.8f;
        for (int32_t k = 0; k < 2; ++k) modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
        EXPECT_NEAR(second->GetMeterValue(KModuleMeter::In), std::sqrt(c.secondInPeak), 1e-7) << c.what;
        // The decibel meter shows the same peak (taken over from the module
        // before when chained).
        const double inDb = second->GetMeterValue(KModuleMeter::InDb);
        if (c.secondInPeak > 0.0) {
            EXPECT_NEAR(inDb, 20.0 * std::log10(c.secondInPeak), 1e-5) << c.what;
        } else {
            EXPECT_LE(inDb, -80.0) << c.what;  // the meter's floor
        }
        if (c.secondColumn == 0) { EXPECT_EQ(inDb, first->GetMeterValue(KModuleMeter::OutDb)) << c.what; }
    }
}

// A module reading a column that the rows since left alone (a dry signal
// beside a processed one) meters the peak measured where that column was
// written; once a module (bypassed, metering nothing) or a row's delay wrote
// those buffers again, the peak measured before no longer stands for them.
TEST(KAudioPluginModular, InputMeterOfAColumnWrittenRowsBefore) {
    struct Row {
        int32_t column;
        int32_t reads;
        float gain;
        bool bypassed;
        int32_t latency;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int32_t blocks;
        double lastInPeak;
        int32_t measuredAt;  // the row whose output meters show the same peak, or -1
    };
    const Case cases[] = {
        {"beside a processed column",
         {{0, 0, 0.5f, false, 0}, {1, 0, 0.25f, false, 0}, {0, 0, 2.0f, false, 0}},
         2,
         0.4,
         0},
        {"written again by a bypassed module",
         {{0, 0, 0.5f, false, 0}, {0, 0, 2.0f, false, 0}, {0, 0, 4.0f, true, 0}, {0, 0, 1.0f, false, 0}},
         2,
         0.8,
         1},
        // The row beside takes longer: the column is delayed in place, its
        // first block still silent.
        {"delayed after the row beside",
         {{0, 0, 0.5f, false, 0}, {1, 0, 0.25f, false, 32}, {0, 0, 2.0f, false, 0}},
         1,
         0.0,
         -1},
    };
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        modular->SetKeepMeters(true);
        std::vector<KModularModuleSlot*> slots;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const Row& row = c.rows[r];
            KModularModuleSlot* slot =
                modular->PlaceModule(row.column, static_cast<int32_t>(r), Gain(row.gain, row.latency), 1, 1);
            slot->Routing().SetInput(0, row.reads);
            // Bypassed, it passes its input as it is.
            slot->Module().Settings().smartBypass = false;
            slot->Module().SetBypass(row.bypassed);
            slots.push_back(slot);
        }
        modular->BuildGraph(true);
        Block block(*modular, 16);
        block.In(1)[9] = -0.8f;
        for (int32_t k = 0; k < c.blocks; ++k) modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
        const KModularModuleSlot& last = *slots.back();
        EXPECT_NEAR(last.GetMeterValue(KModuleMeter::In), std::sqrt(c.lastInPeak), 1e-7) << c.what;
        const double inDb = last.GetMeterValue(KModuleMeter::InDb);
        if (c.lastInPeak > 0.0) {
            EXPECT_NEAR(inDb, 20.0 * std::log10(c.lastInPeak), 1e-5) << c.what;
        } else {
            EXPECT_LE(inDb, -80.0) << c.what;  // the meter's floor
        }
        if (c.measuredAt >= 0) {
            const KModularModuleSlot& measured = *slots[static_cast<std::size_t>(c.measuredAt)];
            EXPECT_EQ(inDb, measured.GetMeterValue(KModuleMeter::OutDb)) << c.what;
        }
    }
}

// A list chained after a module meters its first module's input from the
// peak the container measured at that module's output, and only in the
// block it was measured for: in a block the container measures nothing for
// (the module before bypassed), and beside it reading the host input, the
// list reads its input itself.
TEST(KAudioPluginModular, AListsInputMeterShowsThePeakOfWhatItReads) {
    struct Case {
        const char* what;
        int32_t listColumn;
        bool bypassBefore[2];  // the module before the list, in each block
        double listInPeak[2];
    };
    const Case cases[] = {
        {"chained", 0, {false, false}, {0.1, 0.4}},
        {"chained, the module before bypassed next", 0, {false, true}, {0.1, 0.8}},
        {"chained, the module before bypassed first", 0, {true, false}, {0.2, 0.4}},
        {"beside in another column", 1, {false, false}, {0.2, 0.8}},
    };
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        modular->SetKeepMeters(true);
        KModularModuleSlot* before = modular->PlaceModule(0, 0, Gain(0.5f), 1, 1);
        // Bypassed, it passes its input as it is.
        before->Module().Settings().smartBypass = false;
        // A stereo list: its blocks take the frame's short road, as in the product.
        auto order = testsupport::MakeList({"Gain"});
        order->Options().maxChannels = 2;
        KModularModuleSlot* list = modular->PlaceModule(c.listColumn, 1, std::move(order), 1, 1);
        KModuleSlot& first = *static_cast<KOrder&>(list->Module()).GetSlot(0);
        Block block(*modular, 16);
        const float levels[] = {0.2f, 0.8f};
        for (int32_t k = 0; k < 2; ++k) {
            before->Module().SetBypass(c.bypassBefore[k]);
            block.FillIn(0, 0.01f);
            block.In(1)[11] = -levels[k];
            first.Meter(KModuleMeter::In).DoubleValue().Set(0.0);
            first.Meter(KModuleMeter::InDb).DoubleValue().Set(-80.0);
            modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
            const double peak = c.listInPeak[k];
            EXPECT_NEAR(first.GetMeterValue(KModuleMeter::In), std::sqrt(peak), 1e-7) << c.what << " block " << k;
            EXPECT_NEAR(first.GetMeterValue(KModuleMeter::InDb), 20.0 * std::log10(peak), 1e-5)
                << c.what << " block " << k;
        }
    }
}

// A list's output meter in its container shows the peak of what the list
// left, clamped, whether the list's own clamp measured it or took what its
// last module's clamp kept over the same buffers: with levels beyond the
// clamp and NaN, its last module switched off, and through a new order's fade.
TEST(KAudioPluginModular, AListsOutputMeterShowsThePeakOfWhatItLeft) {
    struct Case {
        const char* what;
        bool lastEnabled;
        bool reorder;  // a new order from the second block on, heard through a fade
    };
    const Case cases[] = {
        {"both modules", true, false},
        {"the last module off", false, false},
        {"a new order", true, true},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float levels[] = {0.3f, 6e4f, nan, -0.1f, 2e-3f};
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        modular->SetKeepMeters(true);
        auto order = testsupport::MakeList({"Gain", "Clip"});
        order->Options().maxChannels = 2;
        KOrder& list = *order;
        KModularModuleSlot* slot = modular->PlaceModule(0, 0, std::move(order), 1, 1);
        list.GetSlot(1)->SetEnabled(c.lastEnabled);
        Block block(*modular, 16);
        for (int32_t k = 0; k < 5; ++k) {
            if (c.reorder && k == 1) list.SetOrderCode(1);
            block.FillIn(0, 0.01f);
            block.FillIn(1, -0.02f);
            block.In(k % 2)[7] = levels[k];
            slot->Meter(KModuleMeter::Out).DoubleValue().Set(0.0);
            slot->Meter(KModuleMeter::OutDb).DoubleValue().Set(-80.0);
            modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
            const float* outs[] = {block.Out(0), block.Out(1)};
            for (const float* out : outs)
                for (int32_t i = 0; i < 16; ++i) ASSERT_LE(std::fabs(out[i]), 1e5f) << c.what << " block " << k;
            const KModuleSlot::Level level = KModuleSlot::LevelOf(KModuleSlot::Peak(outs, 16, 2));
            EXPECT_EQ(slot->GetMeterValue(KModuleMeter::Out), std::min(std::sqrt(level.peak), 1.0))
                << c.what << " block " << k;
            EXPECT_EQ(slot->GetMeterValue(KModuleMeter::OutDb), std::clamp(level.Decibels(), -80.0, 0.0))
                << c.what << " block " << k;
        }
    }
}

// The output meters show the peak of what the module's block left in its
// buffers, whether the container reads it again or takes what the module's
// output clamp kept: after a mute, a block the module passed through
// unclamped (its lock was busy), a shorter block, NaN and
// levels beyond the clamp, and with the peak in either channel. The meters
// start each block at rest, so that each reading is that block's alone.
TEST(KAudioPluginModular, OutputMetersShowThePeakOfWhatTheModuleLeft) {
    struct Case {
        const char* what;
        bool muted;
        bool bypassed;
        int32_t busyBlock;  // the block met with the module's lock held elsewhere; -1 none
        float fill[3];      // the level entering each block, at one sample of one channel
        int32_t channel;
        int32_t lengths[3];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"steady", false, false, -1, {0.8f, 0.3f, 0.6f}, 0, {16, 16, 16}},
        {"peak in the second channel", false, false, -1, {0.2f, 0.9f, 0.1f}, 1, {16, 16, 16}},
        {"muted", true, false, -1, {0.8f, 0.3f, 0.6f}, 0, {16, 16, 16}},
        {"bypassed", false, true, -1, {0.8f, 0.3f, 0.6f}, 0, {16, 16, 16}},
        {"lock busy in the second block", false, false, 1, {0.3f, 0.9f, 0.5f}, 0, {16, 16, 16}},
        {"shorter blocks", false, false, -1, {0.8f, 0.3f, 0.6f}, 1, {16, 8, 5}},
        {"NaN", false, false, -1, {nan, 0.3f, nan}, 0, {16, 16, 16}},
        {"beyond the clamp", false, false, -1, {3e5f, 1e-6f, -7e5f}, 1, {16, 16, 16}},
    };
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        modular->SetKeepMeters(true);
        KModularModuleSlot* slot = modular->PlaceModule(0, 0, Gain(0.5f), 1, 1);
        KAudioPlugin& module = slot->Module();
        testsupport::ThreadActor holder;
        slot->SetMuted(c.muted);
        module.SetBypass(c.bypassed);
        Block block(*modular, 16);
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t n = c.lengths[k];
            block.FillIn(0, 0.01f);
            block.FillIn(1, -0.02f);
            block.In(c.channel)[n - 1] = c.fill[k];
            slot->Meter(KModuleMeter::Out).DoubleValue().Set(0.0);
            slot->Meter(KModuleMeter::OutDb).DoubleValue().Set(-80.0);
            if (k == c.busyBlock) holder.Run([&] { module.ProcessingLock().Lock(true, true, false); });
            modular->ProcessBasicPlugin(block.Ins(), block.Outs(), n);
            if (k == c.busyBlock) holder.Run([&] { module.ProcessingLock().Unlock(true); });
            const float* outs[] = {block.Out(0), block.Out(1)};
            const KModuleSlot::Level level = KModuleSlot::LevelOf(KModuleSlot::Peak(outs, n, 2));
            const double shown = c.bypassed ? 0.0 : std::min(std::sqrt(level.peak), 1.0);
            const double shownDb = c.bypassed ? -80.0 : std::clamp(level.Decibels(), -80.0, 0.0);
            EXPECT_EQ(slot->GetMeterValue(KModuleMeter::Out), shown) << c.what << " block " << k;
            EXPECT_EQ(slot->GetMeterValue(KModuleMeter::OutDb), shownDb) << c.what << " block " << k;
        }
    }
}

// The container's own block clamp takes over what its last module's clamp
// kept where nothing wrote the outputs after it. Whatever the road, the
// record it ends with is the one a clamp of its outputs finds: each output
// channel's largest magnitude, within the clamp; here after a mute of the
// last module, a skip of it while bypassed (its record of an earlier block
// stays behind) and an output gain of the container applied after the
// modules, each from the second block on.
TEST(KAudioPluginModular, ItsBlockClampKeepsThePeaksOfWhatItsOutputsHold) {
    struct Case {
        const char* what;
        bool muted;
        bool skipped;
        double rightGain;
    };
    const Case cases[] = {
        {"both modules run", false, false, 1.0},
        {"the last one muted", true, false, 1.0},
        {"the last one skipped while bypassed", false, true, 1.0},
        {"an output gain after the modules", false, false, 0.5},
    };
    const float levels[] = {0.4f, 3e5f, 0.7f, -8e5f};
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        ASSERT_NE(modular->PlaceModule(0, 0, Gain(2.0f), 1, 1), nullptr);
        KModularModuleSlot* last = modular->PlaceModule(0, 3, Gain(0.5f), 1, 1);
        ASSERT_NE(last, nullptr);
        last->SetSkipWhileBypassed(true);
        Block block(*modular, 16);
        for (int32_t k = 0; k < 4; ++k) {
            if (k == 1) {
                last->SetMuted(c.muted);
                last->Module().SetBypass(c.skipped);
                modular->SurroundOutputGains().at(1) = c.rightGain;
            }
            block.FillIn(0, 0.01f);
            block.FillIn(1, -0.02f);
            block.In(k % 2)[5] = levels[k];
            modular->ProcessPlugin(block.Ins(), block.Outs(), 16, KTransportInfo{});
            for (int32_t ch = 0; ch < 2; ++ch) {
                float largest = 0.0f;
                for (int32_t i = 0; i < 16; ++i) largest = std::max(largest, std::fabs(block.Out(ch)[i]));
                ASSERT_LE(largest, 1e5f) << c.what << " block " << k;
                const float* one[] = {ch == 0 ? block.Out(0) : nullptr, ch == 1 ? block.Out(1) : nullptr};
                float kept = -1.0f;
                ASSERT_TRUE(modular->Frame().LastOutputPeaks().Find(one, 16, 2, kept)) << c.what << " block " << k;
                EXPECT_EQ(kept, largest) << c.what << " block " << k << " channel " << ch;
            }
        }
    }
}

// Whether the module's last block kept a clamp record over count samples.
bool KeptAClampRecord(const KAudioPlugin& module, int32_t count) {
    const float* none[] = {nullptr, nullptr};
    float peak = 0.0f;
    return module.Frame().LastOutputPeaks().FindFolding(none, count, 2, peak);
}

// Nested modules whose output meters nothing reads leave their output clamps
// to the outermost frame's: the tree's outputs and its record hold what they
// held with every nested clamp in place (each slot's output meter read),
// however far beyond the clamp, infinite or NaN the modules' outputs go, in
// a chain whose gains keep every value beyond the clamp beyond it. The
// nested modules keep no record then, and keep theirs while read.
TEST(KAudioPluginModular, NestedClampsNothingReadsLeaveTheOutputClampedAsBefore) {
    const float inf = std::numeric_limits<float>::infinity();
    const float levels[] = {3e5f, -7e5f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.4f, 6e4f};
    struct Tree {
        std::unique_ptr<TestModular> modular;
        std::vector<KModuleSlot*> slots;
        std::vector<KModuleSlot*> nested;
    };
    testsupport::MeterReader handler;
    const auto build = [&](bool read) {
        Tree t;
        t.modular = AudioPluginModularMakeContainer();
        t.modular->SetKeepMeters(true);
        auto order = testsupport::MakeList({"Gain", "Gain"});
        order->Options().maxChannels = 2;
        order->SetKeepMeters(true);
        KOrder& list = *order;
        t.slots.push_back(t.modular->PlaceModule(0, 0, Gain(2.0f), 1, 1));
        t.slots.push_back(t.modular->PlaceModule(0, 3, std::move(order), 1, 1));
        t.slots.push_back(t.modular->PlaceModule(0, 6, Gain(1.5f), 1, 1));
        t.slots.push_back(list.GetSlot(0));
        t.slots.push_back(list.GetSlot(1));
        for (KModuleSlot* slot : t.slots) {
            testsupport::HideLevelMeters(*slot);
            if (read) testsupport::Read(*slot, KModuleMeter::OutDb, testsupport::Reader::PublicRow, handler);
        }
        return t;
    };
    Tree full = build(true);
    Tree left = build(false);
    Block fullBlock(*full.modular, 16);
    Block leftBlock(*left.modular, 16);
    for (int32_t k = 0; k < 7; ++k) {
        for (Block* block : {&fullBlock, &leftBlock}) {
            block->FillIn(0, 0.01f);
            block->FillIn(1, -0.02f);
            block->In(k % 2)[5] = levels[k];
        }
        full.modular->ProcessPlugin(fullBlock.Ins(), fullBlock.Outs(), 16, KTransportInfo{});
        left.modular->ProcessPlugin(leftBlock.Ins(), leftBlock.Outs(), 16, KTransportInfo{});
        for (int32_t ch = 0; ch < 2; ++ch) {
            for (int32_t i = 0; i < 16; ++i) {
                ASSERT_LE(std::fabs(leftBlock.Out(ch)[i]), 1e5f) << "block " << k;
                ASSERT_EQ(std::bit_cast<uint32_t>(leftBlock.Out(ch)[i]), std::bit_cast<uint32_t>(fullBlock.Out(ch)[i]))
                    << "block " << k << " channel " << ch << " sample " << i;
            }
            const float* one[] = {ch == 0 ? leftBlock.Out(0) : nullptr, ch == 1 ? leftBlock.Out(1) : nullptr};
            float kept = -1.0f;
            ASSERT_TRUE(left.modular->Frame().LastOutputPeaks().Find(one, 16, 2, kept)) << "block " << k;
            float largest = 0.0f;
            for (int32_t i = 0; i < 16; ++i) largest = std::max(largest, std::fabs(leftBlock.Out(ch)[i]));
            EXPECT_EQ(kept, largest) << "block " << k << " channel " << ch;
        }
        for (std::size_t m = 0; m < full.slots.size(); ++m) {
            EXPECT_TRUE(KeptAClampRecord(full.slots[m]->Module(), 16)) << "block " << k << " module " << m;
            EXPECT_FALSE(KeptAClampRecord(left.slots[m]->Module(), 16)) << "block " << k << " module " << m;
        }
    }
}

// Passes its input on and keeps the largest magnitude it took in (NaN when
// it took a NaN).
class InputProbe : public PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        largest = 0.0f;
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < count; ++i) {
                const float a = std::fabs(inputs[c][i]);
                largest = std::isnan(a) || std::isnan(largest) ? std::numeric_limits<float>::quiet_NaN()
                                                               : std::max(largest, a);
            }
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
    }
    float largest = 0.0f;
};

// Keeps the sample at 5 of the channel a block's level entered on, as the
// top block hands the feedback over.
class FeedbackSampleRecorder : public KFeedbackTap {
public:
    void OnFeedback(int32_t, const KFeedbackChannel& feedback) override { sample = feedback.Channel(channel)[5]; }
    int32_t channel = 0;
    float sample = 0.0f;
};

// A module's output clamp follows its readers block by block: left to the
// container while nothing reads its output meter, back on the block a
// reader comes (a host row, a change handler) and left again when the row
// goes private; a module whose output a feedback send takes keeps it with no
// reader at all. What the next module takes in shows it.
TEST(KAudioPluginModular, ANestedClampFollowsItsReadersAndSends) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        testsupport::Reader reader;  // comes at block 2, and goes at block 4 (a row only)
        bool sends;
    };
    const Case cases[] = {
        {"a host row", testsupport::Reader::PublicRow, false},
        {"a change handler", testsupport::Reader::Handler, false},
        {"a feedback send", testsupport::Reader::None, true},
    };
    const float levels[] = {3e5f, nan, -inf, 8e5f, nan, -2e5f};
    for (const Case& c : cases) {
        auto modular = AudioPluginModularMakeContainer();
        modular->SetKeepMeters(true);
        KModularModuleSlot* first = modular->PlaceModule(0, 0, Gain(1.0f), 1, 1);
        auto probe = std::make_unique<InputProbe>();
        InputProbe& next = *probe;
        modular->PlaceModule(0, 3, std::move(probe), 1, 1);
        if (c.sends) {
            first->SetFeedbackChannel(5);
            modular->BuildGraph(false);
        }
        FeedbackSampleRecorder tap;
        modular->SetFeedbackTap(&tap);
        testsupport::HideLevelMeters(*first);
        testsupport::MeterReader handler;
        Block block(*modular, 16);
        for (int32_t k = 0; k < 6; ++k) {
            if (k == 2) testsupport::Read(*first, KModuleMeter::Out, c.reader, handler);
            if (k == 4) testsupport::HideLevelMeters(*first);
            const bool read = c.reader != testsupport::Reader::None &&
                              (k == 2 || k == 3 || (k >= 4 && c.reader == testsupport::Reader::Handler));
            block.FillIn(0, 0.01f);
            block.FillIn(1, -0.02f);
            block.In(k % 2)[5] = levels[k];
            tap.channel = k % 2;
            modular->ProcessPlugin(block.Ins(), block.Outs(), 16, KTransportInfo{});
            const bool clamped = read || c.sends;
            const float a = std::fabs(levels[k]);
            EXPECT_EQ(std::bit_cast<uint32_t>(next.largest), std::bit_cast<uint32_t>(clamped ? 1e5f : a))
                << c.what << " block " << k;
            EXPECT_EQ(KeptAClampRecord(first->Module(), 16), clamped) << c.what << " block " << k;
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t i = 0; i < 16; ++i) ASSERT_LE(std::fabs(block.Out(ch)[i]), 1e5f) << c.what << k;
            if (c.sends) { EXPECT_EQ(tap.sample, levels[k] < 0.0f ? -1e5f : 1e5f) << c.what << " block " << k; }
        }
        if (c.reader == testsupport::Reader::Handler)
            first->Meter(KModuleMeter::Out).OnChangeDeferred().RemoveReceiver(&handler);
    }
}

// Counts its block preparations; may mark another module's parameters
// changed while it processes (a change arriving in the middle of a block).
class PreparingModule : public PassThroughPlugin {
public:
    void PrepareBlock() override {
        ++prepares;
        KAudioPlugin::PrepareBlock();
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        if (touches != nullptr) touches->MarkParametersChanged();
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
    }
    int32_t prepares = 0;
    KAudioPlugin* touches = nullptr;
};

// The container prepares each module once a block (the module's own block
// does not repeat it); a change that arrives after that preparation is
// still taken up before the module's block.
TEST(KAudioPluginModular, ModulesArePreparedOnceABlockAndSeeLateChanges) {
    auto modular = AudioPluginModularMakeContainer();
    auto first = std::make_unique<PreparingModule>();
    auto second = std::make_unique<PreparingModule>();
    PreparingModule& a = *first;
    PreparingModule& b = *second;
    a.touches = &b;
    ASSERT_NE(modular->PlaceModule(0, 0, std::move(first), 1, 1), nullptr);
    ASSERT_NE(modular->PlaceModule(0, 1, std::move(second), 1, 1), nullptr);
    Block block(*modular, 32);
    for (int32_t i = 0; i < 32; ++i) block.In(0)[i] = block.In(1)[i] = 0.5f;  // no sleep on silence
    const int32_t updatesBefore = b.updates;
    for (int32_t k = 0; k < 3; ++k) modular->ProcessPlugin(block.Ins(), block.Outs(), 32, KTransportInfo{});
    EXPECT_EQ(a.blocks, 3);
    EXPECT_EQ(b.blocks, 3);
    EXPECT_EQ(a.prepares, 3);
    EXPECT_EQ(b.prepares, 3);
    // Marked during the first module's block each time, taken up each time.
    EXPECT_EQ(b.updates - updatesBefore, 3);
}

// Counts its block preparations, which it says hold while its parameters
// stay (or not, with keeps off).
class KeepingModule : public PassThroughPlugin {
public:
    void PrepareBlock() override {
        ++prepares;
        TakeParameterChanges();
        Frame().KeepPreparationWhileParametersStay(keeps);
    }
    int32_t prepares = 0;
    bool keeps = true;
};

// A preparation kept while the parameters stay is not made again by the
// container until they change (which the module's next preparation takes
// up before its block) or it is no longer kept; one not kept is made in
// every block.
TEST(KAudioPluginModular, KeptPreparationsWaitForAChange) {
    auto modular = AudioPluginModularMakeContainer();
    auto first = std::make_unique<KeepingModule>();
    auto second = std::make_unique<KeepingModule>();
    KeepingModule& kept = *first;
    KeepingModule& always = *second;
    always.keeps = false;
    ASSERT_NE(modular->PlaceModule(0, 0, std::move(first), 1, 1), nullptr);
    ASSERT_NE(modular->PlaceModule(0, 1, std::move(second), 1, 1), nullptr);
    Block block(*modular, 32);
    for (int32_t i = 0; i < 32; ++i) block.In(0)[i] = block.In(1)[i] = 0.5f;  // no sleep on silence
    const auto run = [&](int32_t blocks) {
        for (int32_t k = 0; k < blocks; ++k) modular->ProcessPlugin(block.Ins(), block.Outs(), 32, KTransportInfo{});
    };
    run(3);
    const int32_t keptBefore = kept.prepares;
    const int32_t alwaysBefore = always.prepares;
    const int32_t updatesBefore = kept.updates;
    run(4);
    EXPECT_EQ(kept.prepares, keptBefore);
    EXPECT_EQ(always.prepares, alwaysBefore + 4);
    kept.MarkParametersChanged();
    run(1);
    EXPECT_EQ(kept.prepares, keptBefore + 1);
    EXPECT_EQ(kept.updates, updatesBefore + 1);
    run(2);
    EXPECT_EQ(kept.prepares, keptBefore + 1);
    // No longer kept from its next preparation on: prepared in every block.
    kept.keeps = false;
    kept.MarkParametersChanged();
    run(3);
    EXPECT_EQ(kept.prepares, keptBefore + 4);
}

// A module that fails in a way its own frame does not catch.
class FailingModule : public PassThroughPlugin {
public:
    void ProcessBasicPlugin(float**, float**, int32_t) override { throw std::runtime_error("module fault"); }
};

TEST(KAudioPluginModular, AFailingModuleCostsOnlyItsOwnStep) {
    auto modular = AudioPluginModularMakeContainer();
    KModularModuleSlot* failing = modular->PlaceModule(1, 0, std::make_unique<FailingModule>(), 1, 1);
    failing->Routing().SetInput(0, 0);
    failing->SetFeedbackChannel(0);
    modular->SetColumnOutputEnabled(1, false);
    modular->PlaceModule(0, 1, Gain(2.0f), 1, 1);
    modular->BuildGraph(false);
    Block block(*modular, 16);
    for (int32_t i = 0; i < 16; ++i) block.In(0)[i] = 0.25f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 16);
    EXPECT_FLOAT_EQ(block.Out(0)[4], 0.5f);
    EXPECT_EQ(modular->GetFeedbackChannels()[0].HeldCount(), 0);
}

TEST(KAudioPluginModular, SwitchingAModuleOffThroughItsParameterRebuildsTheGraph) {
    auto modular = AudioPluginModularMakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, Gain(2.0f), 1, 1);
    const int32_t generation = modular->GetGeneration();
    KParameterBool& enabled = slot->EnabledParameter();
    enabled.Set(false);
    KParameterEvent event{nullptr, &enabled, 0};
    enabled.OnChangeDeferred().ExecuteImmediately(&event);
    EXPECT_GT(modular->GetGeneration(), generation);
    EXPECT_EQ(modular->GetContextChildCount(), 0);
}

TEST(KAudioPluginModular, LatencyRefreshRebuildsOnlyWhenTheFirstLockIsFree) {
    auto modular = AudioPluginModularMakeContainer();
    auto module = Gain(1.0f);
    GainTestPlugin* plugin = module.get();
    modular->PlaceModule(0, 0, std::move(module), 1, 1);
    plugin->latency = 48;
    testsupport::ThreadActor other;
    other.Run([&] { modular->ProcessingLock().Lock(true, true, false); });
    EXPECT_FALSE(modular->PrepareLatencyUpdate());
    EXPECT_EQ(modular->GetLatency(), 0);
    other.Run([&] { modular->ProcessingLock().Unlock(true); });
    EXPECT_TRUE(modular->PrepareLatencyUpdate());
    EXPECT_EQ(modular->GetLatency(), 48);
}

// Note layers are guarded by the outermost plug-in: while another thread
// holds its first lock a nested container's build waits; otherwise the
// nested container's own locks are all it needs.
TEST(KAudioPluginModular, ANoteLayerBuildWaitsForTheOutermostPlugInsLock) {
    for (const bool noteLayer : {false, true}) {
        SCOPED_TRACE(noteLayer);
        auto top = AudioPluginModularMakeContainer();
        top->Options().noteLayer = noteLayer;
        auto nested = std::make_unique<TestModular>();
        TestModular* inner = nested.get();
        ASSERT_NE(top->PlaceModule(0, 0, std::move(nested), 1, 1), nullptr);
        ASSERT_EQ(inner->Options().noteLayer, noteLayer);
        testsupport::ThreadActor holder;
        testsupport::ThreadActor builder;
        holder.Run([&] { top->ProcessingLock().Lock(true, true, false); });
        std::atomic<bool> built{false};
        builder.Start([&] {
            inner->BuildGraph(false);
            built = true;
        });
        if (!noteLayer) builder.Join();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(built.load(), !noteLayer);
        holder.Run([&] { top->ProcessingLock().Unlock(true); });
        builder.Join();
        EXPECT_TRUE(built.load());
    }
}

TEST(KAudioPluginModular, ModulesAreFoundByInstanceNameIgnoringCase) {
    auto modular = AudioPluginModularMakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, Gain(1.0f), 1, 1);
    slot->SetName(KString("Ratio 1"));
    EXPECT_EQ(&modular->FindModule(KString("RATIO 1")), slot);
    try {
        modular->FindModule(KString("Ratio 2"));
        ADD_FAILURE() << "found a module no one bears";
    } catch (const KException& e) { EXPECT_EQ(e.Message().ToUtf8(), "Module with id Ratio 2 has not been found."); }
}

TEST(KAudioPluginModular, EachModulePublishesEnabledAndBankBehindItsName) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(1.0f), 1, 1)->SetName(KString("Gain 1"));
    modular->ClearParameters();
    modular->AddHostParameters();
    std::vector<KString> names;
    for (int32_t row = 0; row < modular->GetHostRowCount(); ++row)
        names.push_back(modular->GetHostParameterName(row, true));
    const auto own = std::count_if(names.begin(), names.end(),
                                   [](const KString& name) { return name.StartsWith(KString("Gain 1 - ")); });
    EXPECT_EQ(own, 2);
    // Replacing the module takes its rows along (ASan sees a stale one here).
    modular->PlaceModule(0, 0, Gain(1.0f), 1, 1)->SetName(KString("Gain 2"));
    for (int32_t row = 0; row < modular->GetHostRowCount(); ++row)
        EXPECT_FALSE(modular->GetHostParameterName(row, true).StartsWith(KString("Gain 1 - ")));
    EXPECT_NE(std::find(names.begin(), names.end(), KString("Gain 1 - Enabled")), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), KString("Gain 1 - Bank")), names.end());
}

TEST(KAudioPluginModular, OnlyAnInteractivePlacementStoresAnUndoStep) {
    auto modular = AudioPluginModularMakeContainer();
    modular->PlaceModule(0, 0, Gain(1.0f), 1, 1, false);
    modular->ProcessPendingUndoChanges();
    EXPECT_FALSE(modular->IsUndoAvailable());
    modular->PlaceModule(0, 1, Gain(1.0f), 1, 1, true);
    modular->ProcessPendingUndoChanges();
    EXPECT_TRUE(modular->IsUndoAvailable());
}

}  // namespace
