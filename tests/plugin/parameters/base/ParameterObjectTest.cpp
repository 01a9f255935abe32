// The parameter object: definition, store names, the refresh paths and the
// coalesced deferred change, which never waits for the event lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/events/KEventLock.h"
#include "support/ParameterTestSupport.h"

namespace {

// The least concrete parameter: a position of its own.
class PlainParameter : public KParameter {
public:
    double GetNormalizedValue() const override { return position; }
    bool SetNormalizedValue(double p) override {
        position = p;
        return KParameter::SetNormalizedValue(p);
    }
    void NotifyChanged(double p) override {
        ++notified;
        KParameter::NotifyChanged(p);
    }

    double position = 0.25;
    int notified = 0;
};

TEST(ParameterDefine, NamesIdentifiersAndOwner) {
    RecordingOwner owner;
    PlainParameter tilde;
    tilde.Define(&owner, "Shown", "~", "help");
    EXPECT_EQ(tilde.GetNameText().ToUtf8(), "Shown");
    EXPECT_TRUE(tilde.GetIdentifier().IsEmpty());
    EXPECT_FALSE(tilde.HasFlagB(KParameter::kPersistent));
    PlainParameter byName;
    byName.Define(&owner, "Gain", "", "");
    EXPECT_EQ(byName.GetIdentifier().ToUtf8(), "Gain");
    EXPECT_EQ(byName.GetStoreName(true, false).ToUtf8(), "#Gain");
    EXPECT_EQ(byName.GetStoreName(false, false).ToUtf8(), "parameterGain");
    PlainParameter unnamed;
    unnamed.Define(&owner, "", "Ignored", "some help");
    EXPECT_TRUE(unnamed.GetNameText().IsEmpty());
    EXPECT_TRUE(unnamed.GetIdentifier().IsEmpty());
    EXPECT_EQ(unnamed.GetHelp().ToUtf8(), "some help");
    ASSERT_EQ(owner.parameters.size(), 3u);
    EXPECT_EQ(owner.parameters[0], &tilde);
    EXPECT_EQ(unnamed.GetOwner(), &owner);
    PlainParameter orphan;
    orphan.Define(nullptr, "Alone", "A", "");
    EXPECT_EQ(orphan.GetOwner(), nullptr);
}

TEST(ParameterDefine, ConstructionFlags) {
    PlainParameter p;
    EXPECT_EQ(p.GetFlagsA(), 0xD8);
    EXPECT_EQ(p.GetFlagsB(), 0x85);
    EXPECT_EQ(p.GetFlagsC(), 0x4F);
    EXPECT_EQ(p.GetFlagsD(), 0);
    EXPECT_EQ(p.GetFlagsE(), 0x5E);
    EXPECT_EQ(p.GetMarkerValue(), 1.7e308);
}

TEST(ParameterStoreName, TrimAndKeepRules) {
    struct Case {
        const char* identifier;
        bool shortForm, force, trim, keepLast, keepSecondLast;
        const char* expected;
    } cases[] = {
        {"Band12", true, true, true, false, false, "#Band"},
        {"Band12", true, true, true, true, false, "#Band2"},
        {"Band12", true, true, true, true, true, "#Band12"},
        {"Band12", true, false, true, true, false, "#Band12"},
        {"Band1Gain", true, true, true, false, false, "#Band1Gain"},
        {"Band 3 Gain 2", false, true, true, false, false, "parameterBand 3 Gain"},
        {"Band 3 Gain 2", false, true, true, true, false, "parameterBand 3 Gain2"},
        {"Band 3 Gain 2", false, true, false, false, false, "parameterBand 3 Gain 2"},
        {"Gain", true, true, true, false, false, "#Gain"},
        {"Gain", true, true, true, true, false, "#Gain"},
        {"Gain3", true, true, true, false, false, "#Gain"},
    };
    for (const Case& c : cases) {
        PlainParameter p;
        p.Define(nullptr, "n", KString::FromLatin1(c.identifier), "");
        p.SetFlagE(KParameter::kNormaliseStoreName, c.trim);
        p.SetFlagC(KParameter::kKeepLastChar, c.keepLast);
        p.SetFlagD(KParameter::kKeepSecondLastChar, c.keepSecondLast);
        EXPECT_EQ(p.GetStoreName(c.shortForm, c.force).ToUtf8(), c.expected) << c.identifier;
    }
}

TEST(ParameterNotify, MarksTheOwnerAndRunsOnChange) {
    RecordingOwner owner;
    EventCounter counter;
    PlainParameter p;
    p.Define(&owner, "P", "P", "");
    p.OnChange().AddHandler(&counter, &EventCounter::On);
    p.NotifyChanged(0.5);
    EXPECT_EQ(owner.changedMarks, 1);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.last, &p);
    p.SetFlagA(KParameter::kMarksOwnerChanged, false);
    p.NotifyChanged(0.5);
    EXPECT_EQ(owner.changedMarks, 1);
}

