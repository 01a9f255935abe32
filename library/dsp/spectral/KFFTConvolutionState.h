#pragma once
// Per-channel state of an FFT block convolution, and the per-channel array of
// states that owners with several filters keep.
#include "dsp/spectral/frames/KSampleFifo.h"
#include "dsp/support/KFloatArray.h"

#include <cstdint>

struct KFFTConvolutionState {
    KSampleFifo input;    // received, not yet convolved (less than a block between calls)
    KSampleFifo output;   // convolved, not yet handed out
    KFloatArray overlap;  // second half of the previous convolved block
    // The transform's work area when an owner sized it (at least N floats)
    // at set-up; otherwise each call borrows a pooled block. With 2N floats
    // whole blocks skip the FIFOs while nothing is queued.
    KFloatArray work;
    bool firstRun = true;  // the next call pre-fills the output with B zeros
    // Every how many samples of the result the output FIFO and the overlap
    // hold one (1: all; k: a decimating owner's kept samples).
    int32_t outputStep = 1;
    // The same for the input FIFO (k: a stuffing owner's non-zero samples).
    int32_t inputStep = 1;

    // Back to a fresh state between streams: both FIFOs freed, the overlap
    // zeroed, first run set.
    void Reset();
    // Frees all storage, the work area too (the state is fresh afterwards).
    void Free();
};

// Owning array of state pointers, one per channel; an entry may be null after
// a detaching truncation.
class KFFTConvolutionStateArray {
public:
    KFFTConvolutionStateArray() = default;
    ~KFFTConvolutionStateArray();
    KFFTConvolutionStateArray(const KFFTConvolutionStateArray&) = delete;
    KFFTConvolutionStateArray& operator=(const KFFTConvolutionStateArray&) = delete;

    // Above the count: appends fresh states. Below it: deletes the states from
    // n on only when shrink is set, otherwise changes nothing.
    void SetCount(int32_t n, bool shrink);
    // For every index from max(n, 0) on: deletes the state unless detach is
    // set, and clears the entry; the count becomes max(n, 0) and the storage
    // shrinks to fit. Nothing when n exceeds the count.
    void Truncate(int32_t n, bool detach);

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    KFFTConvolutionState* operator[](int32_t i) const { return items_[i]; }

private:
    void SetCapacity(int32_t capacity);

    KFFTConvolutionState** items_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};
