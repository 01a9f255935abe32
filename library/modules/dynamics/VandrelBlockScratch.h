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

    // Points a[c] and b[c] at the channel buffers.
    BlockScratch(int32_t count, int32_t channels, float** a, float** b);
    ~BlockScratch() { ReleasePooledBuffer(pooled_); }
    BlockScratch(const BlockScratch&) = delete;
    BlockScratch& operator=(const BlockScratch&) = delete;

private:
    alignas(32) float stack_[2 * kStackFloats];
    KPooledBuffer* pooled_ = nullptr;
};

}  // namespace vandrel
