#pragma once
// Room for one block's floats inside a frame: the frame's own buffer, sized
// at set-up, when the block fits, so the audio thread takes no pooled block
// and none of the pool's locks; otherwise (a host block beyond the one it
// announced) a pooled block, given back on every exit path.
#include "core/memory/KPooledBuffer.h"

#include <cstddef>
#include <vector>

class KFrameRoom {
public:
    KFrameRoom(std::vector<float>& own, std::size_t floats) {
        if (floats <= own.size()) {
            data_ = own.data();
        } else {
            pooled_ = AllocatePooledBuffer(static_cast<int32_t>(floats * sizeof(float)));
            data_ = static_cast<float*>(pooled_->data);
        }
    }
    ~KFrameRoom() { ReleasePooledBuffer(pooled_); }
    KFrameRoom(const KFrameRoom&) = delete;
    KFrameRoom& operator=(const KFrameRoom&) = delete;

    float* Data() const { return data_; }
    // Whether the block came from the pools (for tests of the frame).
    bool Pooled() const { return pooled_ != nullptr; }

private:
    KPooledBuffer* pooled_ = nullptr;
    float* data_ = nullptr;
};
