#include "dsp/spectral/KFFTConvolutionState.h"

#include "platform/vector/KVec.h"

#include <cstring>
#include <new>

void KFFTConvolutionState::Reset() {
    input.Free();
    output.Free();
    KVec::Zero(overlap.Data(), overlap.Count());
    firstRun = true;
}

void KFFTConvolutionState::Free() {
    input.Free();
    output.Free();
    overlap.Free();
    work.Free();
    firstRun = true;
}

namespace {

int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t p = 1;
    while (p < n) { p *= 2; }
    return p;
}

}  // namespace

KFFTConvolutionStateArray::~KFFTConvolutionStateArray() { Truncate(0, false); }

void KFFTConvolutionStateArray::SetCapacity(int32_t capacity) {
    if (capacity == capacity_) { return; }
    KFFTConvolutionState** block = nullptr;
    if (capacity > 0) {
        block = static_cast<KFFTConvolutionState**>(
            ::operator new(static_cast<std::size_t>(capacity) * sizeof(KFFTConvolutionState*)));
        const int32_t keep = count_ < capacity ? count_ : capacity;
        if (keep > 0) { std::memcpy(block, items_, static_cast<std::size_t>(keep) * sizeof(KFFTConvolutionState*)); }
    }
    ::operator delete(items_);
    items_ = block;
    capacity_ = capacity;
}

void KFFTConvolutionStateArray::SetCount(int32_t n, bool shrink) {
    if (n > count_) {
        if (n > capacity_) { SetCapacity(PowerOfTwoAtLeast(n)); }
        while (count_ < n) {
            items_[count_] = new KFFTConvolutionState();
            ++count_;
        }
    } else if (n < count_ && shrink) {
        Truncate(n, false);
    }
}

void KFFTConvolutionStateArray::Truncate(int32_t n, bool detach) {
    if (n > count_) { return; }
    if (n < 0) { n = 0; }
    for (int32_t i = n; i < count_; ++i) {
        if (!detach) { delete items_[i]; }
        items_[i] = nullptr;
    }
    count_ = n;
    SetCapacity(n == 0 ? 0 : PowerOfTwoAtLeast(n));
}
