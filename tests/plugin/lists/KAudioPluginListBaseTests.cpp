#include "plugin/lists/KOrder.h"

#include "core/errors/KException.h"

#include "support/AllocationCounter.h"
#include "support/HostBlock.h"
#include "support/OrderTestModules.h"
#include "support/ParameterTestSupport.h"
#include "support/SlotMeterReaders.h"
#include "support/TestHostAdapter.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Whether the module's next blocks may take the settled road, as far as its
// layout goes.
bool SettledLayoutOf(const KAudioPlugin& module) { return module.Frame().SettledLayout(module); }

using testsupport::HostBlock;
using testsupport::OrderTestModule;

using testsupport::MakeList;
using testsupport::ModuleOf;

// One block with the first channel at value; answers the last output sample.
// A block of 512 frames holds the fade through which a new order comes in.
float RunBlock(KOrder& list, float value, int32_t length = 512) {
    HostBlock block(list, length);
    for (int32_t c = 0; c < list.GetChannelStride(); ++c) block.FillIn(c, value);
    list.ProcessBasicPlugin(block.Ins(), block.Outs(), length);
    return block.Out(0)[length - 1];
}

// The value four tag modules leave when they run in this order from 1.
float Tags(const std::vector<int32_t>& order) {
    float y = 1.0f;
    for (int32_t index : order) y = y * 10.0f + static_cast<float>(index + 1);
    return y;
}

TEST(KAudioPluginListBase, RunsItsModulesInTheOrderOfEveryCode) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    std::vector<int32_t> order(4);
    for (int32_t code = 0; code < 24; ++code) {
        list->SetOrderCode(code);
        for (int32_t p = 0; p < 4; ++p) order[static_cast<std::size_t>(p)] = list->GetOrderAt(p);
        std::vector<int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int32_t>{0, 1, 2, 3})) << code;
        EXPECT_EQ(RunBlock(*list, 1.0f), Tags(order)) << code;
    }
    // Code 5 and 29 both run 1, 2, 0, 3.
    for (const int32_t code : {5, 29}) {
        list->SetOrderCode(code);
        EXPECT_EQ(RunBlock(*list, 1.0f), Tags({1, 2, 0, 3}));
    }
}

// A host sets the normalised value of "Order": it lands in the code and the
// table follows at once.
TEST(KAudioPluginListBase, AHostValueOfOrderDecodesTheTable) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    list->UpdateParameterList();
    const int32_t row = list->FindHostParameterByName(KString("Order"));
    ASSERT_GE(row, 0);
    list->ScheduleParameterChange(0, row, KItemOrder::CodeToValue(5));
    EXPECT_EQ(list->Order().GetCode(), 5);
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({1, 2, 0, 3}));
    list->ScheduleParameterChange(0, row, 1.0);
    EXPECT_EQ(list->Order().GetCode(), KItemOrder::kMaxCode);
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({3, 2, 1, 0}));
}

TEST(KAudioPluginListBase, GainThenClipDiffersFromClipThenGain) {
    auto list = MakeList({"Gain", "Clip"});
    EXPECT_FLOAT_EQ(RunBlock(*list, 0.8f), 1.0f);
    list->SetOrderCode(1);
    EXPECT_FLOAT_EQ(RunBlock(*list, 0.8f), 1.6f);
    // Each slot's meters see its own module's input and output.
    auto fresh = MakeList({"Gain", "Clip"});
    RunBlock(*fresh, 0.09f);
    EXPECT_NEAR(fresh->GetSlot(0)->GetMeterValue(KModuleMeter::In), 0.3, 1e-6);
    EXPECT_NEAR(fresh->GetSlot(0)->GetMeterValue(KModuleMeter::Out), std::sqrt(0.18), 1e-6);
    EXPECT_NEAR(fresh->GetSlot(1)->GetMeterValue(KModuleMeter::In), std::sqrt(0.18), 1e-6);
    EXPECT_NEAR(fresh->GetSlot(1)->GetMeterValue(KModuleMeter::OutDb), 20.0 * std::log10(0.18), 1e-4);
    EXPECT_NEAR(fresh->GetSlot(1)->GetMeterValue(KModuleMeter::InDb), 20.0 * std::log10(0.18), 1e-4);
    EXPECT_EQ(fresh->GetSlot(1)->GetMeterValue(KModuleMeter::InDb),
              fresh->GetSlot(0)->GetMeterValue(KModuleMeter::OutDb));
}

