// The product's audio thread through its exported entries, with everything at
// work: the four models, the side-chain filters and the band EQ, the
// saturators. Every host parameter moves in every block (each model's bypass
// and the global bypass flip on for one block of eight and back, one at a
// time), and at each block size of a table from 1 to 4096 frames, odd ones
// among them, no block calls the heap, waits for a lock or semaphore of the
// library's, or makes a system call that blocks.
//
// The heap is counted at operator new and delete (AllocationCounter, which
// also counts under the sanitizers) and, where no sanitizer owns them, at the
// C allocation entries (AudioThreadCounter). Lock waits are the library's own
// count (platform/system/PlatformLockWaits.h), read from its symbol table, and
// the interposed futex, mutex, condition, semaphore and sleep entries. System
// calls that block show as the thread's voluntary context switches
// (getrusage(RUSAGE_THREAD)); the library's own heap calls, waits and sleeps
// are all of them, and a system call that returns without blocking (a clock
// read, a write to a pipe with room) does not show there.
#include "AudioThreadCounter.h"
#include "LibraryLocalSymbol.h"
#include "ProductEntries.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <string>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace productentries;

constexpr int32_t kSizes[] = {1,   2,   3,   7,    16,   31,   32,   33,   64,   100,  127, 128,
                              255, 256, 511, 512,  1000, 1023, 1024, 2047, 2048, 4095, 4096};
// Eight blocks at each size: one each with a model's bypass on, one with the
// global bypass on, three with everything on.
constexpr int32_t kBlocksPerSize = 8;

long VoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

class ProductAudioThread : public ::testing::TestWithParam<bool> {};

TEST_P(ProductAudioThread, NoBlockCallsTheHeapWaitsOrBlocksInTheSystemAtAnySize) {
    ProductLibrary library(GetParam());
    ASSERT_TRUE(library.Open()) << library.Error();
    // The library's own copy of the platform's count.
    using CountFn = uint64_t (*)();
    const auto lockWaits = reinterpret_cast<CountFn>(testsupport::LibraryLocalSymbol(
        library.Symbol(GetParam() ? "GetPluginFactory" : "VSTPluginMain"), "_ZN8platform13LockWaitCountEv"));
    ASSERT_NE(lockWaits, nullptr) << "platform::LockWaitCount not in the library's symbol table";
    std::unique_ptr<Entry> entry = library.MakeEntry();
    ASSERT_TRUE(entry);
    int32_t models = 0, filters = 0, saturators = 0;
    for (int32_t p = 0; p < entry->ParameterCount(); ++p) {
        const std::string name = entry->Name(p);
        if (name.rfind("Bypass", 0) == 0) {
            entry->Pulse(p, kBlocksPerSize, 1 + models++);
        } else if (name == "HP") {
            entry->Span(p, 0.2, 0.6);  // the high-pass on
            ++filters;
        } else if (name == "LP") {
            entry->Span(p, 0.4, 0.8);  // the low-pass on
            ++filters;
        } else if (name == "Saturator") {
            entry->Span(p, 0.3, 1.0);  // every saturator wet
            ++saturators;
        }
    }
    ASSERT_EQ(models, 4);
    ASSERT_EQ(filters, 2);
    ASSERT_EQ(saturators, 1);
    entry->PulseBypass(kBlocksPerSize, 6);
    const bool interposed = testsupport::AudioThreadCounter::Available();
    int32_t block = 0;
    for (const int32_t frames : kSizes) {
        std::size_t news = 0, deletes = 0, heapCalls = 0, waits = 0;
        uint64_t lockWaitCount = 0;
        long switches = 0;
        bool finite = true;
        for (int32_t k = 0; k < kBlocksPerSize; ++k, ++block) {
            const uint64_t waitsBefore = lockWaits();
            const long switchesBefore = VoluntarySwitches();
            {
                testsupport::AllocationCounter allocations;
                testsupport::AudioThreadCounter counter;
                entry->Block(frames, block);
                news += allocations.Allocations();
                deletes += allocations.Frees();
                heapCalls += counter.HeapCalls();
                waits += counter.Waits();
            }
            switches += VoluntarySwitches() - switchesBefore;
            lockWaitCount += lockWaits() - waitsBefore;
            finite = finite && entry->OutputFinite(frames);
        }
        EXPECT_EQ(news, 0u) << frames << " frames";
        EXPECT_EQ(deletes, 0u) << frames << " frames";
        EXPECT_EQ(lockWaitCount, 0u) << frames << " frames";
        EXPECT_EQ(switches, 0) << frames << " frames";
        if (interposed) {
            EXPECT_EQ(heapCalls, 0u) << frames << " frames";
            EXPECT_EQ(waits, 0u) << frames << " frames";
        }
        EXPECT_TRUE(finite) << frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ProductAudioThread, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Vst3" : "Vst2"; });

}  // namespace

#endif
