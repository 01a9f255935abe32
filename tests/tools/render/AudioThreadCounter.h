#pragma once
// Counts, on the calling thread while a scope is active, what an audio thread
// must never do inside a plug-in: heap calls at the C level (malloc and its
// kin, which operator new, the loader's thread-local blocks and C libraries
// all end in) and waits (a futex wait, a contended mutex or reader/writer
// lock, a condition or semaphore wait, a sleep or a yield). Linking it
// interposes those C entries for the whole test program and for the plug-in
// libraries it loads; under a sanitizer, which owns them, it counts nothing
// and Available() is false.
#include <cstddef>

namespace testsupport {

class AudioThreadCounter {
public:
    static bool Available();

    AudioThreadCounter();
    ~AudioThreadCounter();
    AudioThreadCounter(const AudioThreadCounter&) = delete;
    AudioThreadCounter& operator=(const AudioThreadCounter&) = delete;

    std::size_t HeapCalls() const;
    std::size_t Waits() const;

private:
    // Unread where a sanitizer owns the C entries.
    [[maybe_unused]] std::size_t startHeap_;
    [[maybe_unused]] std::size_t startWaits_;
    [[maybe_unused]] bool wasActive_;
};

}  // namespace testsupport
