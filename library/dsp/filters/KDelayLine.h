#pragma once
// Ring-buffer delay of whole samples. Its length may change while it runs:
// the stored history is then re-spread over the new length, so the line keeps
// playing it, stretched or squeezed. Processing never allocates.
#include <cstdint>

#include "dsp/filters/KSampleVector.h"

class KDelayLine {
public:
    // Sets the delay; lengths below 1 count as 1, and a request of 0 or less
    // makes the line pass its input through untouched. Returns false (and keeps
    // the history as it is) when the effective length does not change.
    bool SetLength(int32_t requested);

    // Like SetLength without history: the ring is resized to the length and
    // position set to 0; the caller clears the samples.
    bool ResetLength(int32_t requested);

    // Delays count samples from source into destination (equal pointers: in place).
    void Process(const float* source, float* destination, int32_t count);
    void ProcessInPlace(float* buffer, int32_t count);

    // Rotates the ring so the oldest sample lies at index 0.
    void Unwrap();

    // Frees the storage and returns the line to its new state.
    void Free();

    KSampleVector samples;  // the ring is elements 0 .. length - 1
    int32_t length = 0;     // 0 until the first SetLength, then >= 1
    int32_t requested = 0;  // last value passed to SetLength, unclamped
    int32_t position = 0;   // oldest sample: next one out and overwritten

private:
    void ReadChunk(float* destination, int32_t count) const;
    void WriteChunk(const float* source, int32_t count);
};
