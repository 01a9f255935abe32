#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "modulation/sections/KLinkValueParameter.h"
#include "modulation/sections/KNoWaitScope.h"
#include "support/MultiParameterTestSupport.h"

namespace {

KLinkValueParameter& At(KMultiParameter& mp, int link, KLinkValueParameter::Kind kind) {
    return (*mp.GetLinkValues())[static_cast<size_t>(3 * link + static_cast<int>(kind))];
}

// mp with its link value parameters and one link to "T0"; false when the
// block was not created.
bool WithLinkValuesAndALink(FakeSectionHost& host, KMultiParameter& mp) {
    mp.Settings().parameterRangesEnabled = true;
    if (!mp.StoreLinkValues()) return false;
    host.Link(mp.GetIndex(), "T0");
    return true;
}

}  // namespace

TEST(LinkValueParameter, BlockFollowsTheRangesFlag) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.Settings().parameterRangesEnabled = false;
    EXPECT_FALSE(mp.StoreLinkValues());
    EXPECT_EQ(mp.GetLinkValues(), nullptr);

    mp.Settings().parameterRangesEnabled = true;
    ASSERT_TRUE(mp.StoreLinkValues());
    ASSERT_NE(mp.GetLinkValues(), nullptr);
    EXPECT_FALSE(mp.StoreLinkValues());
    const auto& block = *mp.GetLinkValues();
    EXPECT_EQ(block[0].GetName(false).ToUtf8(), "Parameter 1 Value");
    EXPECT_EQ(block[2].GetName(true).ToUtf8(), "Parameter 1 Range");
    EXPECT_EQ(block[23].GetName(false).ToUtf8(), "Parameter 8 Range");
    const char* const kinds[3] = {"Value", "MaxValue", "Range"};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(block[static_cast<size_t>(i)].GetName(true).ToUtf8(),
                  "Parameter " + std::to_string(i / 3 + 1) + " " + kinds[i % 3])
            << i;
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(block[static_cast<size_t>(i)].IsAutomatable(), i < 12) << i;
        EXPECT_EQ(block[static_cast<size_t>(i)].GetStamp(), i < 12 ? 0u : 120000u) << i;
    }

    mp.Settings().parameterRangesEnabled = false;
    EXPECT_TRUE(mp.StoreLinkValues());
    EXPECT_EQ(mp.GetLinkValues(), nullptr);
}

TEST(LinkValueParameter, ForwardsToTheLinkAndIsNeutralWithoutIt) {
    FakeSectionHost host(1, 2);
    KMultiParameter& mp = host.Mp(0);
    mp.Settings().parameterRangesEnabled = true;
    ASSERT_TRUE(mp.StoreLinkValues());
    KLinkValueParameter& range = At(mp, 1, KLinkValueParameter::Kind::Range);
    KLinkValueParameter& value = At(mp, 0, KLinkValueParameter::Kind::Value);

    // No links yet: neutral answers, nothing changes.
    EXPECT_FALSE(value.SetNormalizedValue(0.7));
    EXPECT_EQ(value.GetNormalizedValue(), 0.0);
    EXPECT_EQ(value.GetText().ToUtf8(), "");

    host.Link(0, "T0");
    host.Link(0, "T1");
    EXPECT_TRUE(range.SetNormalizedValue(0.25));
    EXPECT_DOUBLE_EQ(mp.LinkAt(1).RangeParameter().GetNormalizedValue(), 0.25);
    EXPECT_DOUBLE_EQ(range.GetNormalizedValue(), 0.25);
    EXPECT_EQ(range.GetText().ToUtf8(), mp.LinkAt(1).RangeParameter().GetText().ToUtf8());
    EXPECT_FALSE(range.SetNormalizedValue(0.25));

    KLinkValueParameter& third = At(mp, 2, KLinkValueParameter::Kind::MaxValue);
    EXPECT_FALSE(third.SetNormalizedValue(0.5));
    EXPECT_EQ(third.GetNormalizedValue(), 0.0);
}

TEST(LinkValueParameter, AChangePropagatesTheMultiParameterAgain) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    mp.Settings().parameterRangesEnabled = true;
    ASSERT_TRUE(mp.StoreLinkValues());
    host.Link(0, "T0");
    FakeSectionHost::Automate(mp, 1.0);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 1.0);
    KLinkValueParameter& maxValue = At(mp, 0, KLinkValueParameter::Kind::MaxValue);
    ASSERT_TRUE(maxValue.SetNormalizedValue(0.5));
    maxValue.NotifyChanged(0.5);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.5);
}

