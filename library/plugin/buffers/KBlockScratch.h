#pragma once
// KBlockScratch<K>: K float buffers of one block's length for the block
// code of a module, 32-byte aligned: on the stack for blocks of up to
// kStackFrames frames, from one pooled buffer for longer blocks (so that the
// stack stays small whatever block length a host sends). The pooled buffer
// goes back on every exit path. After the pools are warm no heap call is
// made; a count of 0 or less gives buffers of length 0.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/memory/KPooledBuffer.h"

template <int32_t K>
class KBlockScratch {
public:
    static constexpr int32_t kStackFrames = 1024;

    explicit KBlockScratch(int32_t count) {
        const int32_t n = count > 0 ? count : 0;
        float* base = stack_.data();
        int32_t stride = kStackFrames;
        if (n > kStackFrames) {
            // Each buffer keeps the 32-byte alignment of the block's start.
            stride = (n + 7) & ~7;
            pooled_ = AllocatePooledBuffer(static_cast<int32_t>(static_cast<int64_t>(stride) * K * 4));
            base = static_cast<float*>(pooled_->data);
        }
        for (int32_t k = 0; k < K; ++k)
            buffers_[static_cast<std::size_t>(k)] = base + static_cast<std::size_t>(k) * stride;
    }
    ~KBlockScratch() { ReleasePooledBuffer(pooled_); }
    KBlockScratch(const KBlockScratch&) = delete;
    KBlockScratch& operator=(const KBlockScratch&) = delete;

    float* operator[](int32_t k) const { return buffers_[static_cast<std::size_t>(k)]; }
    bool IsPooled() const { return pooled_ != nullptr; }

private:
    alignas(32) std::array<float, static_cast<std::size_t>(kStackFrames) * K> stack_;
    std::array<float*, K> buffers_{};
    KPooledBuffer* pooled_ = nullptr;
};
