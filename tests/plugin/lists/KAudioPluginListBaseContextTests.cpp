#include "plugin/lists/KOrder.h"

#include "support/AllocationCounter.h"
#include "support/ContextRecord.h"
#include "support/HostBlock.h"
#include "support/ModularTestContainer.h"
#include "support/OrderTestModules.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using testsupport::ContextRecord;
using testsupport::HostBlock;
using testsupport::OrderTestModule;

using testsupport::MakeList;
using testsupport::ModuleOf;

// The value tag modules leave when they run in this order from 1.
float AudioPluginListBaseContextTags(const std::vector<int32_t>& order) {
    float y = 1.0f;
    for (int32_t index : order) y = y * 10.0f + static_cast<float>(index + 1);
    return y;
}

// One context run of a block whose channels all hold value; answers the
// result and leaves the last output sample in last.
int32_t RunContext(KOrder& list, ContextRecord& record, float value, float& last, int32_t length = 64) {
    HostBlock block(list, length);
    for (int32_t c = 0; c < list.GetChannelStride(); ++c) block.FillIn(c, value);
    block.Out(0)[length - 1] = -7.0f;
    const int32_t result = list.ProcessModule(nullptr, record.Get(), block.Ins(), block.Outs(), length, false);
    last = block.Out(0)[length - 1];
    return result;
}

TEST(ListContext, TheRecordCarriesTheOrderAndARecordPerModule) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3"});
    list->SetOrderCode(4);
    const int32_t base = KProcessContext::Aligned(sizeof(KProcessContext));
    EXPECT_EQ(list->GetContextSize(nullptr),
              KProcessContext::Aligned(sizeof(KContainerContext)) + KProcessContext::Aligned(12) + 3 * base);
    ContextRecord record(*list);
    EXPECT_EQ(record.Get()->orderCode, 4);
    EXPECT_EQ(record.Get()->id, list->GetContextId());
    ASSERT_EQ(record.Get()->laidOut, 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(record.Get()->Child(i)->owner, &list->GetSlot(i)->Module());
}

// Every order of four runs as the block road runs it.
TEST(ListContext, ARunFollowsTheOrderOfEveryCode) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3", "Tag4"});
    for (int32_t code = 0; code < 24; ++code) {
        list->SetOrderCode(code);
        std::vector<int32_t> order;
        for (int32_t p = 0; p < 4; ++p) order.push_back(list->GetOrderAt(p));
        ContextRecord record(*list);
        float last = 0.0f;
        ASSERT_EQ(RunContext(*list, record, 1.0f, last), KProcessContext::kRan) << code;
        EXPECT_EQ(last, AudioPluginListBaseContextTags(order)) << code;
    }
}

TEST(ListContext, ARecordOfAnotherOrderOrModuleSetIsRefusedUntouched) {
    auto list = MakeList({"Tag1", "Tag2"});
    float last = 0.0f;
    {
        ContextRecord record(*list);
        list->SetOrderCode(1);
        EXPECT_EQ(RunContext(*list, record, 1.0f, last), KProcessContext::kRefused);
        EXPECT_EQ(last, -7.0f);
    }
    {
        ContextRecord record(*list);
        list->AddModule(*list->Registry().FindByName(KString("Tag3")), false);
        EXPECT_EQ(RunContext(*list, record, 1.0f, last), KProcessContext::kRefused);
        EXPECT_EQ(last, -7.0f);
    }
    ContextRecord fresh(*list);
    EXPECT_EQ(RunContext(*list, fresh, 1.0f, last), KProcessContext::kRan);
}

// Disabled and bypassed modules are both left out, and only modules that
// ran switch the buffers (an even count ends in the scratch channels).
TEST(ListContext, DisabledAndBypassedModulesAreSkipped) {
    struct Case {
        int32_t disabled;
        int32_t bypassed;
        std::vector<int32_t> ran;
    };
    const Case cases[] = {
        {-1, -1, {0, 1, 2}},
        {1, -1, {0, 2}},
        {-1, 0, {1, 2}},
        {0, 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disabled " << c.disabled << " bypassed " << c.bypassed);
        auto list = MakeList({"Tag1", "Tag2", "Tag3"});
        if (c.disabled >= 0) list->GetSlot(c.disabled)->SetEnabled(false);
        if (c.bypassed >= 0) ModuleOf(*list, c.bypassed).SetBypass(true);
        ContextRecord record(*list);
        float last = 0.0f;
        ASSERT_EQ(RunContext(*list, record, 1.0f, last), KProcessContext::kRan);
        EXPECT_EQ(last, AudioPluginListBaseContextTags(c.ran));
        for (int32_t i = 0; i < 3; ++i) {
            const bool expected = std::find(c.ran.begin(), c.ran.end(), i) != c.ran.end();
            EXPECT_EQ(ModuleOf(*list, i).contextRuns > 0, expected) << i;
        }
    }
}

TEST(ListContext, AModuleThatRefusesMakesTheRunRefuse) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3"});
    ModuleOf(*list, 1).refuseContexts = true;
    ContextRecord record(*list);
    float last = 0.0f;
    EXPECT_EQ(RunContext(*list, record, 1.0f, last), KProcessContext::kRefused);
    EXPECT_EQ(ModuleOf(*list, 2).contextRuns, 0);
}

