// The published gain and level signals: how they climb from a module to its
// owners, what the own gain-signal outputs keep, the display lock that only
// the level waits for (never: a busy lock skips it), and that none of it
// calls the heap.
#include "plugin/base/KAudioPlugin.h"

#include "support/AllocationCounter.h"
#include "support/PassThroughPlugin.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Records the last call of each signal that reaches it, then goes the base's way.
class AudioPluginSignalsRecorder : public testsupport::PassThroughPlugin {
public:
    struct Call {
        int32_t calls = 0;
        const KAudioPlugin* publisher = nullptr;
        const float* const* signals = nullptr;
        int32_t count = 0;
        int32_t channels = 0;
    };
    void PublishGainSignal(KAudioPlugin& p, const float* const* s, int32_t n, int32_t c) override {
        gain = {gain.calls + 1, &p, s, n, c};
        KAudioPlugin::PublishGainSignal(p, s, n, c);
    }
    void PublishLevelSignal(KAudioPlugin& p, const float* const* s, int32_t n, int32_t c) override {
        level = {level.calls + 1, &p, s, n, c};
        KAudioPlugin::PublishLevelSignal(p, s, n, c);
    }
    Call gain;
    Call level;
};

// A module inside an owner inside a top plug-in.
struct Chain {
    Chain() {
        top.Initialize();
        top.AttachChild(owner, false);
        owner.AttachChild(module, false);
    }
    AudioPluginSignalsRecorder top;
    AudioPluginSignalsRecorder owner;
    AudioPluginSignalsRecorder module;
};

struct Block {
    std::array<std::vector<float>, 2> data{std::vector<float>{0.5f, 0.25f, 0.75f, 1.0f, 0.9f, 0.8f},
                                           std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}};
    std::array<const float*, 2> channels{data[0].data(), data[1].data()};
};

TEST(KAudioPluginSignals, EachOwnerHearsFromItsChildAndHandsTheSignalOnAsItsOwn) {
    Chain chain;
    Block block;
    chain.module.PublishGainSignal(chain.module, block.channels.data(), 6, 2);
    chain.module.PublishLevelSignal(chain.module, block.channels.data(), 6, 2);
    for (const AudioPluginSignalsRecorder::Call* call : {&chain.owner.gain, &chain.owner.level}) {
        EXPECT_EQ(call->calls, 1);
        EXPECT_EQ(call->publisher, &chain.module);
        EXPECT_EQ(call->signals, block.channels.data());
        EXPECT_EQ(call->count, 6);
        EXPECT_EQ(call->channels, 2);
    }
    for (const AudioPluginSignalsRecorder::Call* call : {&chain.top.gain, &chain.top.level}) {
        EXPECT_EQ(call->calls, 1);
        EXPECT_EQ(call->publisher, &chain.owner);
        EXPECT_EQ(call->signals, block.channels.data());
    }
    // The top plug-in has no owner: nothing goes further, nothing breaks.
    chain.top.PublishGainSignal(chain.top, block.channels.data(), 6, 2);
    chain.top.PublishLevelSignal(chain.top, block.channels.data(), 6, 2);
    EXPECT_EQ(chain.top.gain.calls, 2);
    EXPECT_EQ(chain.top.level.calls, 2);
}

