#pragma once
// The modular container's column buffers: two buffers (the two slots a
// column flips between) per column and channel of the stride, each of a
// fixed length, plus a silent buffer for unconnected inputs and a scratch
// buffer for channels nobody listens to. Sized at set-up (or on a
// context's first run); a block only looks buffers up. The buffers read as
// zeros from pages of their own that become resident only as the columns in
// use write them: a container has room for more columns than most trees
// fill.
#include <cstdint>

#include "core/memory/KUntouchedBlock.h"

class KColumnBuffers {
public:
    // True when the sizes changed (the contents are then all zero).
    bool Resize(int32_t columns, int32_t stride, int32_t length);

    float* Buffer(int32_t column, int32_t channel, int32_t slot) {
        const std::size_t entry =
            static_cast<std::size_t>(column) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(channel);
        return Floats() + (entry * 2u + static_cast<std::size_t>(slot)) * static_cast<std::size_t>(length_);
    }
    // After the columns' buffers: found by the resize, which alone moves
    // them, since every step that touches a host buffer asks in every piece.
    float* Silence() { return silence_; }
    float* Scratch() { return silence_ + static_cast<std::size_t>(length_); }
    int32_t Length() const { return length_; }
    int32_t Stride() const { return stride_; }

private:
    float* Floats() const { return reinterpret_cast<float*>(room_.get()); }
    std::size_t ColumnFloats() const {
        return static_cast<std::size_t>(columns_) * static_cast<std::size_t>(stride_) * 2u *
               static_cast<std::size_t>(length_);
    }

    KUntouchedBlock room_;
    float* silence_ = nullptr;
    int32_t columns_ = 0;
    int32_t stride_ = 0;
    int32_t length_ = 0;
};