// The last module's output meters show the peak of what the list leaves in
// the host's buffers, block after block (the meters start each block at
// rest), for levels that rise, fall, go beyond the output clamp or are NaN.
TEST(KAudioPluginListBase, OutputMetersShowThePeakOfWhatTheModuleLeft) {
    auto list = MakeList({"Gain", "Gain"});
    KModuleSlot& last = *list->GetSlot(1);
    HostBlock block(*list, 24);
    const float levels[] = {0.09f, 0.2f, 0.01f, std::numeric_limits<float>::quiet_NaN(), 6e4f, -0.1f};
    for (const float level : levels) {
        block.FillIn(0, 0.001f);
        block.FillIn(1, -0.002f);
        block.In(1)[17] = level;
        last.Meter(KModuleMeter::Out).DoubleValue().Set(0.0);
        last.Meter(KModuleMeter::OutDb).DoubleValue().Set(-80.0);
        list->ProcessBasicPlugin(block.Ins(), block.Outs(), 24);
        const float* outs[] = {block.Out(0), block.Out(1)};
        const KModuleSlot::Level peak = KModuleSlot::LevelOf(KModuleSlot::Peak(outs, 24, 2));
        EXPECT_EQ(last.GetMeterValue(KModuleMeter::Out), std::min(std::sqrt(peak.peak), 1.0)) << level;
        EXPECT_EQ(last.GetMeterValue(KModuleMeter::OutDb), std::clamp(peak.Decibels(), -80.0, 0.0)) << level;
    }
}

// A module whose block is settled takes a road of its own through its list;
// block for block it leaves what the frame's full road leaves (the output,
// the module's blocks, its transport, its slot's meters), also across what
// ends a settled stretch: a bypass fading in and out, a MIDI event, a new
// set-up, a host that processes in place, blocks longer than a sub-block.
TEST(KAudioPluginListBase, SettledModulesLeaveWhatTheFullFrameLeaves) {
    struct Case {
        const char* what;
        void (*before)(KOrder& list, int32_t block);
        bool inPlace;
        int32_t length;
        // The host's record gives no field: the list fills them in.
        bool bareTransport = false;
    };
    const auto nothing = [](KOrder&, int32_t) {};
    const Case cases[] = {
        {"settled", nothing, false, 32},
        {"a bare transport", nothing, false, 32, true},
        {"bypass on, then off",
         [](KOrder& list, int32_t b) {
             if (b == 3) ModuleOf(list, 1).SetBypass(true);
             if (b == 90) ModuleOf(list, 1).SetBypass(false);
         },
         false, 32},
        {"a MIDI event",
         [](KOrder& list, int32_t b) {
             const uint8_t noteOn[4] = {0x90, 60, 100, 0};
             if (b == 4) ModuleOf(list, 0).ScheduleMIDIEvent(7, noteOn);
         },
         false, 32},
        {"set up again",
         [](KOrder& list, int32_t b) {
             if (b == 5) list.Setup();
         },
         false, 32},
        {"in place", nothing, true, 32},
        {"long blocks", nothing, false, 1500},
    };
    for (const Case& c : cases) {
        // The switch is taken as a module's layout is, at its first block
        // and after a set-up: each tree's blocks run with its own setting.
        std::unique_ptr<KOrder> lists[2] = {MakeList({"Plain1", "Plain2", "Gain", "Clip"}),
                                            MakeList({"Plain1", "Plain2", "Gain", "Clip"})};
        HostBlock blocks[2] = {HostBlock(*lists[0], c.length), HostBlock(*lists[1], c.length)};
        const int32_t count = c.length == 32 ? 120 : 6;
        for (int32_t b = 0; b < count; ++b) {
            KTransportInfo transport;
            if (!c.bareTransport) {
                transport.tempo = 120.0 + static_cast<double>(b % 7);
                transport.samplePosition = static_cast<int64_t>(b) * c.length;
                transport.flags = b > 10 ? KTransportInfo::kPlaying : 0;
            }
            for (int32_t t = 0; t < 2; ++t) {
                KOrder& list = *lists[t];
                HostBlock& block = blocks[t];
                KBlockFrame::SetSettledRoads(t == 1);
                c.before(list, b);
                for (int32_t ch = 0; ch < 2; ++ch)
                    for (int32_t i = 0; i < c.length; ++i)
                        block.In(ch)[i] = 0.01f * std::sin(0.01f * static_cast<float>(b * c.length + i + 7 * ch));
                list.ProcessPlugin(block.Ins(), c.inPlace ? block.Ins() : block.Outs(), c.length, transport);
                // The tempo the block ran at, whichever plug-in's block ran last.
                ASSERT_EQ(KBlockFrame::GetLastTempo(), list.Frame().GetTransport().tempo) << c.what << " block " << b;
            }
            KBlockFrame::SetSettledRoads(true);
            for (int32_t ch = 0; ch < 2; ++ch) {
                const float* full = c.inPlace ? blocks[0].In(ch) : blocks[0].Out(ch);
                const float* settled = c.inPlace ? blocks[1].In(ch) : blocks[1].Out(ch);
                ASSERT_TRUE(std::equal(full, full + c.length, settled))
                    << c.what << " block " << b << " channel " << ch;
            }
            for (int32_t m = 0; m < 4; ++m) {
                const OrderTestModule& full = ModuleOf(*lists[0], m);
                const OrderTestModule& settled = ModuleOf(*lists[1], m);
                ASSERT_EQ(full.blocks, settled.blocks) << c.what << " block " << b << " module " << m;
                ASSERT_EQ(full.Frame().GetTransport().samplePosition, settled.Frame().GetTransport().samplePosition)
                    << c.what;
                ASSERT_EQ(full.Frame().GetTransport().position, settled.Frame().GetTransport().position) << c.what;
                ASSERT_EQ(full.Frame().GetTransport().flags, settled.Frame().GetTransport().flags)
                    << c.what << " block " << b;
                for (const KModuleMeter meter : {KModuleMeter::In, KModuleMeter::Out})
                    ASSERT_EQ(lists[0]->GetSlot(m)->GetMeterValue(meter), lists[1]->GetSlot(m)->GetMeterValue(meter))
                        << c.what << " block " << b << " module " << m;
            }
        }
        // The comparison is between the two roads: one tree's modules
        // without sections may take the settled road, the other's never (nor
        // does a module whose sections' hooks run in its blocks).
        for (const int32_t m : {0, 1}) {
            EXPECT_FALSE(SettledLayoutOf(ModuleOf(*lists[0], m))) << c.what;
            EXPECT_TRUE(SettledLayoutOf(ModuleOf(*lists[1], m))) << c.what;
        }
        EXPECT_FALSE(SettledLayoutOf(ModuleOf(*lists[1], 2))) << c.what;
    }
}

