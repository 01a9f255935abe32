#include "dsp/spectral/KSampleRing.h"

#include <algorithm>
#include <cstring>

void KSampleRing::Allocate(int32_t capacity) {
    uint32_t size = 0;
    if (capacity > 0) {
        size = 1;
        while (size < static_cast<uint32_t>(capacity) && size < (1u << 30)) size <<= 1;
    }
    samples_.assign(size, 0.0f);
    mask_ = size > 0 ? size - 1 : 0;
    write_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
}

KSampleRing::Span KSampleRing::Reserve(int32_t n) {
    Span span;
    const auto size = static_cast<uint32_t>(samples_.size());
    if (n <= 0 || size == 0) return span;
    const uint32_t w = write_.load(std::memory_order_relaxed);
    const uint32_t r = read_.load(std::memory_order_acquire);
    const uint32_t room = size - (w - r);
    const uint32_t take = std::min(room, static_cast<uint32_t>(n));
    const uint32_t at = w & mask_;
    const uint32_t first = std::min(take, size - at);
    span.first = samples_.data() + at;
    span.firstCount = static_cast<int32_t>(first);
    span.second = samples_.data();
    span.secondCount = static_cast<int32_t>(take - first);
    return span;
}

void KSampleRing::Commit(const Span& span, int32_t requested) {
    const int32_t count = span.Count();
    if (requested > count) dropped_.fetch_add(requested - count, std::memory_order_relaxed);
    if (count <= 0) return;
    written_.fetch_add(count, std::memory_order_relaxed);
    write_.store(write_.load(std::memory_order_relaxed) + static_cast<uint32_t>(count), std::memory_order_release);
}

int32_t KSampleRing::Write(const float* samples, int32_t n) {
    const Span span = Reserve(n);
    if (span.firstCount > 0) std::memcpy(span.first, samples, sizeof(float) * static_cast<size_t>(span.firstCount));
    if (span.secondCount > 0) {
        std::memcpy(span.second, samples + span.firstCount, sizeof(float) * static_cast<size_t>(span.secondCount));
    }
    Commit(span, std::max(n, 0));
    return span.Count();
}

int32_t KSampleRing::Available() const {
    return static_cast<int32_t>(write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
}

int32_t KSampleRing::Read(float* destination, int32_t n) {
    const auto size = static_cast<uint32_t>(samples_.size());
    if (n <= 0 || size == 0) return 0;
    const uint32_t r = read_.load(std::memory_order_relaxed);
    const uint32_t w = write_.load(std::memory_order_acquire);
    const uint32_t take = std::min(w - r, static_cast<uint32_t>(n));
    const uint32_t at = r & mask_;
    const uint32_t first = std::min(take, size - at);
    std::memcpy(destination, samples_.data() + at, sizeof(float) * first);
    std::memcpy(destination + first, samples_.data(), sizeof(float) * (take - first));
    read_.store(r + take, std::memory_order_release);
    return static_cast<int32_t>(take);
}

void KSampleRing::Discard() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }
