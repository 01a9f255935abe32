#include "plugin/modular/KAudioPluginModular.h"
#include "plugin/modular/KModularContext.h"

#include "support/ContextRecord.h"
#include "support/HostBlock.h"
#include "support/ModularTestContainer.h"
#include "support/PassThroughPlugin.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

using testsupport::PassThroughPlugin;

using testsupport::TestModular;

// A module that runs contexts (through its in-place block): both scale by
// gain; it records what the protocol asked of it.
class ContextGain : public PassThroughPlugin {
public:
    explicit ContextGain(float g, int32_t size = 0) : gain(g), contextSize(size) {}

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override { Scale(inputs, outputs, count); }
    // A module that asks for room of its own lays its record out there.
    int32_t GetContextSize(void* memory) override {
        if (memory != nullptr && contextSize >= static_cast<int32_t>(sizeof(KProcessContext)))
            new (memory) KProcessContext(nullptr);
        return contextSize;
    }
    bool BeginContext(const KContextNote*, KProcessContext*) override {
        ++begins;
        return accept;
    }
    void ContextHook2(const KContextNote*, KProcessContext*) override { ++hooks; }
    int32_t ProcessModule(float** inputs, float** outputs, int32_t count) override {
        ++runs;
        Scale(inputs, outputs, count);
        return KProcessContext::kRan;
    }
    void BroadcastToModules(intptr_t value) override { broadcast = value; }

    float gain;
    int32_t contextSize;
    intptr_t broadcast = 0;
    bool accept = true;
    int32_t begins = 0;
    int32_t hooks = 0;
    int32_t runs = 0;

private:
    void Scale(float** inputs, float** outputs, int32_t count) {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs != nullptr ? inputs[c][i] * gain : 0.0f;
    }
};

std::unique_ptr<TestModular> MakeContainer(int32_t inputBuses = 1, int32_t outputBuses = 1) {
    return testsupport::MakeModular(inputBuses, outputBuses);
}

using Record = testsupport::ContextRecord;

using testsupport::HostBlock;

constexpr int32_t kBase = KProcessContext::Aligned(sizeof(KProcessContext));

TEST(ModularContext, LayoutGivesEveryModuleAtLeastABaseRecordOwnedByIt) {
    auto modular = MakeContainer();
    std::vector<ContextGain*> modules;
    const int32_t sizes[] = {0, 4, 100};
    for (int32_t row = 0; row < 3; ++row) {
        auto m = std::make_unique<ContextGain>(1.0f, sizes[row]);
        modules.push_back(m.get());
        modular->PlaceModule(0, row, std::move(m), 1, 1);
    }
    ASSERT_EQ(modular->GetContextChildCount(), 3);
    const int32_t expected = KProcessContext::Aligned(sizeof(KModularContext)) + KProcessContext::Aligned(12) + kBase +
                             kBase + KProcessContext::Aligned(100);
    EXPECT_EQ(modular->GetContextSize(nullptr), expected);
    Record record(*modular);
    KContainerContext* r = record.Get();
    EXPECT_EQ(r->id, modular->GetGeneration());
    EXPECT_EQ(r->count, 3);
    EXPECT_EQ(r->orderCode, 0);
    EXPECT_EQ(r->laidOut, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r->Child(i)->owner, &modular->GetContextChild(i));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r->Child(i)) % KProcessContext::kContextAlign, 0u);
    }
    EXPECT_EQ(r->table[1] - r->table[0], kBase);
    EXPECT_EQ(r->table[2] - r->table[1], kBase);
}

TEST(ModularContext, ARecordOfAnOlderGraphIsRefused) {
    auto modular = MakeContainer();
    modular->PlaceModule(0, 0, std::make_unique<ContextGain>(2.0f), 1, 1);
    Record record(*modular);
    modular->BuildGraph(false);
    HostBlock host(*modular, 16);
    host.Out(0)[0] = 5.0f;
    EXPECT_FALSE(modular->BeginContext(nullptr, record.Get()));
    EXPECT_EQ(modular->ProcessModule(nullptr, record.Get(), host.Ins(), host.Outs(), 16, false),
              KProcessContext::kRefused);
    EXPECT_EQ(host.Out(0)[0], 5.0f);  // nothing touched
}

TEST(ModularContext, ABusyModuleLeavesTheRecordStale) {
    auto modular = MakeContainer();
    modular->PlaceModule(0, 0, std::make_unique<ContextGain>(1.0f), 1, 1);
    modular->PlaceModule(0, 1, std::make_unique<ContextGain>(1.0f), 1, 1);
    KAudioPlugin& second = modular->GetContextChild(1);
    testsupport::ThreadActor other;
    other.Run([&] { second.ProcessingLock().Lock(true, true, false); });
    {
        Record record(*modular);
        EXPECT_EQ(record.Get()->id, modular->GetGeneration() - 1);
        EXPECT_EQ(record.Get()->laidOut, 1);
        EXPECT_FALSE(modular->BeginContext(nullptr, record.Get()));
    }
    other.Run([&] { second.ProcessingLock().Unlock(true); });
}

// A context run of a chain gives what the block road gives, with the
// container's buffers and with the record's own.
TEST(ModularContext, ARunMatchesTheBlockRoad) {
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own buffers" : "container buffers");
        auto modular = MakeContainer();
        modular->PlaceModule(0, 0, std::make_unique<ContextGain>(2.0f), 1, 1);
        KModularModuleSlot* side = modular->PlaceModule(1, 0, std::make_unique<ContextGain>(-1.0f), 1, 1);
        side->Routing().SetInput(0, 0);
        modular->PlaceModule(0, 2, std::make_unique<ContextGain>(3.0f), 1, 1);
        modular->BuildGraph(false);
        HostBlock block(*modular, 64), run(*modular, 64);
        for (int32_t i = 0; i < 64; ++i) block.In(0)[i] = run.In(0)[i] = 0.01f * static_cast<float>(i);
        modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 64);
        Record record(*modular);
        ASSERT_TRUE(modular->BeginContext(nullptr, record.Get()));
        EXPECT_EQ(modular->ProcessModule(nullptr, record.Get(), run.Ins(), run.Outs(), 64, own), KProcessContext::kRan);
        for (int32_t ch = 0; ch < 2; ++ch) EXPECT_TRUE(std::equal(run.Out(ch), run.Out(ch) + 64, block.Out(ch))) << ch;
        EXPECT_NE(block.Out(0)[10], 0.0f);
    }
}

TEST(ModularContext, ARefusingModuleStaysInactiveAndPassesItsInput) {
    auto modular = MakeContainer();
    auto refusing = std::make_unique<ContextGain>(4.0f);
    ContextGain* module = refusing.get();
    module->accept = false;
    modular->PlaceModule(0, 0, std::move(refusing), 1, 1);
    Record record(*modular);
    EXPECT_TRUE(modular->BeginContext(nullptr, record.Get()));
    EXPECT_FALSE(record.Get()->Child(0)->active);
    modular->ContextHook2(nullptr, record.Get());
    EXPECT_EQ(module->hooks, 0);
    HostBlock host(*modular, 8);
    host.In(0)[3] = 0.5f;
    EXPECT_EQ(modular->ProcessModule(nullptr, record.Get(), host.Ins(), host.Outs(), 8, false), KProcessContext::kRan);
    EXPECT_EQ(module->runs, 0);
    EXPECT_FLOAT_EQ(host.Out(0)[3], 0.5f);
}

TEST(ModularContext, ABypassedModuleWithoutSkipCopiesEachInputToItsOutput) {
    auto modular = MakeContainer();
    auto bypassed = std::make_unique<ContextGain>(4.0f);
    ContextGain* module = bypassed.get();
    modular->PlaceModule(0, 0, std::move(bypassed), 1, 1);
    Record record(*modular);
    ASSERT_TRUE(modular->BeginContext(nullptr, record.Get()));
    ASSERT_TRUE(record.Get()->Child(0)->active);
    module->SetBypass(true);
    HostBlock host(*modular, 8);
    host.In(0)[3] = 0.5f;
    modular->ProcessModule(nullptr, record.Get(), host.Ins(), host.Outs(), 8, false);
    EXPECT_EQ(module->runs, 0);
    EXPECT_FLOAT_EQ(host.Out(0)[3], 0.5f);
}

TEST(ModularContext, WithoutModulesInputBusZeroReachesTheOnlyOutput) {
    auto modular = MakeContainer(2, 1);
    Record record(*modular);
    HostBlock host(*modular, 8);
    const int32_t stride = modular->GetChannelStride();
    for (int32_t ch = 0; ch < 2 * stride; ++ch) host.FillIn(ch, 0.25f);
    EXPECT_EQ(modular->ProcessModule(nullptr, record.Get(), host.Ins(), host.Outs(), 8, false), KProcessContext::kRan);
    EXPECT_FLOAT_EQ(host.Out(0)[5], 0.25f);
    EXPECT_FLOAT_EQ(host.Out(1)[5], 0.25f);
}

TEST(ModularContext, MayRunFollowsTheSlotsFilterAndZone) {
    auto modular = MakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, std::make_unique<ContextGain>(1.0f), 1, 1);
    struct Case {
        int32_t midiChannel;
        int32_t velocityMin;
        int32_t velocityMax;
        bool pedalUp;
        KContextNote note;
        bool expected;
    };
    const Case cases[] = {
        {2, 0, 127, true, {60, 1, 1.0}, true},    // channel 2 is index 1
        {2, 0, 127, true, {60, 2, 1.0}, false},   //
        {0, 0, 127, true, {60, 9, 1.0}, true},    // 0 takes every channel
        {0, 64, 127, true, {60, 0, 0.5}, true},   // 0.5 counts as 64 (ties to even)
        {0, 0, 63, true, {60, 0, 0.5}, false},    //
        {0, 0, 127, false, {60, 0, 1.0}, false},  // pedal up, zone closed for it
        {0, 0, 127, true, {128, 0, 1.0}, false},  // outside the note range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.note.channel << " velocity " << c.note.velocity);
        slot->GetZone() = {true, c.pedalUp, c.velocityMin, c.velocityMax};
        slot->SetMIDIChannel(c.midiChannel);
        EXPECT_EQ(modular->MayRun(0, &c.note, nullptr), c.expected);
    }
    slot->Module().SetBypass(true);
    EXPECT_FALSE(modular->MayRun(0, nullptr, nullptr));
}

TEST(ModularContext, PrepareBlockReachesDisabledModules) {
    auto modular = MakeContainer();
    auto off = std::make_unique<ContextGain>(1.0f);
    ContextGain* module = off.get();
    modular->PlaceModule(0, 0, std::move(off), 1, 1)->SetEnabled(false);
    modular->BuildGraph(false);
    EXPECT_EQ(modular->GetContextChildCount(), 0);
    const int32_t before = module->updates;
    module->MarkParametersChanged();
    modular->PrepareBlock();
    EXPECT_EQ(module->updates, before + 1);
}

TEST(ModularContext, ABroadcastReachesTheRunningModulesOnly) {
    auto modular = MakeContainer();
    auto on = std::make_unique<ContextGain>(1.0f);
    auto off = std::make_unique<ContextGain>(1.0f);
    ContextGain* running = on.get();
    ContextGain* disabled = off.get();
    modular->PlaceModule(0, 0, std::move(on), 1, 1);
    modular->PlaceModule(0, 1, std::move(off), 1, 1)->SetEnabled(false);
    modular->BuildGraph(false);
    modular->BroadcastToModules(42);
    EXPECT_EQ(running->broadcast, 42);
    EXPECT_EQ(disabled->broadcast, 0);
}

}  // namespace
