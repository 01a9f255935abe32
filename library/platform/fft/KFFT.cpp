#include "platform/fft/KFFT.h"

#include <new>

// The engine (KRealFFTEngine) keeps its twiddle tables; KFFT owns the work
// buffer its transforms run in, allocated once, so a transform makes no heap
// call.

namespace {

constexpr std::size_t kAlignment = 64;

void* AllocateAligned(std::size_t bytes) { return ::operator new(bytes, std::align_val_t(kAlignment)); }

}  // namespace

KFFT::KFFT() = default;

void KFFT::FreeAligned::operator()(void* block) const noexcept {
    ::operator delete(block, std::align_val_t(kAlignment));
}

KFFT::~KFFT() { Release(); }

bool KFFT::QuerySizes(int order, int& setupBytes, int& initBytes, int& workBytes) {
    setupBytes = initBytes = workBytes = 0;
    if (order < 0 || order > kMaxOrder) { return false; }
    if (order == 0) {
        return true;  // one point: the transform is the identity
    }
    const std::size_t n = std::size_t(1) << order;
    setupBytes = static_cast<int>(KRealFFTEngine::TableFloats(order) * sizeof(float));
    initBytes = 0;
    workBytes = static_cast<int>(2 * n * sizeof(float));
    return true;
}

void KFFT::Release() {
    work_.reset();
    workBytes_ = 0;
    engine_.Release();
    size_ = 0;
    order_ = 0;
    inverseFactor_ = 1.0f;
}

bool KFFT::SetSize(int size) {
    if (size >= 0 && static_cast<std::uint32_t>(size) == size_) { return true; }
    Release();
    if (size == 0) { return true; }
    if (size < 0 || (size & (size - 1)) != 0) { return false; }
    int order = 0;
    while ((1 << order) < size) { ++order; }
    int setupBytes = 0;
    int initBytes = 0;
    int workBytes = 0;
    if (!QuerySizes(order, setupBytes, initBytes, workBytes)) { return false; }
    engine_.Setup(order);
    size_ = static_cast<std::uint32_t>(size);
    order_ = static_cast<std::uint32_t>(order);
    workBytes_ = workBytes;
    inverseFactor_ = divide_ ? 1.0f / static_cast<float>(size) : 1.0f;
    return true;
}

void KFFT::AllocateWorkBuffer() {
    if (work_ == nullptr && workBytes_ > 0) {
        work_.reset(static_cast<float*>(AllocateAligned(static_cast<std::size_t>(workBytes_))));
    }
}

void KFFT::Forward(float* data) {
    if (size_ < 2) {
        return;  // size 1 is the identity, size 0 is not set up
    }
    AllocateWorkBuffer();
    engine_.Forward(data, data, work_.get());
}

void KFFT::ForwardZeroPadded(float* data, std::uint32_t count) {
    if (size_ < 2) {
        if (size_ == 1 && count == 0) { data[0] = 0.0f; }
        return;
    }
    AllocateWorkBuffer();
    engine_.ForwardPadded(data, count, data, work_.get());
}

void KFFT::ConvolveBlock(const float* spectrum, const float* x, float scale, float* tail, float* out) {
    if (size_ < 2) { return; }
    AllocateWorkBuffer();
    engine_.ConvolveBlock(spectrum, x, inverseFactor_, scale, tail, out, work_.get());
}

void KFFT::Inverse(float* data) {
    if (size_ < 2) { return; }
    AllocateWorkBuffer();
    engine_.Inverse(data, data, inverseFactor_, work_.get());
}

void KFFT::ForwardZeroPadded(const float* x, std::uint32_t count, float* packed) {
    if (size_ < 2) {
        if (size_ == 1) { packed[0] = count == 0 ? 0.0f : x[0]; }
        return;
    }
    AllocateWorkBuffer();
    engine_.ForwardPadded(x, count, packed, work_.get());
}

void KFFT::Inverse(const float* packed, float* x, float factor) {
    if (size_ < 2) { return; }
    AllocateWorkBuffer();
    engine_.Inverse(packed, x, factor, work_.get());
}
