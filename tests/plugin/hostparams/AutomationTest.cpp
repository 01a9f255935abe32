#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/hostparams/KAutomationQueue.h"
#include "plugin/hostparams/KSyncGroup.h"

#include "support/AllocationCounter.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using testsupport::HostParameterPlugin;
using testsupport::ManualClock;
using testsupport::TestHostAdapter;
using EditKind = TestHostAdapter::EditKind;

namespace {

constexpr int32_t kEnd = KAutomationQueue::kEndOfBlock;

// A host with a gain plug-in, set up and one block processed (so changes
// are no longer applied at once).
struct GainHost {
    explicit GainHost(int32_t rows = 2) {
        auto p = std::make_unique<HostParameterPlugin>();
        for (int32_t i = 0; i < rows; ++i) p->AddValue(i == 0 ? "Gain" : "Other");
        p->applyGain = true;
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        Run(512);
        plugin->pieces = 0;
        host->edits.clear();
    }
    // One block of ones through both channels; left output returned.
    std::vector<float> Run(int32_t n) {
        std::vector<float> inL(n, 1.0f), inR(n, 1.0f), outL(n, 0.0f), outR(n, 0.0f);
        host->Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, n);
        return outL;
    }
    HostParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

// A parameter that records every value the interpolation sets.
struct AutomationRecorder : KParameterDoubleOf<KValueDouble> {
    AutomationRecorder() : KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0) {}
    void NotifyChanged(double x) override {
        values.push_back(x);
        KParameterDoubleOf<KValueDouble>::NotifyChanged(x);
    }
    std::vector<double> values;
};

struct Piece {
    int32_t length;
    double value;  // the value set for the piece's end
};

// Runs a block the way the frame does and lists its pieces.
std::vector<Piece> RunBlock(KAutomationQueue& q, AutomationRecorder& r, int32_t n, int32_t maxPiece = 4096,
                            int32_t finePiece = 4096) {
    std::vector<Piece> pieces;
    int32_t length = q.Prepare(n, maxPiece, finePiece, false);
    int32_t remaining = n;
    while (remaining > 0) {
        const int32_t piece = std::max(1, std::min(length, remaining));
        length = q.Process(piece, maxPiece);
        pieces.push_back({piece, r.GetProcessingValue()});
        remaining -= piece;
    }
    q.Finish();
    return pieces;
}

}  // namespace

TEST(ParameterInterpolation, PiecesEndOnThePoints) {
    struct Case {
        std::vector<KAutomationPoint> points;  // after the implicit (0, 0.2)
        int32_t block;
        std::vector<Piece> pieces;
        bool stays;
    };
    const Case cases[] = {
        {{{64, 0.6}}, 128, {{64, 0.6}, {64, 0.6}}, false},
        {{{kEnd, 0.6}}, 128, {{128, 0.6}}, false},
        {{{32, 0.3}, {32, 0.7}}, 128, {{32, 0.7}, {96, 0.7}}, false},
        {{{300, 0.5}}, 128, {{128, 0.2 + 0.3 * 128.0 / 300.0}}, true},
        {{{16, 0.4}, {48, 0.8}}, 64, {{16, 0.4}, {32, 0.8}, {16, 0.8}}, false},
    };
    for (const Case& c : cases) {
        KAutomationQueue q;
        q.Reserve(1);
        AutomationRecorder r;
        r.NotifyChanged(0.2);
        for (const KAutomationPoint& p : c.points) q.Schedule(0, r, false, p.position, p.value, 0.2);
        const std::vector<Piece> pieces = RunBlock(q, r, c.block);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.block;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].length, c.pieces[i].length) << i;
            EXPECT_NEAR(pieces[i].value, c.pieces[i].value, 1e-12) << i;
        }
        EXPECT_EQ(q.ActiveCount(), c.stays ? 1 : 0);
        if (c.stays) { EXPECT_EQ(q.Find(0)->points[1].position, 300 - 128); }
    }
}