// The modules' settled road takes the clock reading and the record of the
// list's own block: a list run on its own, outside a block of its own, has
// neither, and its modules read the clock themselves then.
TEST(KAudioPluginListBase, ModulesOfAListRunOutsideItsBlockReadTheClock) {
    testsupport::ManualClock clock;
    auto list = MakeList({"Plain1", "Plain2"});
    HostBlock block(*list, 32);
    // (A silent input would keep the list asleep.)
    for (int32_t c = 0; c < 2; ++c) block.FillIn(c, 0.25f);
    KTransportInfo transport;
    transport.tempo = 100.0;
    for (int32_t b = 0; b < 4; ++b) {
        clock.now = 1000 + 10 * static_cast<uint32_t>(b);
        transport.samplePosition = 32 * b;
        list->ProcessPlugin(block.Ins(), block.Outs(), 32, transport);
    }
    ASSERT_TRUE(SettledLayoutOf(ModuleOf(*list, 0)));
    EXPECT_EQ(ModuleOf(*list, 0).GetLastBlockTime(), 1030u);
    clock.now = 2000;
    list->ProcessBasicPlugin(block.Ins(), block.Outs(), 32);
    for (const int32_t m : {0, 1}) EXPECT_EQ(ModuleOf(*list, m).GetLastBlockTime(), 2000u) << m;
    EXPECT_EQ(list->GetLastBlockTime(), 1030u);
}

// Where the result ends, by how many modules run (disabled ones do not
// switch the buffers), with every module seeing the side chain.
TEST(KAudioPluginListBase, ResultReachesTheOutputsWhateverRuns) {
    struct Case {
        std::vector<bool> enabled;
        std::vector<int32_t> ran;
    };
    const Case cases[] = {
        {{}, {}},
        {{true}, {0}},
        {{false, false}, {}},
        {{true, true}, {0, 1}},
        {{true, true, true}, {0, 1, 2}},
        {{true, false, true}, {0, 2}},
        {{false, true, true, true}, {1, 2, 3}},
    };
    const char* const names[] = {"Tag1", "Tag2", "Tag3", "Tag4"};
    for (const Case& c : cases) {
        auto list = MakeList({});
        for (std::size_t i = 0; i < c.enabled.size(); ++i)
            list->AddModule(*list->Registry().FindByName(KString::FromLatin1(names[i])), false);
        list->Order().SetCount(list->GetSlotCount());
        list->Setup();
        for (std::size_t i = 0; i < c.enabled.size(); ++i)
            list->GetSlot(static_cast<int32_t>(i))->SetEnabled(c.enabled[i]);
        // Also a host that hands the same buffers in and out.
        for (const bool inPlace : {false, true}) {
            HostBlock block(*list, 32);
            block.FillIn(0, 1.0f);
            block.FillIn(list->GetChannelStride(), 0.5f);
            std::fill(block.Out(0), block.Out(0) + 32, -7.0f);
            float** outs = inPlace ? block.Ins() : block.Outs();
            list->ProcessBasicPlugin(block.Ins(), outs, 32);
            EXPECT_EQ(outs[0][31], Tags(c.ran)) << c.enabled.size() << " in place " << inPlace;
            for (int32_t i : c.ran) EXPECT_TRUE(ModuleOf(*list, i).sawSideChain);
        }
    }
}

TEST(KAudioPluginListBase, BypassedModuleStillRunsButFeedsNoMeters) {
    auto list = MakeList({"Tag1", "Tag2"});
    ModuleOf(*list, 0).SetBypass(true);
    RunBlock(*list, 0.25f);
    EXPECT_EQ(list->GetSlot(0)->GetMeterValue(KModuleMeter::In), 0.0);
    EXPECT_GT(list->GetSlot(1)->GetMeterValue(KModuleMeter::In), 0.0);
    // A bypass set before the first block holds at once; one set while the
    // list plays fades, and the module is still called through it.
    auto playing = MakeList({"Tag1", "Tag2"});
    RunBlock(*playing, 0.25f);
    const int32_t before = ModuleOf(*playing, 0).blocks;
    ModuleOf(*playing, 0).SetBypass(true);
    RunBlock(*playing, 0.25f);
    EXPECT_GT(ModuleOf(*playing, 0).blocks, before);
}

