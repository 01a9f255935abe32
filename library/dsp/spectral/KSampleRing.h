#pragma once
// KSampleRing: a lock-free ring of float samples for one producer and one
// consumer, the hand-over from the audio thread to an analysis thread. The
// producer never waits and makes no heap or system call: what does not fit
// is dropped and counted. Allocate runs while neither side is active.
#include <atomic>
#include <cstdint>
#include <vector>

class KSampleRing {
public:
    // Room for at least capacity samples (rounded up to a power of two);
    // empties the ring. 0 frees it.
    void Allocate(int32_t capacity);
    int32_t Capacity() const { return static_cast<int32_t>(samples_.size()); }

    // Producer: up to two runs of writable places for n samples (fewer when
    // the ring is fuller), to be filled and then handed over with Commit.
    struct Span {
        float* first = nullptr;
        int32_t firstCount = 0;
        float* second = nullptr;
        int32_t secondCount = 0;
        int32_t Count() const { return firstCount + secondCount; }
    };
    Span Reserve(int32_t n);
    // Hands over the reserved places; requested - span.Count() samples count
    // as dropped.
    void Commit(const Span& span, int32_t requested);
    // Reserve, copy, Commit. Returns the samples taken.
    int32_t Write(const float* samples, int32_t n);

    // Consumer: takes up to n samples; returns how many.
    int32_t Read(float* destination, int32_t n);
    // Consumer: forgets what is held.
    void Discard();
    int32_t Available() const;

    int64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    int64_t Written() const { return written_.load(std::memory_order_relaxed); }

private:
    std::vector<float> samples_;
    uint32_t mask_ = 0;
    // Free-running positions; the producer owns write_, the consumer read_.
    std::atomic<uint32_t> write_{0};
    std::atomic<uint32_t> read_{0};
    std::atomic<int64_t> dropped_{0};
    std::atomic<int64_t> written_{0};
};