TEST(ParameterInterpolation, SplittingParametersAndJumps) {
    KAutomationQueue q;
    q.Reserve(2);
    AutomationRecorder r;
    q.Schedule(0, r, true, 100, 1.0, 0.0);
    int32_t maxPiece = 1024;
    EXPECT_EQ(q.Prepare(512, maxPiece, 32, false), 32);
    EXPECT_EQ(maxPiece, 32);
    q.Clear();
    // After a load the block starts at the last values at once.
    q.Schedule(0, r, false, 100, 0.3, 0.0);
    q.Schedule(0, r, false, 200, 0.9, 0.0);
    maxPiece = 1024;
    EXPECT_EQ(q.Prepare(512, maxPiece, 32, true), 512);
    EXPECT_DOUBLE_EQ(r.GetProcessingValue(), 0.9);
    EXPECT_EQ(q.ActiveCount(), 0);
    EXPECT_EQ(q.PoolCount(), 2);
}

// The pool grows to the largest count asked for, in blocks, and every
// record in it takes a row: one more row than reserved finds it empty.
TEST(ParameterInterpolation, ThePoolHoldsTheLargestReservedCountOfRecords) {
    KAutomationQueue q;
    for (int32_t count : {2, 5, 3}) q.Reserve(count);
    EXPECT_EQ(q.PoolCount(), 5);
    AutomationRecorder r;
    for (int32_t row = 0; row < 5; ++row) EXPECT_TRUE(q.Schedule(row, r, false, 10 + row, 0.5, 0.0)) << row;
    EXPECT_FALSE(q.Schedule(5, r, false, 20, 0.5, 0.0));
    EXPECT_EQ(q.ActiveCount(), 5);
    q.Clear();
    EXPECT_EQ(q.PoolCount(), 5);
}

TEST(ParameterInterpolation, TheSixtyFifthPointOverwritesPoint63) {
    GainHost h;
    for (int32_t i = 1; i <= 64; ++i) h.host->GetPlugin()->ScheduleParameterChange(i, 0, i / 100.0);
    const KAutomationEvent* e = h.plugin->AutomationEvents().Find(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count, 64);
    EXPECT_EQ(e->points[62].position, 62);
    EXPECT_EQ(e->points[63].position, 64);
    EXPECT_DOUBLE_EQ(e->points[63].value, 0.64);
    // Two points for one row: a record with three points.
    GainHost g;
    g.plugin->ScheduleParameterChange(32, 0, 0.5);
    g.plugin->ScheduleParameterChange(96, 0, 0.7);
    EXPECT_EQ(g.plugin->AutomationEvents().Find(0)->count, 3);
}

TEST(ParameterInterpolation, AChangeAtOffset100TakesEffectAtSample100) {
    GainHost h;
    h.plugin->ScheduleParameterChange(100, 0, 0.5);
    const std::vector<float> out = h.Run(512);
    // It ramps from the value in force to the new one across the first 100
    // samples and holds it exactly from sample 100 on.
    EXPECT_EQ(h.plugin->pieces, 2);
    EXPECT_FLOAT_EQ(out[0], 0.005f);
    EXPECT_FLOAT_EQ(out[49], 0.25f);
    for (int32_t i = 99; i < 512; ++i) ASSERT_EQ(out[i], 0.5f) << i;
    // The same change without sample-accurate events applies at once.
    GainHost g;
    g.plugin->SetSampleAccurateEvents(false);
    g.plugin->ScheduleParameterChange(100, 0, 0.5);
    const std::vector<float> whole = g.Run(512);
    EXPECT_EQ(g.plugin->pieces, 1);
    EXPECT_LT(whole[99], 0.5f);
}

TEST(ParameterInterpolation, AnEndOfBlockChangeRampsOverTheWholeBlock) {
    GainHost h;
    h.plugin->ScheduleParameterChange(kEnd, 0, 1.0);
    const std::vector<float> out = h.Run(256);
    EXPECT_EQ(h.plugin->pieces, 1);
    EXPECT_FLOAT_EQ(out[127], 0.5f);
    EXPECT_FLOAT_EQ(out[255], 1.0f);
}