// A module's own locks keep its block out while another thread holds one
// of them without holding the list's, as an editor does with a module's
// main lock while it edits a curve and the list does with its modules'
// second lock while the order changes: the list's block runs, the busy
// module passes its input through untouched and the others run. So a
// module's block may not run under its container's locks alone.
TEST(KAudioPluginListBase, AModuleWhoseOwnLockIsHeldSitsOutTheListsBlock) {
    for (const bool stateLock : {false, true}) {
        auto list = MakeList({"Tag1", "Tag2", "Tag3"});
        OrderTestModule& busy = ModuleOf(*list, 1);
        KLock& held = stateLock ? busy.StateLock() : busy.ProcessingLock();
        const KTransportInfo transport;
        HostBlock block(*list, 64);
        const auto run = [&] {
            for (int32_t c = 0; c < list->GetChannelStride(); ++c) block.FillIn(c, 1.0f);
            list->ProcessPlugin(block.Ins(), block.Outs(), 64, transport);
            return block.Out(0)[63];
        };
        ASSERT_EQ(run(), Tags({0, 1, 2})) << stateLock;
        const int32_t first = ModuleOf(*list, 0).blocks, second = busy.blocks, third = ModuleOf(*list, 2).blocks;
        testsupport::ThreadActor holder;
        holder.Run([&] { held.Lock(true, true, false); });
        EXPECT_EQ(run(), Tags({0, 2})) << stateLock;
        holder.Run([&] { held.Unlock(true); });
        EXPECT_EQ(busy.blocks, second) << stateLock;
        EXPECT_EQ(ModuleOf(*list, 0).blocks, first + 1) << stateLock;
        EXPECT_EQ(ModuleOf(*list, 2).blocks, third + 1) << stateLock;
        EXPECT_EQ(run(), Tags({0, 1, 2})) << stateLock;
    }
}

// A module's published gain is its slot's reduction meter; once it
// publishes none (switched off, or not processing, as a sleeping or
// bypassed module does) the meter releases towards 0 dB over one second per
// time constant instead of holding the last reduction. A module that never
// publishes keeps its meter at 0 dB.
TEST(KAudioPluginListBase, PublishedGainIsTheSlotsMeterAndFallsBackWhenNoneCame) {
    struct Case {
        const char* what;
        bool disable;
    };
    const Case cases[] = {{"switched off", true}, {"publishing nothing", false}};
    for (const Case& c : cases) {
        auto list = MakeList({"Tag1", "Tag2"});
        OrderTestModule& module = ModuleOf(*list, 0);
        module.Options().publishGainSignals = true;
        module.publishedGain = 0.5f;
        RunBlock(*list, 0.25f, 64);
        EXPECT_NEAR(list->GetSlot(0)->GetMeterValue(KModuleMeter::GainReduction), 20.0 * std::log10(0.5), 1e-9);
        if (c.disable) {
            list->GetSlot(0)->SetEnabled(false);
        } else {
            module.publishedGain = 0.0f;
        }
        for (int32_t k = 0; k < 750; ++k) RunBlock(*list, 0.25f, 64);  // one second
        const double want = 20.0 * std::log10(1.0 - 0.5 * std::exp(-1.0));
        EXPECT_NEAR(list->GetSlot(0)->GetMeterValue(KModuleMeter::GainReduction), want, 1e-3) << c.what;
        EXPECT_EQ(list->GetSlot(1)->GetMeterValue(KModuleMeter::GainReduction), 0.0) << c.what;
    }
}

// What a module publishes lands on its own slot's reduction and detector
// meters and on no other: while the list runs it (the slot is known) and
// when it publishes outside the list's block (the slot is looked up), the
// module running second of three in both.
TEST(KAudioPluginListBase, PublishedSignalsReachOnlyThePublishersSlot) {
    for (const bool inBlock : {true, false}) {
        auto list = MakeList({"Tag1", "Tag2", "Tag3"});
        int32_t code = 0;
        while (list->GetOrderAt(1) != 2) list->SetOrderCode(++code);
        list->Setup();  // the new order heard at once
        OrderTestModule& module = ModuleOf(*list, 2);
        if (inBlock) {
            module.publishedGain = 0.5f;
            module.publishedLevel = 0.25f;
            RunBlock(*list, 0.25f, 64);
        } else {
            const std::vector<float> gain(64, 0.5f);
            const std::vector<float> level(64, 0.25f);
            const float* gains[2] = {gain.data(), gain.data()};
            const float* levels[2] = {level.data(), level.data()};
            list->PublishGainSignal(module, gains, 64, 2);
            list->PublishLevelSignalAndPeak(module, levels, 64, 2, 0.25f);
        }
        for (int32_t i = 0; i < 3; ++i) {
            const KModuleSlot& slot = *list->GetSlot(i);
            EXPECT_NEAR(slot.GetMeterValue(KModuleMeter::GainReduction), i == 2 ? 20.0 * std::log10(0.5) : 0.0, 1e-9)
                << inBlock << " slot " << i;
            EXPECT_EQ(slot.GetMeterValue(KModuleMeter::LevelDetector), i == 2 ? 0.25 : 0.0) << inBlock << " slot " << i;
        }
    }
}

