// Host automation, MIDI controllers on the audio thread and undo and redo on
// the GUI thread at once. Run under ThreadSanitizer as well: the history is
// only touched by the GUI thread, so no race may be reported and no change
// may go missing.
#include "core/locks/KLockGuard.h"
#include "plugin/host/KAudioPluginInterface.h"

#include "support/HostParameterPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using testsupport::HostParameterPlugin;

namespace {

// A host whose edit callbacks may come from any thread.
class LockedHost : public KAudioPluginInterface {
public:
    explicit LockedHost(std::unique_ptr<KAudioPlugin> plugin) { AttachPlugin(std::move(plugin), KString("VST3")); }
    void BeginEdit(int32_t) override { Count(begins); }
    void PerformEdit(int32_t, double) override { Count(performs); }
    void EndEdit(int32_t) override { Count(ends); }
    void GenerateMIDIEvent(int32_t, const uint8_t[4]) override {}
    int64_t Get(const int64_t& counter) {
        std::lock_guard<std::mutex> hold(mutex_);
        return counter;
    }
    int64_t begins = 0;
    int64_t performs = 0;
    int64_t ends = 0;

private:
    void Count(int64_t& counter) {
        std::lock_guard<std::mutex> hold(mutex_);
        ++counter;
    }
    std::mutex mutex_;
};

}  // namespace

TEST(UndoThreads, AutomationControllersAndUndoAtOnce) {
    auto p = std::make_unique<HostParameterPlugin>();
    p->AddValue("Automated");
    p->AddValue("Controller");
    p->AddValue("Control");
    HostParameterPlugin* plugin = p.get();
    LockedHost host(std::move(p));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplySetup(false);

    constexpr int32_t kBlock = 64;
    std::atomic<bool> audioDone{false};
    std::atomic<int64_t> controllerMoves{0};
    // The threads are paced as a host paces them: automation arrives a block
    // at a time, and the audio thread runs at most a few blocks ahead of the
    // GUI's timer, which takes the changes over. Unpaced, a scheduler that
    // lets the GUI thread wait long enough overfills the hand-over ring, which
    // then rightly counts the changes it refused.
    constexpr int32_t kChangesPerBlock = 32;
    constexpr int32_t kBlocksAheadOfTimer = 16;
    std::atomic<int64_t> blocksDone{0};
    std::atomic<int32_t> blocksSinceTimer{0};

    std::thread audio([&] {
        std::vector<float> inL(kBlock, 0.5f), inR(kBlock, 0.5f), outL(kBlock), outR(kBlock);
        float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        // Long enough for the three threads to overlap many times.
        const auto start = std::chrono::steady_clock::now();
        for (int32_t b = 0; b < 3000 || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200);
             ++b) {
            while (blocksSinceTimer.load() >= kBlocksAheadOfTimer) std::this_thread::yield();
            host.ProcessAudio(ins, outs, kBlock);
            // A host's audio thread leaves gaps between blocks (still far
            // more blocks per second than real time).
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            // A MIDI controller moves its target as the block road does,
            // inside the plug-in's state lock.
            if (b % 3 == 0) {
                const double v = (b % 97) / 97.0;
                KLockGuard state(plugin->StateLock(), true, false);
                plugin->ValueAt(1).SetNormalizedValue(v);
                plugin->ApplyControllerValue(1, v);
                plugin->SetParameterValue(1, v);
                controllerMoves.fetch_add(1);
            }
            blocksSinceTimer.fetch_add(1);
            blocksDone.fetch_add(1);
        }
        audioDone.store(true);
    });
    std::thread automation([&] {
        int32_t i = 0;
        while (!audioDone.load()) {
            const int64_t block = blocksDone.load();
            for (int32_t n = 0; n < kChangesPerBlock; ++n, ++i)
                plugin->ScheduleParameterChange(1 + i % 63, 0, (i % 50) / 50.0);
            while (blocksDone.load() == block && !audioDone.load()) std::this_thread::yield();
        }
    });
    // This thread is the GUI thread: a control, the timer tick, undo, redo.
    int32_t round = 0;
    while (!audioDone.load()) {
        const double v = (round % 40) / 40.0;
        {
            KLockGuard state(plugin->StateLock(), true, true);
            plugin->ValueAt(2).SetNormalizedValue(v);
        }
        plugin->SetParameterValue(2, v);
        host.OnTimer();
        blocksSinceTimer.store(0);
        if (round % 3 == 1) plugin->Undo();
        if (round % 5 == 2) plugin->Redo();
        ++round;
        std::this_thread::yield();
    }
    audio.join();
    automation.join();
    plugin->ProcessPendingUndoChanges();

    EXPECT_GT(controllerMoves.load(), 0);
    EXPECT_EQ(plugin->LostUndoChanges(), 0u);
    EXPECT_EQ(plugin->QueuedUndoChanges(), plugin->TakenUndoChanges());
    EXPECT_GT(plugin->TakenUndoChanges(), 0u);
    const KUndoList& list = plugin->GetUndoList();
    EXPECT_LE(list.Count(), KUndoList::kMaxSteps);
    EXPECT_LE(list.Position(), list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) {
        std::set<int32_t> rows;
        for (const KUndoPair& pair : list.At(i)->Pairs()) {
            EXPECT_TRUE(rows.insert(pair.row).second) << "two pairs for one row in step " << i;
            EXPECT_GE(pair.row, 0);
            EXPECT_LT(pair.row, 3);
        }
    }
    EXPECT_GT(host.Get(host.performs), 0);
    EXPECT_GE(host.Get(host.begins), host.Get(host.ends));
}