// The multiparameter hears the change before the parameter's own OnChange
// handlers do, and they still run once each.
TEST(LinkValueParameter, OnChangeHandlersRunAfterThePropagation) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    ASSERT_TRUE(WithLinkValuesAndALink(host, mp));
    FakeSectionHost::Automate(mp, 1.0);
    KLinkValueParameter& maxValue = At(mp, 0, KLinkValueParameter::Kind::MaxValue);
    struct Watcher : KEventReceiver {
        void OnChange(const KParameterEvent&) { seen.push_back(target->Position()); }
        CountingTarget* target = nullptr;
        std::vector<double> seen;
    } first, second;
    first.target = second.target = &host.Target(0);
    maxValue.OnChange().AddHandler(&first, &Watcher::OnChange);
    maxValue.OnChange().AddHandler(&second, &Watcher::OnChange);
    ASSERT_TRUE(maxValue.SetNormalizedValue(0.5));
    maxValue.NotifyChanged(0.5);
    EXPECT_EQ(first.seen, std::vector<double>{0.5});
    EXPECT_EQ(second.seen, std::vector<double>{0.5});
}

// A link value parameter reached again from inside its own operation (the
// link's target notifying back) answers neutrally instead of locking twice.
TEST(LinkValueParameter, ANestedCallIsNeutral) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    ASSERT_TRUE(WithLinkValuesAndALink(host, mp));
    KLinkValueParameter& value = At(mp, 0, KLinkValueParameter::Kind::Value);
    struct Reentry : KEventReceiver {
        void OnChange(const KParameterEvent&) {
            nestedChanged = parameter->SetNormalizedValue(0.9);
            nestedRead = parameter->GetNormalizedValue();
            ++calls;
        }
        KLinkValueParameter* parameter = nullptr;
        bool nestedChanged = true;
        double nestedRead = -1.0;
        int calls = 0;
    } reentry;
    reentry.parameter = &value;
    mp.LinkAt(0).ValueParameter().OnChange().AddHandler(&reentry, &Reentry::OnChange);
    value.NotifyChanged(0.4);
    ASSERT_EQ(reentry.calls, 1);
    EXPECT_FALSE(reentry.nestedChanged);
    EXPECT_EQ(reentry.nestedRead, 0.0);
    // Outside the nesting the parameter forwards again.
    EXPECT_TRUE(value.SetNormalizedValue(0.3));
}

// Propagation that must not wait (the audio thread's) reaches a link value
// parameter whose section lock another thread holds: it returns at once,
// changes nothing, and the next propagation catches up.
TEST(LinkValueParameter, ANoWaitCallerNeverWaitsForTheSectionLock) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    ASSERT_TRUE(WithLinkValuesAndALink(host, mp));
    KLinkValueParameter& range = At(mp, 0, KLinkValueParameter::Kind::Range);
    const double before = range.GetNormalizedValue();
    const double processing = range.GetProcessingNormalized();

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        mp.SectionLock().Lock(true, true, false);
        held = true;
        while (!release) std::this_thread::yield();
        mp.SectionLock().Unlock(true);
    });
    while (!held) std::this_thread::yield();
    // The processing side never waits, scope or not: the last value read.
    auto read = std::async(std::launch::async, [&] { return range.GetProcessingNormalized(); });
    const bool readReturned = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    {
        KNoWaitScope noWait;
        EXPECT_FALSE(range.SetNormalizedValue(0.8));
        EXPECT_EQ(range.GetNormalizedValue(), 0.0);
        EXPECT_EQ(range.GetText().ToUtf8(), "");
    }
    release = true;
    holder.join();
    ASSERT_TRUE(readReturned);
    EXPECT_EQ(read.get(), processing);
    EXPECT_DOUBLE_EQ(range.GetNormalizedValue(), before);
    {
        KNoWaitScope noWait;
        EXPECT_TRUE(range.SetNormalizedValue(0.8));
    }
    EXPECT_DOUBLE_EQ(mp.LinkAt(0).RangeParameter().GetNormalizedValue(), 0.8);
}