// KOrder answers in one call whether it takes a module's gain or its level
// as its reduction and detector meters' readers say, for the module it runs
// (asked from its block) and for one asked outside the list's block (its
// slot looked for), the first answer after a reader came or went included;
// a plug-in that is none of its modules is taken neither.
TEST(KAudioPluginListBase, AModulesGainOrLevelIsTakenWhileItsMeterCanBeRead) {
    using testsupport::MeterReader;
    auto list = MakeList({"Tag1", "Tag2", "Tag3"});
    for (int32_t i = 0; i < 3; ++i)
        for (KModuleMeter m : {KModuleMeter::GainReduction, KModuleMeter::LevelDetector})
            list->GetSlot(i)->Meter(m).SetFlagA(KParameterBase::kPublic, false);
    KParameterDouble& reduction = list->GetSlot(1)->Meter(KModuleMeter::GainReduction);
    KParameterDouble& detector = list->GetSlot(1)->Meter(KModuleMeter::LevelDetector);
    MeterReader handler;
    OrderTestModule stranger(OrderTestModule::Kind::Tag, 1.0f);
    const struct {
        const char* what;
        std::function<void()> change;
        bool reductionRead, detectorRead;  // slot 1's; the others' are never read
    } steps[] = {
        {"nothing reads them", [] {}, false, false},
        {"a detector handler", [&] { detector.OnChangeDeferred().AddHandler(&handler, &MeterReader::OnMeter); }, false,
         true},
        {"the reduction's row", [&] { reduction.SetFlagA(KParameterBase::kPublic, true); }, true, true},
        {"the detector handler gone", [&] { detector.OnChangeDeferred().RemoveReceiver(&handler); }, true, false},
        {"the reduction's row private", [&] { reduction.SetFlagA(KParameterBase::kPublic, false); }, false, false},
    };
    for (const auto& step : steps) {
        step.change();
        // The first answer since the change, before a block looked.
        EXPECT_EQ(list->TakesGainOrLevelSignalOf(ModuleOf(*list, 1), true, false), step.reductionRead) << step.what;
        for (const bool gain : {false, true})
            for (const bool level : {false, true})
                for (int32_t i = 0; i < 3; ++i) {
                    SCOPED_TRACE(::testing::Message()
                                 << step.what << ", gain " << gain << ", level " << level << ", module " << i);
                    const bool want = i == 1 && ((gain && step.reductionRead) || (level && step.detectorRead));
                    OrderTestModule& module = ModuleOf(*list, i);
                    module.asksOwner = true;
                    module.askGain = gain;
                    module.askLevel = level;
                    module.ownerTakes = !want;
                    RunBlock(*list, 0.25f, 64);
                    module.asksOwner = false;
                    EXPECT_EQ(module.ownerTakes, want) << "in the block";
                    EXPECT_EQ(list->TakesGainOrLevelSignalOf(module, gain, level), want) << "outside it";
                    EXPECT_FALSE(list->TakesGainOrLevelSignalOf(stranger, gain, level));
                }
    }
}

// A list of another class: a module's level and peak take the base's road,
// through PublishLevelSignal, to the slot.
class PlainList final : public KAudioPluginListBase {
public:
    PlainList() : KAudioPluginListBase(Construction()) {}

private:
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("PlainList");
        return c;
    }
};

// KOrder hands a module's level and peak to the slot's detector meter
// straight; the meter must come to the bits the base's road shows, block
// after block: for the level's own peak, for a peak the module found
// elsewhere (taken as given) and for none (the level is measured).
TEST(KAudioPluginListBase, AModulesLevelReachesItsDetectorMeterAsOnTheBaseRoad) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float level;
        float peak;
    } cases[] = {
        {"the level's peak", 0.25f, 0.25f},
        {"a falling level", 0.01f, 0.01f},
        {"a peak found elsewhere", 0.25f, 0.75f},
        {"no peak", 0.25f, nan},
    };
    for (const auto& c : cases) {
        auto straight = MakeList({"Tag1", "Tag2"});
        auto base = MakeList<PlainList>({"Tag1", "Tag2"});
        // Loud first, so that the meter falls back from above where it can.
        for (const float level : {0.5f, c.level, c.level}) {
            const std::vector<float> values(64, level);
            const float* levels[2] = {values.data(), values.data()};
            const float peak = level == c.level ? c.peak : level;
            straight->PublishLevelSignalAndPeak(ModuleOf(*straight, 1), levels, 64, 2, peak);
            base->PublishLevelSignalAndPeak(ModuleOf(*base, 1), levels, 64, 2, peak);
            for (int32_t i = 0; i < 2; ++i)
                EXPECT_EQ(std::bit_cast<uint64_t>(straight->GetSlot(i)->GetMeterValue(KModuleMeter::LevelDetector)),
                          std::bit_cast<uint64_t>(base->GetSlot(i)->GetMeterValue(KModuleMeter::LevelDetector)))
                    << c.what << " slot " << i;
        }
        EXPECT_GT(straight->GetSlot(1)->GetMeterValue(KModuleMeter::LevelDetector), 0.0) << c.what;
    }
}

