#pragma once
// The two scratch sets of one engine block (the control signal and the
// follower work buffers), each one buffer of count floats per channel,
// 32-byte aligned. A stereo block of up to 1024 frames lives on the stack;
// anything larger (hosts may exceed their announced block size) comes from
// the pooled buffers, so no block can overflow the stack and, once the pool
// holds a block of that size, none makes a heap call.
#include <cstdint>

#include "core/memory/KPooledBuffer.h"

namespace vandrel {

class BlockScratch {
public:
    static constexpr int32_t kStackFloats = 2 * 1024;  // per set

    // Points a[c] and b[c] at the channel buffers. Inline, so the block that
    // owns the scratch sets its pointers without a call.
    BlockScratch(int32_t count, int32_t channels, float** a, float** b) { Point(count, channels, a, b); }
    void Point(int32_t count, int32_t channels, float** a, float** b) {
        // Channel buffers start on 32-byte boundaries: each is rounded up to 8 floats.
        const int64_t stride = (static_cast<int64_t>(count < 0 ? 0 : count) + 7) / 8 * 8;
        const int64_t perSet = stride * (channels < 0 ? 0 : channels);
        float* base = stack_;
        if (perSet > kStackFloats) {
            pooled_ = AllocatePooledBuffer(static_cast<int32_t>(2 * perSet * static_cast<int64_t>(sizeof(float))));
            base = static_cast<float*>(pooled_->data);
        }
        const int64_t setOffset = perSet > kStackFloats ? perSet : kStackFloats;
        for (int32_t c = 0; c < channels; ++c) {
            a[c] = base + c * stride;
            b[c] = base + setOffset + c * stride;
        }
    }
    // Most blocks fit the stack and have nothing to give back.
    ~BlockScratch() {
        if (pooled_ != nullptr) ReleasePooledBuffer(pooled_);
    }
    BlockScratch(const BlockScratch&) = delete;
    BlockScratch& operator=(const BlockScratch&) = delete;

private:
    alignas(32) float stack_[2 * kStackFloats];
    KPooledBuffer* pooled_ = nullptr;
};

}  // namespace vandrel