TEST(ParameterInterpolation, SchedulingAndBlocksAllocateNothing) {
    GainHost h;
    std::vector<float> inL(512, 1.0f), inR(512, 1.0f), outL(512), outR(512);
    std::vector<float*> ins{inL.data(), inR.data()}, outs{outL.data(), outR.data()};
    h.host->Process(ins, outs, 512);
    const uint8_t note[4] = {0x90, 60, 100, 0};
    testsupport::AllocationCounter counter;
    for (int32_t b = 0; b < 8; ++b) {
        h.plugin->ScheduleParameterChange(64 + b, 0, 0.1 * b);
        h.plugin->ScheduleParameterChange(300, 1, 0.05 * b);
        h.plugin->ScheduleMIDIEvent(10, note);
        h.plugin->Frame().MIDIQueue().Clear();
        h.host->ProcessAudio(ins.data(), outs.data(), 512);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
}

TEST(ParameterChanges, ChangesBelowTheThresholdReportNothing) {
    GainHost h;
    std::vector<int32_t> changed;
    struct Listener : KEventReceiver {
        std::vector<int32_t>* rows;
        void On(const KParameterChangedPayload& p) { rows->push_back(p.row); }
    } listener;
    listener.rows = &changed;
    h.plugin->ParameterChanged().AddHandler(&listener, &Listener::On);
    h.plugin->SetParameterValue(0, 0.0 + 5e-9);
    EXPECT_TRUE(h.host->edits.empty());
    EXPECT_EQ(changed, std::vector<int32_t>{0});
    // While the plug-in sends or loads, nothing is reported.
    h.plugin->AutomationSuppression().fetch_add(1);
    h.plugin->SetParameterValue(1, 0.7);
    EXPECT_TRUE(h.host->edits.empty());
    h.plugin->AutomationSuppression().fetch_sub(1);
    h.plugin->SetParameterValue(1, 0.7);
    ASSERT_EQ(h.host->edits.size(), 2u);
    EXPECT_EQ(h.host->edits[1].kind, EditKind::Perform);
    EXPECT_DOUBLE_EQ(h.host->edits[1].value, 0.7);
}

TEST(ParameterChanges, ValuesWithoutAGestureShareOneBracketClosedAfterASecond) {
    ManualClock clock;
    GainHost h;
    for (int32_t k = 0; k < 3; ++k) {
        h.plugin->SetParameterValue(0, 0.1 * (k + 1));
        for (int32_t t = 0; t < 3; ++t) {
            clock.now += 100;
            h.host->OnTimer();
        }
    }
    uint32_t closedAfter = 0;
    for (uint32_t waited = 300; waited <= 1500; waited += 100) {
        if (h.host->OpenEditCount() == 0) break;
        clock.now += 100;
        h.host->OnTimer();
        closedAfter = waited + 100;
    }
    std::vector<EditKind> kinds;
    for (const auto& e : h.host->edits) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<EditKind>{EditKind::Begin, EditKind::Perform, EditKind::Perform, EditKind::Perform,
                                            EditKind::End}));
    EXPECT_GE(closedAfter, 1000u);
    EXPECT_LE(closedAfter, 1100u);
}

TEST(ParameterChanges, GesturesOpenAndCloseTheBracket) {
    GainHost h;
    KParameterTouch touch{nullptr, nullptr, nullptr, 0, 0};
    h.plugin->GetHostRow(0)->TouchAutomation(touch);
    touch.state = 3;
    h.plugin->GetHostRow(0)->TouchAutomation(touch);
    ASSERT_EQ(h.host->edits.size(), 2u);
    EXPECT_EQ(h.host->edits[0].kind, EditKind::Begin);
    EXPECT_EQ(h.host->edits[1].kind, EditKind::End);
}

TEST(ParameterChanges, SendAllAutomationSendsChangedPublicValues) {
    GainHost h;
    h.plugin->ValueAt(1).SetNormalizedValue(0.25);
    h.plugin->SendAllAutomation();
    ASSERT_EQ(h.host->edits.size(), 1u);
    EXPECT_EQ(h.host->edits[0].kind, EditKind::HostValue);
    EXPECT_EQ(h.host->edits[0].index, 1);
    EXPECT_DOUBLE_EQ(h.plugin->GetHostRow(1)->GetLastValue(), 0.25);
    EXPECT_EQ(h.plugin->AutomationSuppression().load(), 0);
}

