#pragma once
// Maximum of the last N inputs in amortised constant time: a ring of the last
// N samples and a monotone queue of ring slots whose values strictly decrease
// from oldest to newest (its first entry is the window maximum).
#include <cstdint>

class KMovingMaximum {
public:
    KMovingMaximum();
    ~KMovingMaximum();
    KMovingMaximum(const KMovingMaximum&) = delete;
    KMovingMaximum& operator=(const KMovingMaximum&) = delete;

    // Sets the window length (at least 1) and restarts the window; with an
    // unchanged length it restarts only when clear is true.
    void SetLength(int32_t length, bool clear);

    // Enters one input and returns the maximum of the last N inputs (of the
    // inputs seen so far while fewer than N have been entered).
    float Push(float x);

    // Frees both storages (capacities and sizes 0); the previous-input mark
    // stays at -3.4e38. SetLength makes the window usable again.
    void Free();

    // Fields in record order.
    int32_t length = 1;
    int32_t writeIndex = 0;
    float* samples = nullptr;
    int32_t samplesCapacity = 0;
    int32_t samplesSize = 0;
    float previous;            // previous input; -3.4e38 after a restart
    int32_t count = 0;         // entries in the queue
    int32_t head = 0;          // queue index of the first entry
    int32_t* queue = nullptr;  // ring of sample slots, queueSize entries
    int32_t queueCapacity = 0;
    int32_t queueSize = 0;

private:
    void Restart();
    void FreeStorage();

    // The storages while their capacity is one.
    float singleSample_ = 0.0f;
    int32_t singleSlot_ = 0;
};