TEST(ListContext, WithoutModulesTheInputPasses) {
    auto list = MakeList({});
    ContextRecord record(*list);
    float last = 0.0f;
    EXPECT_EQ(RunContext(*list, record, 0.25f, last), KProcessContext::kRan);
    EXPECT_EQ(last, 0.25f);
}

// A block longer than the run's stack scratch runs in pieces.
TEST(ListContext, ALongBlockRunsInPieces) {
    auto list = MakeList({"Tag1", "Tag2"});
    ContextRecord record(*list);
    const int32_t length = 3 * KAudioPluginListBase::kContextScratch + 5;
    HostBlock block(*list, length);
    for (int32_t i = 0; i < length; ++i) block.In(0)[i] = static_cast<float>(i % 7);
    ASSERT_EQ(list->ProcessModule(nullptr, record.Get(), block.Ins(), block.Outs(), length, false),
              KProcessContext::kRan);
    for (int32_t i = 0; i < length; ++i)
        ASSERT_EQ(block.Out(0)[i], (static_cast<float>(i % 7) * 10.0f + 1.0f) * 10.0f + 2.0f) << i;
    EXPECT_GT(ModuleOf(*list, 0).contextRuns, 3);
}

TEST(ListContext, BeginContextKeepsGoingPastAModuleThatRefuses) {
    auto list = MakeList({"Tag1", "Tag2"});
    ModuleOf(*list, 0).acceptContexts = false;
    ContextRecord record(*list);
    EXPECT_TRUE(list->BeginContext(nullptr, record.Get()));
    EXPECT_FALSE(record.Get()->Child(0)->active);
    EXPECT_TRUE(record.Get()->Child(1)->active);
    list->ContextHook1(nullptr, record.Get());
    EXPECT_EQ(ModuleOf(*list, 0).hooks, 0);
    EXPECT_EQ(ModuleOf(*list, 1).hooks, 1);
}

TEST(ListContext, ABusyModuleLeavesTheRecordStale) {
    auto list = MakeList({"Tag1", "Tag2"});
    KAudioPlugin& second = list->GetSlot(1)->Module();
    testsupport::ThreadActor other;
    other.Run([&] { second.ProcessingLock().Lock(true, true, false); });
    {
        ContextRecord record(*list);
        EXPECT_EQ(record.Get()->id, list->GetContextId() - 1);
        EXPECT_FALSE(list->BeginContext(nullptr, record.Get()));
        float last = 0.0f;
        EXPECT_EQ(RunContext(*list, record, 1.0f, last), KProcessContext::kRefused);
    }
    other.Run([&] { second.ProcessingLock().Unlock(true); });
}

TEST(ListContext, ABroadcastReachesEveryModuleEnabledOrNot) {
    auto list = MakeList({"Tag1", "Tag2"});
    list->GetSlot(1)->SetEnabled(false);
    list->BroadcastToModules(42);
    EXPECT_EQ(ModuleOf(*list, 0).broadcast, 42);
    EXPECT_EQ(ModuleOf(*list, 1).broadcast, 42);
}

TEST(ListContext, PrepareBlockReachesDisabledModules) {
    auto list = MakeList({"Tag1", "Tag2"});
    list->GetSlot(1)->SetEnabled(false);
    const int32_t before = ModuleOf(*list, 1).updates;
    ModuleOf(*list, 1).MarkParametersChanged();
    list->PrepareBlock();
    EXPECT_EQ(ModuleOf(*list, 1).updates, before + 1);
}

TEST(ListContext, ARunAllocatesNothing) {
    auto list = MakeList({"Tag1", "Tag2", "Tag3"});
    ContextRecord record(*list);
    HostBlock block(*list, 512);
    testsupport::AllocationCounter counter;
    for (int32_t i = 0; i < 8; ++i)
        ASSERT_EQ(list->ProcessModule(nullptr, record.Get(), block.Ins(), block.Outs(), 512, true),
                  KProcessContext::kRan);
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

// A list placed in a modular container runs its modules in order when the
// container runs a context, with the record the container laid out for it.
TEST(ListContext, ANestedListRunsInsideTheContainersContext) {
    auto owned = MakeList({"Tag1", "Tag2", "Tag3"});
    KOrder* list = owned.get();
    list->SetOrderCode(3);
    std::vector<int32_t> order;
    for (int32_t p = 0; p < 3; ++p) order.push_back(list->GetOrderAt(p));
    auto modular = testsupport::MakeModular(1, 1);
    modular->PlaceModule(0, 0, std::move(owned), 1, 1);
    ContextRecord record(*modular);
    ASSERT_TRUE(modular->BeginContext(nullptr, record.Get()));
    HostBlock block(*modular, 32);
    block.FillIn(0, 1.0f);
    ASSERT_EQ(modular->ProcessModule(nullptr, record.Get(), block.Ins(), block.Outs(), 32, true),
              KProcessContext::kRan);
    EXPECT_EQ(block.Out(0)[31], AudioPluginListBaseContextTags(order));
    // A new order makes the list's part of the record stale, and with it the run.
    list->SetOrderCode(4);
    EXPECT_EQ(modular->ProcessModule(nullptr, record.Get(), block.Ins(), block.Outs(), 32, true),
              KProcessContext::kRefused);
}

}  // namespace
