// The product's two libraries driven by several threads at once, through
// their exported entries only, as hosts drive them: a processing thread with
// every parameter moving (VST 3 parameter points, bypass and MIDI controller
// points, VST 2 values set on the processing thread) beside a control thread
// that sets values, reads their texts, saves and loads. The processing thread
// makes no heap call and waits for no lock from the very first block, also
// when every block runs on a thread of its own; under the race checker the
// same traffic runs clean.
#include "AudioThreadCounter.h"
#include "ProductEntries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace productentries;

class HostEntryThreads : public ::testing::TestWithParam<bool> {};

// Every block on a new thread, loads back to back on another: the block's
// thread never waits and never calls the heap, the first block included.
TEST_P(HostEntryThreads, ProcessingThreadNeitherAllocatesNorWaitsWhileStateLoads) {
    if (!testsupport::AudioThreadCounter::Available()) GTEST_SKIP() << "the sanitizer owns the C entries";
    ProductLibrary library(GetParam());
    ASSERT_TRUE(library.Open()) << library.Error();
    for (int32_t frames : {1, 32, 333, 512, 1025, 4096}) {
        std::unique_ptr<Entry> entry = library.MakeEntry();
        ASSERT_TRUE(entry) << frames;
        for (int32_t p = 0; p < entry->ParameterCount(); ++p) entry->SetValue(p, Moving(7, p));
        const std::vector<uint8_t> state = entry->Save();
        ASSERT_FALSE(state.empty());
        std::atomic<bool> stop{false};
        std::atomic<int32_t> loads{0};
        std::thread loader([&] {
            while (!stop.load()) {
                if (entry->Load(state)) loads.fetch_add(1);
            }
        });
        std::size_t heapCalls = 0;
        std::size_t waits = 0;
        bool finite = true;
        // Enough blocks that several loads fall among them at every size; on
        // a loaded machine the blocks go on until a load has finished among
        // them (the loader may not have been given a processor before).
        const int32_t blocks = frames >= 1025 ? 24 : 48;
        for (int32_t b = 0; b < blocks || (loads.load() == 0 && b < blocks * 500); ++b) {
            std::thread block([&] {
                testsupport::AudioThreadCounter counter;
                entry->Block(frames, b);
                heapCalls += counter.HeapCalls();
                waits += counter.Waits();
            });
            block.join();
            finite = finite && entry->OutputFinite(frames);
        }
        stop.store(true);
        loader.join();
        EXPECT_EQ(heapCalls, 0u) << frames << " frames";
        EXPECT_EQ(waits, 0u) << frames << " frames";
        EXPECT_TRUE(finite) << frames << " frames";
        EXPECT_GT(loads.load(), 0) << frames << " frames";
    }
}

// Every model, both side-chain EQ filters and the saturators at work, every
// parameter moving in every block (the bypasses and the filters within the
// span that keeps them on), and every block size from 1 to 4096 frames in a
// scattered order: no block calls the heap or waits.
TEST_P(HostEntryThreads, EveryBlockSizeWithEverythingOnNeitherAllocatesNorWaits) {
    if (!testsupport::AudioThreadCounter::Available()) GTEST_SKIP() << "the sanitizer owns the C entries";
    ProductLibrary library(GetParam());
    ASSERT_TRUE(library.Open()) << library.Error();
    std::unique_ptr<Entry> entry = library.MakeEntry();
    ASSERT_TRUE(entry);
    entry->KeepBypassOff();
    int32_t spans = 0;
    for (int32_t p = 0; p < entry->ParameterCount(); ++p) {
        const std::string name = entry->Name(p);
        if (name.rfind("Bypass", 0) == 0) {
            entry->Span(p, 0.0, 0.4);
        } else if (name == "HP") {
            entry->Span(p, 0.2, 0.6);
        } else if (name == "LP") {
            entry->Span(p, 0.4, 0.8);
        } else if (name == "Saturator") {
            entry->Span(p, 0.3, 1.0);
        } else {
            continue;
        }
        ++spans;
    }
    EXPECT_EQ(spans, 7) << "the product's four model bypasses, two filters and the saturator";
    std::size_t heapCalls = 0, waits = 0;
    int32_t firstFault = 0;
    bool finite = true;
    // 1297 is prime to 4096: the walk meets every size once, short beside long.
    for (int32_t b = 0; b < kMaxBlock; ++b) {
        const int32_t frames = 1 + static_cast<int32_t>((static_cast<int64_t>(b) * 1297) % kMaxBlock);
        testsupport::AudioThreadCounter counter;
        entry->Block(frames, b);
        heapCalls += counter.HeapCalls();
        waits += counter.Waits();
        if (firstFault == 0 && heapCalls + waits > 0) firstFault = frames;
        finite = finite && entry->OutputFinite(frames);
    }
    EXPECT_EQ(heapCalls, 0u) << "first at " << firstFault << " frames";
    EXPECT_EQ(waits, 0u) << "first at " << firstFault << " frames";
    EXPECT_TRUE(finite);
}

