// The compressor EQ under its owner's reader/writer lock: blocks try it
// shared and never wait, rebuilds take it exclusively. The last test is a
// race check: run it under ThreadSanitizer (the tsan variant of test_dsp).
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/locks/KReadWriteLock.h"
#include "dsp/eq/KEqBandListHold.h"
#include "support/AllocationCounter.h"
#include "support/EqProcessingRig.h"
#include "support/ThreadActor.h"

using testsupport::EqRig;
using testsupport::EqSine;

namespace {

struct LockedRig : EqRig {
    KReadWriteLock lock;
    LockedRig() {
        eq.SetOwnerLock(&lock);
        Peak(0, 1000.0, 6.0);
    }
};

// The audio thread: blocks until stop, each checked finite and bounded;
// passed counts the blocks that went through unfiltered.
std::thread RunAudio(LockedRig& rig, std::atomic<bool>& stop, std::atomic<int32_t>& passed) {
    return std::thread([&rig, &stop, &passed] {
        std::vector<std::vector<float>> io = {EqSine(1000.0, 256), EqSine(2000.0, 256)};
        while (!stop.load(std::memory_order_acquire)) {
            if (!rig.Process(io)) passed.fetch_add(1, std::memory_order_relaxed);
            for (auto& c : io)
                for (float v : c) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 100000.0f);
            io = {EqSine(1000.0, 256), EqSine(2000.0, 256)};
        }
    });
}

// One editor round of band changes (the caller holds the lock).
void EditBands(LockedRig& rig, int32_t edit) {
    for (int32_t i = 0; i < 3; ++i) {
        KEqBand& b = rig.eq.Band(i);
        b.on = static_cast<uint8_t>((edit + i) % 4 != 0);
        b.smoothedX = 2.5 + 0.01 * ((edit * 7 + i) % 100);
        b.smoothedGain = -6.0 + (edit % 13);
        b.harmonicsDepth = 0.1 * (edit % 5);
        b.dynamics->detectorDelay = 0.0005 * (edit % 7);
    }
}

}  // namespace

// While another thread holds the lock, a block passes through unfiltered
// and a rebuild that may not wait leaves the cascade and the mark alone.
TEST(KEqOwnerLock, BlockAndRebuildGiveWayToAWriter) {
    LockedRig rig;
    std::vector<std::vector<float>> io = {EqSine(1000.0, 256), EqSine(1000.0, 256)};
    ASSERT_TRUE(rig.Process(io));
    ASSERT_EQ(rig.Cascade().Count(), 1);
    testsupport::ThreadActor editor;
    editor.Run([&] { ASSERT_TRUE(rig.lock.Lock(true, true, false)); });
    rig.Peak(1, 3000.0, 6.0);
    const std::vector<std::vector<float>> input = io;
    EXPECT_FALSE(rig.Process(io));
    EXPECT_EQ(io, input);
    EXPECT_EQ(rig.Cascade().Count(), 1);
    EXPECT_TRUE(rig.eq.IsSettingsChanged());
    EXPECT_FALSE(rig.Cascade().Rebuild(rig.eq, false));
    editor.Run([&] { rig.lock.Unlock(true); });
    EXPECT_TRUE(rig.Process(io));
    EXPECT_EQ(rig.Cascade().Count(), 2);
    EXPECT_NE(io, input);
}

// The holder of the lock may rebuild again (the editor's snapshot does).
TEST(KEqOwnerLock, HolderMayRebuild) {
    LockedRig rig;
    ASSERT_TRUE(rig.lock.Lock(true, true, false));
    EXPECT_TRUE(rig.Cascade().Rebuild(rig.eq, true));
    EXPECT_EQ(rig.Cascade().Count(), 1);
    rig.lock.Unlock(true);
}