TEST(KAudioPluginSignals, TheOwnGainOutputsKeepWhatFitsAndOneWhereNoSignalCame) {
    struct Case {
        const char* what;
        int32_t outputs;
        int32_t capacity;
        int32_t count;
        int32_t channels;
        bool nullFirst;
        bool noSignals;
        std::vector<std::vector<float>> want;
    };
    const std::vector<float> ones6(6, 1.0f);
    const Block reference;
    const auto& a = reference.data[0];
    const auto& b = reference.data[1];
    const std::vector<Case> cases = {
        {"both channels", 2, 6, 6, 2, false, false, {a, b}},
        {"longer block than capacity",
         2,
         4,
         6,
         2,
         false,
         false,
         {{a.begin(), a.begin() + 4}, {b.begin(), b.begin() + 4}}},
        {"shorter block", 1, 6, 3, 2, false, false, {{a.begin(), a.begin() + 3}}},
        {"more outputs than channels", 3, 6, 6, 2, false, false, {a, b, ones6}},
        {"a null channel", 2, 6, 6, 2, true, false, {ones6, b}},
        {"no signals at all", 2, 6, 6, 2, false, true, {ones6, ones6}},
        {"no outputs", 0, 6, 6, 2, false, false, {}},
    };
    for (const Case& c : cases) {
        Chain chain;
        KGainSignalOutputs& out = chain.module.GainSignalOutputs();
        out.Resize(c.outputs, c.capacity);
        // A block of zeros first: what the case writes must replace it.
        const std::vector<float> zeros(6, 0.0f);
        const std::array<const float*, 3> zeroChannels{zeros.data(), zeros.data(), zeros.data()};
        chain.module.PublishGainSignal(chain.module, zeroChannels.data(), 6, 3);
        Block block;
        if (c.nullFirst) block.channels[0] = nullptr;
        chain.module.PublishGainSignal(chain.module, c.noSignals ? nullptr : block.channels.data(), c.count,
                                       c.channels);
        ASSERT_EQ(out.Channels(), static_cast<int32_t>(c.want.size())) << c.what;
        if (c.want.empty()) { EXPECT_EQ(out.Length(), 0) << c.what; }
        for (int32_t ch = 0; ch < out.Channels(); ++ch) {
            const auto& want = c.want[static_cast<size_t>(ch)];
            ASSERT_EQ(out.Length(), static_cast<int32_t>(want.size())) << c.what;
            EXPECT_EQ(std::vector<float>(out.Data(ch), out.Data(ch) + out.Length()), want) << c.what << " " << ch;
        }
        // The owner hears the signal as published, whatever the outputs kept.
        EXPECT_EQ(chain.owner.gain.count, c.count) << c.what;
    }
}

TEST(KAudioPluginSignals, ABusyDisplayLockSkipsTheLevelNeverTheGain) {
    Chain chain;
    Block block;
    testsupport::ThreadActor editor;
    KCriticalSectionLock& lock = chain.module.DisplayLock();
    editor.Run([&] { lock.Lock(true, true, false); });
    chain.module.PublishLevelSignal(chain.module, block.channels.data(), 6, 2);
    chain.module.PublishGainSignal(chain.module, block.channels.data(), 6, 2);
    EXPECT_EQ(chain.owner.level.calls, 0);
    EXPECT_EQ(chain.owner.gain.calls, 1);
    editor.Run([&] { lock.Unlock(true); });
    chain.module.PublishLevelSignal(chain.module, block.channels.data(), 6, 2);
    EXPECT_EQ(chain.owner.level.calls, 1);
    // The lock is the publisher's own: the owner's being busy does not stop
    // the module's level from reaching the owner.
    editor.Run([&] { chain.owner.DisplayLock().Lock(true, true, false); });
    chain.module.PublishLevelSignal(chain.module, block.channels.data(), 6, 2);
    EXPECT_EQ(chain.owner.level.calls, 2);
    EXPECT_EQ(chain.top.level.calls, 1);
    editor.Run([&] { chain.owner.DisplayLock().Unlock(true); });
}

TEST(KAudioPluginSignals, PublishingCallsNoHeap) {
    Chain chain;
    chain.module.GainSignalOutputs().Resize(2, 64);
    Block block;
    testsupport::AllocationCounter counter;
    for (int32_t k = 0; k < 8; ++k) {
        chain.module.PublishGainSignal(chain.module, block.channels.data(), 6, 2);
        chain.module.PublishLevelSignal(chain.module, block.channels.data(), 6, 2);
    }
    EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
    EXPECT_EQ(chain.top.gain.calls, 8);
}

}  // namespace
