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
        // Enough blocks that several loads fall among them at every size.
        const int32_t blocks = frames >= 1025 ? 24 : 48;
        for (int32_t b = 0; b < blocks; ++b) {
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
            // The text may be empty while a block holds the parameters:
            // reads never wait for them.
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

INSTANTIATE_TEST_SUITE_P(Entries, HostEntryThreads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Vst3" : "Vst2"; });

}  // namespace

#endif