TEST(KAudioPluginListBase, LatencyCountsEnabledModulesOnly) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3"});
    ModuleOf(*list, 0).latency = 10;
    ModuleOf(*list, 1).latency = 20;
    ModuleOf(*list, 2).latency = 40;
    ModuleOf(*list, 1).SetBypass(true);
    list->GetSlot(2)->SetEnabled(false);
    EXPECT_EQ(list->GetLatency(), 30);
}

TEST(KAudioPluginListBase, SelectedChildFollowsTheOrder) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    list->SetOrderCode(5);
    list->SetSelectedIndex(0);
    EXPECT_EQ(list->GetSelectedChild(), list->GetSlot(1));
    for (const int32_t index : {-1, 4}) {
        list->SetSelectedIndex(index);
        EXPECT_EQ(list->GetSelectedChild(), nullptr);
    }
}

TEST(KAudioPluginListBase, RemovingAnOrderPositionRenumbers) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    // 2, 0, 3, 1 has the digits 2, 0, 1: code 2 + 4 x (0 + 3 x 1) = 14.
    list->SetOrderCode(14);
    ASSERT_EQ(list->GetOrderAt(0), 2);
    ASSERT_EQ(list->GetOrderAt(3), 1);
    list->RemoveOrderAt(0);
    EXPECT_EQ(list->Order().GetCount(), 3);
    EXPECT_EQ(list->GetOrderAt(0), 0);
    EXPECT_EQ(list->GetOrderAt(1), 2);
    EXPECT_EQ(list->GetOrderAt(2), 1);
}

// A table that no longer matches the modules (a position removed while the
// module stays, or modules beyond the table) still runs every module once.
TEST(KAudioPluginListBase, TableAndModulesThatDisagreeRunEachModuleOnce) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    list->SetOrderCode(23);  // 3 2 1 0
    list->RemoveOrderAt(0);  // 2 1 0 over four modules
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({2, 1, 0, 3}));
    list->Order().SetCount(6);
    list->Order().SetCode(719);  // 5 4 3 2 1 0: only 3 .. 0 exist
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({3, 2, 1, 0}));
    EXPECT_EQ(list->GetOrderAt(0), -1);
    EXPECT_EQ(list->GetOrderAt(12), -1);
}

// The block path walks the heard order once and keeps the walk: the walk
// must follow what it was made from, the model's count of positions (a
// heard order longer than that runs only the positions the model has) and
// the module count.
TEST(KAudioPluginListBase, TheKeptWalkFollowsTheModelsCountAndTheModules) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    list->Order().SetCount(6);
    list->Order().SetCode(719);  // 5 4 3 2 1 0: only 3 .. 0 exist
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({3, 2, 1, 0}));
    list->Order().SetCount(4);
    list->Order().SetCode(719);  // the same code: still heard, no fade
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({3, 2}));

    auto three = MakeList({"Tag1", "Tag2", "Tag3"});
    EXPECT_EQ(RunBlock(*three, 1.0f), Tags({0, 1, 2}));
    three->AddModule(*three->Registry().FindByName(KString("Tag4")), false);
    EXPECT_EQ(RunBlock(*three, 1.0f), Tags({0, 1, 2, 3}));
}

// The kept walk keeps the slots it looked up: a slot list made anew with
// the same count (and the same model) must be looked up again.
TEST(KAudioPluginListBase, TheKeptWalkFollowsASlotListMadeAnew) {
    auto list = MakeList({"Tag1", "Tag2"});
    EXPECT_EQ(RunBlock(*list, 1.0f), Tags({0, 1}));
    list->DeleteModules();
    list->AddModule(*list->Registry().FindByName(KString("Tag3")), false);
    list->AddModule(*list->Registry().FindByName(KString("Tag4")), false);
    EXPECT_EQ(RunBlock(*list, 1.0f), (1.0f * 10.0f + 3.0f) * 10.0f + 4.0f);
}