TEST(KEqOwnerLock, LockedBlocksAllocateNothing) {
    LockedRig rig;
    std::vector<std::vector<float>> io = {EqSine(1000.0, 512), EqSine(1000.0, 512)};
    rig.Process(io);
    testsupport::AllocationCounter counter;
    for (int32_t i = 0; i < 20; ++i) {
        rig.eq.MarkSettingsChanged();
        rig.Process(io);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
}

// An editor thread edits bands and rebuilds under the lock while the audio
// thread runs blocks (rebuilding itself when the mark is set): no race, and
// the audio stays finite and bounded.
TEST(KEqOwnerLock, EditorRebuildsWhileAudioRuns) {
    LockedRig rig;
    rig.Dynamic(rig.Peak(1, 2000.0, -3.0), -6.0);
    std::atomic<bool> stop{false};
    std::atomic<int32_t> passed{0};
    std::thread audio = RunAudio(rig, stop, passed);
    for (int32_t edit = 0; edit < 300; ++edit) {
        ASSERT_TRUE(rig.lock.Lock(true, true, false));
        EditBands(rig, edit);
        rig.Cascade().Rebuild(rig.eq, true);
        rig.eq.MarkSettingsChanged();
        rig.lock.Unlock(true);
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    RecordProperty("blocks_passed_through", passed.load());
}

// The rebuild hands its lock to the EQ's graph; an edit held through the
// graph keeps the audio thread's blocks and rebuilds out, and its end marks
// the EQ so the next block builds the edited bands.
TEST(KEqOwnerLock, RebuildHandsTheLockToTheBandGraph) {
    LockedRig rig;
    EXPECT_EQ(rig.eq.graph.BandListLock(), nullptr);
    std::vector<std::vector<float>> io = {EqSine(1000.0, 256), EqSine(1000.0, 256)};
    ASSERT_TRUE(rig.Process(io));
    ASSERT_EQ(rig.eq.graph.BandListLock(), &rig.lock);
    ASSERT_FALSE(rig.eq.IsSettingsChanged());
    testsupport::ThreadActor editor;
    std::unique_ptr<KEqBandListHold> edit;
    editor.Run([&] {
        edit = std::make_unique<KEqBandListHold>(rig.eq, KEqBandAccess::Edit);
        testsupport::MakePeak(rig.eq.Band(2), 4000.0, 6.0);
    });
    const std::vector<std::vector<float>> input = io;
    EXPECT_FALSE(rig.Process(io));
    EXPECT_EQ(io, input);
    EXPECT_EQ(rig.Cascade().Count(), 1);
    editor.Run([&] { edit.reset(); });
    EXPECT_TRUE(rig.eq.IsSettingsChanged());
    EXPECT_TRUE(rig.Process(io));
    EXPECT_EQ(rig.Cascade().Count(), 2);
    {
        // A reader shares the lock with the audio thread's blocks.
        KEqBandListHold read(rig.eq, KEqBandAccess::Read);
        EXPECT_FALSE(rig.eq.IsSettingsChanged());
    }
    EXPECT_FALSE(rig.eq.IsSettingsChanged());
}

// Race check: a GUI thread edits and reads the bands only through the
// graph's hold (and grows the delay rings) while the audio thread runs and
// rebuilds on its own.
TEST(KEqOwnerLock, GuiEditsBandsThroughTheGraphWhileAudioRuns) {
    LockedRig rig;
    rig.Dynamic(rig.Peak(1, 2000.0, -3.0), -6.0);
    std::vector<std::vector<float>> first = {EqSine(1000.0, 64), EqSine(2000.0, 64)};
    rig.Process(first);  // the first rebuild hands the lock over
    ASSERT_EQ(rig.eq.graph.BandListLock(), &rig.lock);
    std::atomic<bool> stop{false};
    std::atomic<int32_t> passed{0};
    std::thread audio = RunAudio(rig, stop, passed);
    double sum = 0.0;
    for (int32_t edit = 0; edit < 300; ++edit) {
        {
            KEqBandListHold hold(rig.eq, KEqBandAccess::Edit);
            EditBands(rig, edit);
        }
        rig.eq.ReserveDetectorDelays();
        {
            KEqBandListHold hold(rig.eq, KEqBandAccess::Read);
            for (int32_t i = 0; i < 3; ++i) sum += rig.eq.Band(i).smoothedGain;
        }
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    EXPECT_TRUE(std::isfinite(sum));
}