TEST(ParameterChanges, ControllerValuesRampWhileAudioRunsAndApplyAtOnceOtherwise) {
    ManualClock clock;
    GainHost h;
    h.plugin->ApplyControllerValue(0, 0.8);
    const KAutomationEvent* e = h.plugin->AutomationEvents().Find(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->points[1].position, 960);  // 20 ms at 48 kHz
    clock.now += 1100;
    h.plugin->ApplyControllerValue(0, 0.3);
    EXPECT_EQ(h.plugin->AutomationEvents().Find(0), nullptr);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetProcessingValue(), 0.3);
}

// A block starting with nothing scheduled may schedule a change itself (a
// MIDI controller in its first sub-block): the block's own interpolation
// moves it on from there.
TEST(ParameterChanges, ChangeScheduledInsideAnIdleBlockMovesOnWithThatBlock) {
    GainHost h;
    ASSERT_TRUE(h.plugin->AutomationEvents().Idle());
    h.plugin->SetJumpFlag(true);
    int32_t maxPiece = 4096;
    EXPECT_EQ(h.plugin->InterpolationPrepare(100, maxPiece, 16), 100);
    EXPECT_FALSE(h.plugin->JumpFlag());
    h.plugin->SetParameterEdited(64, 0, 1.0);
    ASSERT_EQ(h.plugin->AutomationEvents().ActiveCount(), 1);
    EXPECT_FALSE(h.plugin->AutomationEvents().Idle());
    EXPECT_EQ(h.plugin->InterpolationProcess(32, 4096), 32);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetProcessingValue(), 0.5);
    h.plugin->InterpolationFinish();
    EXPECT_EQ(h.plugin->InterpolationProcess(68, 4096), 4096);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetProcessingValue(), 1.0);
    h.plugin->InterpolationFinish();
    EXPECT_TRUE(h.plugin->AutomationEvents().Idle());
}

TEST(ParameterChanges, HostValuesTakeEffectAtOnceAtOffsetZeroOrBeforeTheFirstBlock) {
    GainHost h;
    h.plugin->ScheduleParameterChange(0, 0, 0.4);
    EXPECT_EQ(h.plugin->AutomationEvents().ActiveCount(), 0);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetProcessingValue(), 0.4);
    // A row outside the public rows is ignored.
    h.plugin->ScheduleParameterChange(64, 5, 0.4);
    EXPECT_EQ(h.plugin->AutomationEvents().ActiveCount(), 0);
    h.host->Configure(44100.0, 2, 2);  // a new set-up: no block yet
    h.plugin->ScheduleParameterChange(64, 1, 0.9);
    EXPECT_EQ(h.plugin->AutomationEvents().ActiveCount(), 0);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(1).GetProcessingValue(), 0.9);
}

// A host sets a value once (a knob, a script, a VST 2 setParameter from its
// editor thread): while a block runs on the audio thread the change waits
// for it instead of being lost. The audio thread itself never waits.
TEST(ParameterChanges, AChangeFromAnotherThreadWaitsForTheRunningBlock) {
    GainHost h;
    std::atomic<int> stage{0};
    // Stands for the audio thread in the middle of a block.
    std::thread block([&] {
        h.plugin->ProcessingLock().Lock(true, false, false);
        stage = 1;
        while (stage.load() != 2) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        h.plugin->ProcessingLock().Unlock(false);
    });
    while (stage.load() != 1) std::this_thread::yield();
    // This thread ran the fixture's block: an audio thread only tries.
    h.plugin->ScheduleParameterChange(0, 0, 0.3);
    EXPECT_NE(h.plugin->ValueAt(0).GetNormalizedValue(), 0.3);
    std::thread editor([&] {
        stage = 2;
        h.plugin->ScheduleParameterChange(0, 0, 0.4);
    });
    editor.join();
    block.join();
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetNormalizedValue(), 0.4);
}