// The block path keeps its piece tables while the host hands it the same
// buffers block after block: other input, side-chain or output buffers,
// pieces at other offsets and a set-up that makes the tables anew must each
// fill them again, so that every block reads and writes what it was handed.
TEST(KAudioPluginListBase, TheKeptTablesFollowTheBuffersTheOffsetsAndTheSetUp) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3"});
    const auto tags = [](float x) { return ((x * 10.0f + 1.0f) * 10.0f + 2.0f) * 10.0f + 3.0f; };
    HostBlock a(*list, 4096);
    HostBlock b(*list, 4096);
    struct Case {
        const char* what;
        HostBlock* in;
        HostBlock* out;
        bool inPieces;
        int32_t setUpFor;  // a set-up for this block size first (0: none)
        HostBlock* side;   // the side chain's buffers (null: in's own)
    };
    const Case cases[] = {
        {"first", &a, &a, false, 0, nullptr},
        {"the same buffers", &a, &a, false, 0, nullptr},
        {"other outputs", &a, &b, false, 0, nullptr},
        {"other inputs", &b, &b, false, 0, nullptr},
        {"another side chain only", &b, &b, false, 0, &a},
        {"the side chain back", &b, &b, false, 0, nullptr},
        {"pieces at offsets", &b, &b, true, 0, nullptr},
        {"one piece again", &b, &b, false, 0, nullptr},
        {"a set-up that sizes the tables anew", &b, &b, false, 128, nullptr},
        {"the same buffers after it", &b, &b, false, 0, nullptr},
        {"pieces after it", &b, &b, true, 0, nullptr},
    };
    const int32_t stride = list->GetChannelStride();
    ASSERT_GE(list->GetInputBusCount(), 2);
    float value = 0.0f;
    for (const Case& c : cases) {
        if (c.setUpFor > 0) {
            const int32_t before = list->GetProcessingBlockSize();
            list->SetRequestedBlockSize(c.setUpFor);
            list->Setup();
            ASSERT_NE(list->GetProcessingBlockSize(), before) << c.what;
        }
        // A block longer than the list's scratch (the block size, at least
        // 64) runs in pieces.
        const int32_t length = c.inPieces ? 2 * std::max(list->GetProcessingBlockSize(), 64) + 7 : 24;
        value += 1.0f;
        for (HostBlock* block : {&a, &b})
            for (int32_t ch = 0; ch < stride; ++ch) std::fill(block->Out(ch), block->Out(ch) + length, -1.0f);
        for (int32_t ch = 0; ch < stride; ++ch) std::fill(c.in->In(ch), c.in->In(ch) + length, value);
        // The table as the host hands it: the side chain's slots from c.side
        // where given, each side channel holding a value of this block.
        std::vector<float*> ins(c.in->Ins(), c.in->Ins() + 2 * stride);
        if (c.side != nullptr)
            for (int32_t ch = 0; ch < stride; ++ch)
                ins[static_cast<std::size_t>(stride + ch)] = c.side->In(stride + ch);
        for (int32_t ch = 0; ch < stride; ++ch) {
            float* side = ins[static_cast<std::size_t>(stride + ch)];
            std::fill(side, side + length, value + 0.5f);
        }
        list->ProcessBasicPlugin(ins.data(), c.out->Outs(), length);
        EXPECT_EQ(ModuleOf(*list, 0).sideChainFirst, value + 0.5f) << c.what;
        HostBlock& other = c.out == &a ? b : a;
        for (int32_t ch = 0; ch < stride; ++ch) {
            for (int32_t i = 0; i < length; ++i) {
                ASSERT_EQ(c.out->Out(ch)[i], tags(value)) << c.what << " " << ch << " " << i;
                ASSERT_EQ(other.Out(ch)[i], -1.0f) << c.what << " " << ch << " " << i;
            }
        }
    }
}

TEST(KAudioPluginListBase, HoldsAtMostTwelveModules) {
    auto list = MakeList({});
    const KModuleType& type = *list->Registry().FindByName(KString("Tag1"));
    for (int32_t i = 0; i < KAudioPluginListBase::kMaxModules; ++i) list->AddModule(type, false);
    EXPECT_THROW(list->AddModule(type, false), KException);
    EXPECT_EQ(list->GetSlotCount(), 12);
}

TEST(KAudioPluginListBase, SameTypeTwiceGetsTwoNames) {
    auto list = MakeList({"Tag1", "Tag1"});
    EXPECT_EQ(list->GetSlot(0)->GetName().ToUtf8(), "Tag1 1");
    EXPECT_EQ(list->GetSlot(1)->GetName().ToUtf8(), "Tag1 2");
}

TEST(KAudioPluginListBase, InteractiveAddRecordsOneUndoStepAndReinitialises) {
    auto list = MakeList({});
    const KModuleType& type = *list->Registry().FindByName(KString("Tag1"));
    list->AddModule(type, false);
    EXPECT_EQ(list->GetUndoList().Count(), 0);
    // Reinitialised: the new module is set up and runs at once.
    list->AddModule(type, true);
    EXPECT_EQ(list->GetUndoList().Count(), 1);
    EXPECT_EQ(list->UndoSuspendCounter().load(), 0);
    EXPECT_EQ(list->AutomationSuppression().load(), 0);
    EXPECT_EQ(ModuleOf(*list, 1).GetProcessingRate(), 48000.0);
}

std::unique_ptr<KAudioPlugin> MakeInnerList() {
    auto inner = std::make_unique<KOrder>();
    testsupport::RegisterOrderTestTypes(inner->Registry());
    return inner;
}

