// The product's audio thread through its exported entries, with everything at
// work: the four models, the side-chain filters and the band EQ, the
// saturators, at the product's own rate and eight times oversampled. Every
// host parameter moves in every block (each model's bypass and the global
// bypass flip on for one block of eight and back, one at a time), and at each
// block size of a table from 1 to 4096 frames, odd ones among them, no block
// calls the heap, waits for a lock or semaphore of the library's, or makes a
// system call.
//
// The heap is counted at operator new and delete (AllocationCounter, which
// also counts under the sanitizers) and, where no sanitizer owns them, at the
// C allocation entries (AudioThreadCounter). Lock waits are the library's own
// count (platform/system/PlatformLockWaits.h), read from its symbol table, and
// the interposed futex, mutex, condition, semaphore and sleep entries. System
// calls are counted one by one where the kernel dispatches them to the
// thread (SystemCallCounter), and those that block, everywhere, as the
// thread's voluntary context switches (getrusage(RUSAGE_THREAD)) in the
// blocks that took no page fault: the kernel also puts a thread to sleep
// inside a fault it did not ask for, when the page it touches is being
// moved (memory compaction, which a loaded machine runs at any time) or
// read in, and that is no call of the block's.
#include "AudioThreadCounter.h"
#include "LibraryLocalSymbol.h"
#include "ProductEntries.h"
#include "SystemCallCounter.h"
#include "support/AllocationCounter.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each call counts once and still happens; a clock read through the
// kernel's shared page is no call.
TEST(SystemCallCounter, CountsEachCallAndMakesIt) {
    if (!testsupport::SystemCallCounter::Available()) GTEST_SKIP() << "the kernel refuses the dispatch";
    const pid_t pid = getpid();
    pid_t seen = 0;
    std::size_t afterClock = 0, afterPid = 0, afterSleep = 0;
    {
        testsupport::SystemCallCounter counter;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        afterClock = counter.Calls();
        seen = getpid();
        afterPid = counter.Calls();
        const timespec pause{0, 1000};
        nanosleep(&pause, nullptr);
        afterSleep = counter.Calls();
    }
    EXPECT_EQ(afterClock, 0u);
    EXPECT_EQ(afterPid, 1u);
    EXPECT_EQ(afterSleep, 2u);
    EXPECT_EQ(seen, pid);
}

}  // namespace

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace productentries;

constexpr int32_t kSizes[] = {1,   2,   3,   7,   16,   31,   32,   33,   64,   100,  127, 128,
                              255, 256, 511, 512, 1000, 1023, 1024, 2047, 2048, 4095, 4096};
// Eight blocks at each size: one each with a model's bypass on, one with the
// global bypass on (VST 3 has one), the others with everything on.
constexpr int32_t kBlocksPerSize = 8;

// The calling thread's voluntary context switches and page faults so far.
struct ThreadUsage {
    long switches;
    long faults;
};
ThreadUsage Usage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_minflt + usage.ru_majflt};
}

struct Case {
    bool vst3;
    // The state's oversampling choice: 0 none, 3 eight times (the most), which
    // a state loaded while the instance runs switches to.
    int32_t oversampling;
};

class ProductAudioThread : public ::testing::TestWithParam<Case> {};

TEST_P(ProductAudioThread, NoBlockCallsTheHeapWaitsOrCallsTheSystemAtAnySize) {
    const Case c = GetParam();
    ProductLibrary library(c.vst3);
    ASSERT_TRUE(library.Open()) << library.Error();
    // The library's own copy of the platform's count.
    using CountFn = uint64_t (*)();
    const auto lockWaits = reinterpret_cast<CountFn>(testsupport::LibraryLocalSymbol(
        library.Symbol(c.vst3 ? "GetPluginFactory" : "VSTPluginMain"), "_ZN8platform13LockWaitCountEv"));
    ASSERT_NE(lockWaits, nullptr) << "platform::LockWaitCount not in the library's symbol table";
    std::unique_ptr<Entry> entry = library.MakeEntry();
    ASSERT_TRUE(entry);
    if (c.oversampling != 0) {
        const std::string state = "<Vexholtsettings Oversampling=\"" + std::to_string(c.oversampling) + "\"/>";
        ASSERT_TRUE(entry->Load(std::vector<uint8_t>(state.begin(), state.end())));
    }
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
#ifdef VEXHOLT_ADDRESS_SANITIZER
    // The sanitizer runtime calls the system itself inside our code (the
    // dynamic type check probes memory through pipe()): not the product's.
    const bool dispatched = false;
#else
    const bool dispatched = testsupport::SystemCallCounter::Available();
#endif
    int32_t block = 0;
    int32_t blocksWithoutFaults = 0;
    for (const int32_t frames : kSizes) {
        std::size_t news = 0, deletes = 0, heapCalls = 0, waits = 0, systemCalls = 0;
        uint64_t lockWaitCount = 0;
        long switches = 0;
        bool finite = true;
        for (int32_t k = 0; k < kBlocksPerSize; ++k, ++block) {
            const uint64_t waitsBefore = lockWaits();
            const ThreadUsage before = Usage();
            {
                testsupport::AllocationCounter allocations;
                testsupport::AudioThreadCounter counter;
                testsupport::SystemCallCounter calls;
                entry->Block(frames, block);
                systemCalls += calls.Calls();
                news += allocations.Allocations();
                deletes += allocations.Frees();
                heapCalls += counter.HeapCalls();
                waits += counter.Waits();
            }
            const ThreadUsage after = Usage();
            if (after.faults == before.faults) {
                switches += after.switches - before.switches;
                ++blocksWithoutFaults;
            }
            lockWaitCount += lockWaits() - waitsBefore;
            finite = finite && entry->OutputFinite(frames);
        }
        EXPECT_EQ(news, 0u) << frames << " frames";
        EXPECT_EQ(deletes, 0u) << frames << " frames";
        EXPECT_EQ(lockWaitCount, 0u) << frames << " frames";
        EXPECT_EQ(switches, 0) << frames << " frames";
        if (dispatched) { EXPECT_EQ(systemCalls, 0u) << frames << " frames"; }
        if (interposed) {
            EXPECT_EQ(heapCalls, 0u) << frames << " frames";
            EXPECT_EQ(waits, 0u) << frames << " frames";
        }
        EXPECT_TRUE(finite) << frames << " frames";
    }
    // Most blocks touch no new page: the switches were looked at.
    EXPECT_GT(blocksWithoutFaults, block / 2);
}

INSTANTIATE_TEST_SUITE_P(Entries, ProductAudioThread,
                         ::testing::Values(Case{false, 0}, Case{true, 0}, Case{false, 3}, Case{true, 3}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.vst3 ? "Vst3" : "Vst2") +
                                    (info.param.oversampling != 0 ? "Oversampled" : "");
                         });

}  // namespace

#endif
