#pragma once
// Sum of the last L float samples in constant time per sample: a ring of the
// last L values and a running double-precision sum. Users read `sum` and
// `scale` (1 / L) directly for the moving mean.
#include <cstdint>

class KMovingSum {
public:
    KMovingSum() = default;
    ~KMovingSum();
    KMovingSum(const KMovingSum& other);
    KMovingSum& operator=(const KMovingSum& other);

    // Window length: x truncated towards zero, at least 1 (and at most 2^30).
    // An unchanged length keeps the window; otherwise it starts empty.
    void SetLength(double x);
    // Empties the window (index and sum 0, samples zeroed).
    void Clear();
    // Releases the storage; the length becomes 0.
    void Free();
    // Enters count samples without output.
    void Add(const float* source, int32_t count);
    // Enters count samples and writes the moving average after each one
    // (never negative). source and destination may be the same buffer.
    void ProcessAverage(const float* source, float* destination, int32_t count);

    // The same operations under the names the DSP blocks use.
    void Push(const float* source, int32_t count) { Add(source, count); }
    void ProcessBlock(const float* source, float* destination, int32_t count) {
        ProcessAverage(source, destination, count);
    }

    static constexpr int32_t kInlineSamples = 8;

    // Fields in record order.
    int32_t writeIndex = 0;
    double sum = 0.0;
    double scale = 0.0;
    float* data = inlineSamples;  // inline while capacity <= 8, else 32-byte-aligned heap
    int32_t capacity = 0;
    int32_t length = 0;
    float inlineSamples[kInlineSamples] = {};

private:
    void Resize(int32_t target);
    bool OnHeap() const { return capacity > kInlineSamples; }
};
