#pragma once
// A small array whose heap block (and inline area) is 32-byte aligned, for
// sample buffers and vectors that SIMD code reads.
#include "core/KArrayCore.h"

template <typename T, int32_t N>
class KAlignedArray : public kcontainer::KArrayCore<T, N, 32> {
    static_assert(N >= 1, "an aligned array needs inline room");
};

// An aligned array of samples or bytes that can give its block back at once.
template <typename T>
class KAlignedBuffer : public KAlignedArray<T, 8> {
public:
    void Free() { this->Clear(true, true); }
};