// A list inside a list: the step is recorded once, on the outermost plug-in.
TEST(KAudioPluginListBase, NestedInteractiveAddRecordsOnTheRoot) {
    auto outer = MakeList({});
    const KModuleType& nested = outer->Registry().Add(testsupport::OrderTestType("Inner", &MakeInnerList));
    auto& inner = static_cast<KOrder&>(outer->AddModule(nested, false).Module());
    ASSERT_EQ(inner.GetTopPlugin(), outer.get());
    inner.AddModule(*inner.Registry().FindByName(KString("Tag1")), true);
    EXPECT_EQ(outer->GetUndoList().Count(), 1);
    EXPECT_EQ(inner.GetUndoList().Count(), 0);
    EXPECT_EQ(inner.GetSlotCount(), 1);
    EXPECT_EQ(outer->UndoSuspendCounter().load(), 0);
}

struct LatencyListener : KEventReceiver {
    void OnLatency(const KPluginEventPayload&) { ++count; }
    int32_t count = 0;
};

// Switching a module, or its latency changing, may change the list's
// latency: the list says so, the switch from the GUI queue.
TEST(KAudioPluginListBase, SwitchesAndModuleLatencyAnnounceALatencyChange) {
    auto list = MakeList({"Tag1", "Tag2"});
    LatencyListener listener;
    list->LatencyChanged().AddHandler(&listener, &LatencyListener::OnLatency);
    list->GetSlot(1)->EnabledParameter().SetNormalizedValue(0.0);
    EXPECT_EQ(listener.count, 0);
    RunMainQueue();
    EXPECT_EQ(listener.count, 1);
    EXPECT_FALSE(list->GetSlot(1)->IsEnabled());
    ModuleOf(*list, 0).Fire(ModuleOf(*list, 0).LatencyChanged());
    EXPECT_EQ(listener.count, 2);
}

// A new order is heard through a fade down to silence and up again, with no
// step larger than the fade's; a code of the same order changes nothing.
TEST(KAudioPluginListBase, ANewOrderComesInThroughAFade) {
    auto list = MakeList({"Gain", "Clip"});
    HostBlock block(*list, 512);
    block.FillIn(0, 0.8f);
    list->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
    EXPECT_EQ(block.Out(0)[0], 1.0f);  // the first block plays at once
    list->SetOrderCode(2);             // the same order of two
    list->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
    EXPECT_EQ(*std::min_element(block.Out(0), block.Out(0) + 512), 1.0f);
    list->SetOrderCode(1);
    list->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
    const float* y = block.Out(0);
    float largest = 0.0f;
    for (int32_t i = 1; i < 512; ++i) largest = std::max(largest, std::fabs(y[i] - y[i - 1]));
    EXPECT_EQ(*std::min_element(y, y + 512), 0.0f);
    EXPECT_EQ(y[511], 1.6f);
    // A raised cosine over 4 ms to 1.6 moves at most 1.6 * pi / 2 / 192 a sample.
    EXPECT_LT(largest, 0.014f);
}

// The order changes between blocks while audio runs: each block fades from
// the old order to the new one and ends in it, and neither the change nor
// the blocks allocate.
TEST(KAudioPluginListBase, OrderChangesWhileRunningNeverAllocate) {
    auto list = MakeList({"Gain", "Clip"});
    HostBlock block(*list, 512);
    block.FillIn(0, 0.8f);
    HostBlock longBlock(*list, 5000);
    longBlock.FillIn(0, 0.8f);
    // The modules' frames make their room on the first long block, and on
    // the first fade for its shorter pieces (as on any sub-block split).
    list->ProcessBasicPlugin(longBlock.Ins(), longBlock.Outs(), 5000);
    list->SetOrderCode(1);
    list->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
    std::vector<float> low(8), high(8);
    {
        testsupport::AllocationCounter counter;
        for (std::size_t round = 0; round < 8; ++round) {
            list->SetOrderCode(static_cast<int32_t>(round % 2));
            list->ProcessBasicPlugin(block.Ins(), block.Outs(), 512);
            low[round] = *std::min_element(block.Out(0), block.Out(0) + 512);
            high[round] = block.Out(0)[511];
        }
        // Blocks longer than the set-up's run in pieces, still without a heap call.
        list->ProcessBasicPlugin(longBlock.Ins(), longBlock.Outs(), 5000);
        EXPECT_EQ(counter.Allocations(), 0u);
        EXPECT_EQ(counter.Frees(), 0u);
    }
    for (std::size_t round = 0; round < 8; ++round) {
        // The fade passes through silence between the two orders.
        EXPECT_EQ(low[round], 0.0f) << round;
        EXPECT_EQ(high[round], round % 2 == 0 ? 1.0f : 1.6f) << round;
    }
    EXPECT_FLOAT_EQ(longBlock.Out(0)[0], 1.6f);
    EXPECT_FLOAT_EQ(longBlock.Out(0)[4999], 1.6f);
}

}  // namespace
