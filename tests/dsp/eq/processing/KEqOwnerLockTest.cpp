// The compressor EQ under its owner's reader/writer lock: blocks try it
// shared and never wait, rebuilds take it exclusively. The last test is a
// race check: run it under ThreadSanitizer (the tsan variant of test_dsp).
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/locks/KReadWriteLock.h"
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
    std::thread audio([&] {
        std::vector<std::vector<float>> io = {EqSine(1000.0, 256), EqSine(2000.0, 256)};
        while (!stop.load(std::memory_order_acquire)) {
            if (!rig.Process(io)) passed.fetch_add(1, std::memory_order_relaxed);
            for (auto& c : io)
                for (float v : c) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 100000.0f);
            io = {EqSine(1000.0, 256), EqSine(2000.0, 256)};
        }
    });
    for (int32_t edit = 0; edit < 300; ++edit) {
        ASSERT_TRUE(rig.lock.Lock(true, true, false));
        for (int32_t i = 0; i < 3; ++i) {
            KEqBand& b = rig.eq.Band(i);
            b.on = static_cast<uint8_t>((edit + i) % 4 != 0);
            b.smoothedX = 2.5 + 0.01 * ((edit * 7 + i) % 100);
            b.smoothedGain = -6.0 + (edit % 13);
            b.harmonicsDepth = 0.1 * (edit % 5);
        }
        rig.Cascade().Rebuild(rig.eq, true);
        rig.eq.MarkSettingsChanged();
        rig.lock.Unlock(true);
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    RecordProperty("blocks_passed_through", passed.load());
}