TEST(SyncGroups, TheSecondModulatorTakesTheLeadersRateAndPhase) {
    KSyncGroup g;
    double phase1 = 0.25, rate1 = 0.01;
    EXPECT_FALSE(ShareSyncGroupRate(g, phase1, rate1, 100));
    double phase2 = 0.9, rate2 = 0.02;
    EXPECT_TRUE(ShareSyncGroupRate(g, phase2, rate2, 100));
    EXPECT_DOUBLE_EQ(rate2, 0.01);
    EXPECT_DOUBLE_EQ(phase2, 0.25);
    ResetSyncGroup(g);
    EXPECT_DOUBLE_EQ(g.startPhase, 0.25);  // 0.25 + 100 x 0.01, wrapped
    EXPECT_EQ(g.members, 0);
}

namespace {

// A host that only counts its edit callbacks (recording would allocate).
class AutomationCountingHost : public KAudioPluginInterface {
public:
    explicit AutomationCountingHost(std::unique_ptr<KAudioPlugin> plugin) {
        AttachPlugin(std::move(plugin), KString("VST3"));
    }
    void BeginEdit(int32_t) override { ++begins; }
    void PerformEdit(int32_t, double) override { ++performs; }
    void EndEdit(int32_t) override { ++ends; }
    void GenerateMIDIEvent(int32_t, const uint8_t[4]) override {}
    int32_t begins = 0;
    int32_t performs = 0;
    int32_t ends = 0;
};

}  // namespace

TEST(ParameterChanges, ControllerMovesOnTheAudioThreadAllocateNothing) {
    auto p = std::make_unique<HostParameterPlugin>();
    for (const char* name : {"A", "B", "C", "D"}) p->AddValue(name);
    HostParameterPlugin* plugin = p.get();
    AutomationCountingHost host(std::move(p));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplySetup(false);
    std::vector<float> l(256, 0.5f), r(256, 0.5f), ol(256), orr(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    host.ProcessAudio(ins, outs, 256);
    testsupport::AllocationCounter counter;
    for (int32_t b = 0; b < 16; ++b) {
        // What a MIDI controller does between the block's pieces: the value
        // ramps in, the host hears of it and the change waits for the history.
        for (int32_t row = 0; row < 4; ++row) {
            const double v = (b + row) / 20.0;
            plugin->ValueAt(row).SetNormalizedValue(v);
            plugin->ApplyControllerValue(row, v);
            plugin->SetParameterValue(row, v);
        }
        host.ProcessAudio(ins, outs, 256);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(host.begins, 4);
    EXPECT_GT(host.performs, 16 * 3);
    EXPECT_GT(plugin->QueuedUndoChanges(), 0u);
}

// A host's audio thread sets values while a save or set-up on another thread
// holds the plug-in's parameters: each change is kept and applied, in the
// order the host sent them, as soon as the locks are free; none is lost.
TEST(ParameterChanges, ChangesThatMeetTheLocksBusyOnAnAudioThreadAreKeptInOrder) {
    GainHost h;
    KCriticalSectionLock& parameters = h.plugin->ParameterLock();
    ASSERT_TRUE(parameters.Lock(true));
    std::thread audio([&] {
        KAudioPluginBase::MarkAudioThread();
        for (double v : {0.3, 0.9, 0.6}) EXPECT_TRUE(h.plugin->ScheduleParameterChange(kEnd, 0, v));
        EXPECT_TRUE(h.plugin->ScheduleParameterChange(kEnd, 1, 0.2));
    });
    audio.join();
    EXPECT_EQ(h.plugin->ValueAt(0).GetNormalizedValue(), 0.0);
    parameters.Unlock();
    // The next block's entry applies them (a later change of the host would too).
    h.plugin->ApplyHeldParameterChanges();
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetNormalizedValue(), 0.6);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(1).GetNormalizedValue(), 0.2);
    EXPECT_EQ(h.plugin->HeldParameterChangesLost(), 0);
}
