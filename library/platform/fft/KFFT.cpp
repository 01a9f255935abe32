#include "platform/fft/KFFT.h"

#include <kiss_fftr.h>

#include <emmintrin.h>

#include <cstring>
#include <new>

// The engine is KISS FFT's real transform. It writes N/2 + 1 complex bins to
// a separate buffer and reads them back from one on the inverse, so each
// transform goes through the work buffer and is repacked to or from the
// packed real order. Set-up memory is ours (one aligned block holding the
// forward and inverse configurations), so the library allocates nothing.

namespace {

constexpr std::size_t kAlignment = 64;

std::size_t AlignUp(std::size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

void* AllocateAligned(std::size_t bytes) { return ::operator new(bytes, std::align_val_t(kAlignment)); }

// Bytes of one KISS real configuration of 2^order points (order >= 1).
std::size_t ConfigBytes(int order, int inverse) {
    std::size_t bytes = 0;
    kiss_fftr_alloc(1 << order, inverse, nullptr, &bytes);
    return bytes;
}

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
    const std::size_t setup = AlignUp(ConfigBytes(order, 0)) + AlignUp(ConfigBytes(order, 1));
    const std::size_t n = std::size_t(1) << order;
    setupBytes = static_cast<int>(setup);
    initBytes = 0;
    workBytes = static_cast<int>((n / 2 + 1) * sizeof(kiss_fft_cpx));
    return true;
}

void KFFT::Release() {
    work_.reset();
    workBytes_ = 0;
    setupMemory_.reset();
    forwardSetup_ = nullptr;
    inverseSetup_ = nullptr;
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
    if (order > 0) {
        setupMemory_.reset(static_cast<char*>(AllocateAligned(static_cast<std::size_t>(setupBytes))));
        std::size_t forwardBytes = ConfigBytes(order, 0);
        std::size_t inverseBytes = ConfigBytes(order, 1);
        char* base = setupMemory_.get();
        forwardSetup_ = kiss_fftr_alloc(size, 0, base, &forwardBytes);
        inverseSetup_ = kiss_fftr_alloc(size, 1, base + AlignUp(forwardBytes), &inverseBytes);
        if (forwardSetup_ == nullptr || inverseSetup_ == nullptr) {
            Release();
            return false;
        }
    }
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
    const std::uint32_t half = size_ / 2;
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(work_.get());
    kiss_fftr(static_cast<kiss_fftr_cfg>(forwardSetup_), data, bins);
    data[0] = bins[0].r;
    data[1] = bins[half].r;
    std::memcpy(data + 2, bins + 1, (half - 1) * sizeof(kiss_fft_cpx));
}

void KFFT::Inverse(float* data) {
    if (size_ < 2) { return; }
    AllocateWorkBuffer();
    const std::uint32_t half = size_ / 2;
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(work_.get());
    bins[0].r = data[0];
    bins[0].i = 0.0f;
    bins[half].r = data[1];
    bins[half].i = 0.0f;
    std::memcpy(bins + 1, data + 2, (half - 1) * sizeof(kiss_fft_cpx));
    kiss_fftri(static_cast<kiss_fftr_cfg>(inverseSetup_), bins, data);
    if (inverseFactor_ != 1.0f) {
        // Four at a time: the same products as one at a time.
        const float f = inverseFactor_;
        std::uint32_t i = 0;
        const __m128 factor = _mm_set1_ps(f);
        for (; i + 4 <= size_; i += 4) { _mm_storeu_ps(data + i, _mm_mul_ps(_mm_loadu_ps(data + i), factor)); }
        for (; i < size_; ++i) { data[i] *= f; }
    }
}