TEST(ParameterUpdate, HostRegisteredContinuousGoesThroughTheHostPath) {
    EventCounter host, edit, deferred;
    PlainParameter p;
    p.OnHostChange().AddHandler(&host, &EventCounter::On);
    p.OnEdit().AddHandler(&edit, &EventCounter::On);
    p.OnChangeDeferred().AddHandler(&deferred, &EventCounter::On);
    p.SetFlagA(KParameter::kHostRegistered, true);
    p.Update(true, false, true);
    EXPECT_EQ(p.notified, 0);
    EXPECT_EQ(host.calls, 1);
    EXPECT_EQ(edit.calls, 1);
    p.Update(false, true, false);
    EXPECT_EQ(p.notified, 1);
    p.SetFlagA(KParameter::kDiscrete, true);
    p.Update(false, false, false);
    EXPECT_EQ(p.notified, 2);
    EXPECT_EQ(host.calls, 1);
    RunMainQueue();
    EXPECT_EQ(deferred.calls, 1);
}

TEST(ParameterDeferred, ABurstPostsOneChange) {
    EventCounter deferred;
    PlainParameter p;
    p.SetNormalizedValue(0.1);  // no handler: nothing is posted
    EXPECT_EQ(p.OnChangeDeferred().PendingCount(), 0);
    p.OnChangeDeferred().AddHandler(&deferred, &EventCounter::On);
    for (int i = 0; i < 5; ++i) p.SetNormalizedValue(0.1 * i);
    EXPECT_EQ(p.OnChangeDeferred().PendingCount(), 1);
    RunMainQueue();
    EXPECT_EQ(deferred.calls, 1);
    EXPECT_EQ(deferred.last, &p);
    p.SetNormalizedValue(0.9);
    RunMainQueue();
    EXPECT_EQ(deferred.calls, 2);
}

TEST(ParameterDeferred, AChangeWhileAnotherThreadHoldsTheEventLockDoesNotWaitAndArrives) {
    const bool wasLocking = IsEventLockingEnabled();
    SetEventLockingEnabled(true);
    EventCounter deferred;
    PlainParameter p;
    p.OnChangeDeferred().AddHandler(&deferred, &EventCounter::On);
    std::atomic<bool> held{false}, release{false}, posted{false};
    std::thread holder([&] {
        LockEvents();
        held = true;
        while (!release) std::this_thread::yield();
        UnlockEvents();
    });
    while (!held) std::this_thread::yield();
    // As the audio thread would: a burst of changes while the lock is busy.
    std::thread audio([&] {
        for (int i = 0; i < 5; ++i) p.SetNormalizedValue(0.1 * i);
        posted = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!posted && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(posted.load()) << "the change waited for the event lock";
    EXPECT_EQ(p.OnChangeDeferred().PendingCount(), 0);
    release = true;
    holder.join();
    audio.join();
    EXPECT_EQ(deferred.calls, 0);
    RunMainQueue();
    EXPECT_EQ(deferred.calls, 1);
    EXPECT_EQ(deferred.last, &p);
    // With the lock free again the next change posts at once.
    p.SetNormalizedValue(0.9);
    EXPECT_EQ(p.OnChangeDeferred().PendingCount(), 1);
    RunMainQueue();
    EXPECT_EQ(deferred.calls, 2);
    SetEventLockingEnabled(wasLocking);
}

}  // namespace