// One processing thread against a control thread that sets, reads texts,
// saves and loads; the race checker runs it in CI.
TEST_P(HostEntryThreads, ControlThreadTrafficBesideProcessing) {
    ProductLibrary library(GetParam());
    ASSERT_TRUE(library.Open()) << library.Error();
    std::unique_ptr<Entry> entry = library.MakeEntry();
    ASSERT_TRUE(entry);
    const std::vector<uint8_t> state = entry->Save();
    ASSERT_FALSE(state.empty());
    std::atomic<bool> done{false};
    std::atomic<int32_t> rounds{0};
    std::thread control([&] {
        const int32_t n = entry->ParameterCount();
        for (int32_t i = 0; !done.load(); ++i) {
            entry->SetValue(i % n, Moving(i, 3));
            // Reads never wait for the parameters a block holds.
            (void)entry->Text(i % n);
            const std::vector<uint8_t> saved = entry->Save();
            EXPECT_FALSE(saved.empty());
            EXPECT_TRUE(entry->Load(i % 2 == 0 ? state : saved));
            rounds.fetch_add(1);
        }
    });
    bool finite = true;
    for (int32_t b = 0; b < 150 || rounds.load() < 3; ++b) {
        entry->Block(256, b);
        finite = finite && entry->OutputFinite(256);
    }
    done.store(true);
    control.join();
    EXPECT_TRUE(finite);
}

// A host's generic controls read every display text while blocks apply the
// host's values (each one under the parameter lock for a moment): a text
// never comes back empty, whether or not the lock was free (a blank makes a
// host show its own formatting of the raw value). VST 3 hosts ask the text
// of a value they name, which a busy lock answers only for a value already
// formatted; the VST 2 text is the present value's.
TEST_P(HostEntryThreads, DisplayTextsAreNeverEmptyBesideProcessing) {
    if (GetParam()) GTEST_SKIP() << "VST 2 display texts";
    ProductLibrary library(GetParam());
    ASSERT_TRUE(library.Open()) << library.Error();
    std::unique_ptr<Entry> entry = library.MakeEntry();
    ASSERT_TRUE(entry);
    const int32_t n = entry->ParameterCount();
    std::atomic<bool> done{false};
    std::thread processing([&] {
        for (int32_t b = 0; !done.load(); ++b) entry->Block(32, b);
    });
    int32_t empty = 0;
    std::string first;
    for (int32_t i = 0; i < 20000; ++i) {
        if (entry->Text(i % n).empty()) {
            if (empty++ == 0) first = entry->Name(i % n);
        }
    }
    done.store(true);
    processing.join();
    EXPECT_EQ(empty, 0) << "first: " << first;
}

// A host that plays its automation from its audio thread while its main
// thread saves the state (a save holds back the plug-in's reports to the
// host, which is no reason to take the host's values for echoes): every
// value it set reaches the plug-in by the next blocks, none is lost.
TEST_P(HostEntryThreads, ValuesSetOnTheProcessingThreadDuringSavesAreKept) {
    if (GetParam()) GTEST_SKIP() << "VST 2 values set on the processing thread (VST 3 sends points)";
    ProductLibrary library(GetParam());
    ASSERT_TRUE(library.Open()) << library.Error();
    std::unique_ptr<Entry> entry = library.MakeEntry();
    ASSERT_TRUE(entry);
    const int32_t n = entry->ParameterCount();
    std::vector<double> set(static_cast<std::size_t>(n), 0.0);
    std::atomic<bool> done{false};
    std::atomic<int32_t> saves{0};
    std::thread saver([&] {
        while (!done.load()) {
            EXPECT_FALSE(entry->Save().empty());
            saves.fetch_add(1);
        }
    });
    std::thread processing([&] {
        // The blocks make this thread the plug-in's audio thread.
        for (int32_t b = 0; b < 8; ++b) entry->Block(64, b);
        entry->Automate(false);
        for (int32_t round = 0; round < 20 || saves.load() < 20; ++round) {
            for (int32_t p = 0; p < n; ++p) {
                // Two steps apart from round to round, within every range.
                set[static_cast<std::size_t>(p)] = round % 2 == 0 ? 0.3 : 0.7;
                entry->SetValue(p, set[static_cast<std::size_t>(p)]);
            }
            entry->Block(64, round);
        }
        done.store(true);
    });
    processing.join();
    saver.join();
    entry->Block(64, 0);
    int32_t lost = 0;
    for (int32_t p = 0; p < n; ++p) {
        const double v = entry->GetValue(p);
        // Lists and switches round: a kept value reads on the set side of 0.5.
        if ((v < 0.5) != (set[static_cast<std::size_t>(p)] < 0.5)) {
            ++lost;
            ADD_FAILURE() << entry->Name(p) << " reads " << v << ", set " << set[static_cast<std::size_t>(p)];
        }
    }
    EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, HostEntryThreads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Vst3" : "Vst2"; });

}  // namespace

#endif
