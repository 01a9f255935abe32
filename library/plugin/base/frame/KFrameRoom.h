#pragma once
// Room for one block's floats inside a frame: the frame's own buffer, sized
// at set-up, when the block fits, so the audio thread takes no pooled block
// and none of the pool's locks; otherwise (a host block beyond the one it
// announced) a pooled block, given back on every exit path.
#include "core/memory/KPooledBuffer.h"
#include "core/memory/KUntouchedBlock.h"

#include <cstddef>
#include <cstring>
#include <utility>

// A frame's own buffer: pages of its own that read as zeros and become
// resident only once a block uses them (the copies serve hosts that process
// in place and some channel modes, which most instances never meet).
class KFrameBuffer {
public:
    std::size_t size() const { return floats_; }
    float* data() const { return reinterpret_cast<float*>(room_.get()); }
    // Room for at least floats (set-up only); what it held stays, the rest
    // reads as zeros.
    void Grow(std::size_t floats) {
        if (floats <= floats_) return;
        KUntouchedBlock room = KUntouchedBlock::Pages(floats * sizeof(float));
        if (floats_ != 0) std::memcpy(room.get(), room_.get(), floats_ * sizeof(float));
        room_ = std::move(room);
        floats_ = floats;
    }

private:
    KUntouchedBlock room_;
    std::size_t floats_ = 0;
};

class KFrameRoom {
public:
    KFrameRoom(KFrameBuffer& own, std::size_t floats) {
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
