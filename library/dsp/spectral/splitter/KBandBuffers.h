#pragma once
// The block outputs of every band and channel of a band splitter: one
// storage block and a table in which band b's channel c is entry
// b * stride + c (entries with c >= channels are null).
#include "core/containers/KSmallArray.h"
#include "dsp/support/KFloatArray.h"

#include <cstdint>

class KBandBuffers {
public:
    // Nothing when all four equal the stored values. Reallocates the storage
    // (bands x channels blocks) when that total changed or the block grew
    // beyond the allocated one, then points the table. Negative values count
    // as 0.
    void Layout(int32_t bands, int32_t channels, int32_t stride, int32_t block);
    // Frees the storage and the table.
    void Free();

    float* const* Table() { return table_.Data(); }
    int32_t TableCount() const { return table_.Count(); }
    float* Buffer(int32_t band, int32_t channel) { return table_[band * stride_ + channel]; }
    int32_t GetBlockSize() const { return blockSize_; }
    int32_t GetAllocatedBlockSize() const { return allocatedBlock_; }
    int32_t GetBands() const { return bands_; }
    int32_t GetChannels() const { return channels_; }
    int32_t GetStride() const { return stride_; }

private:
    KFloatArray storage_;
    KSmallArray<float*, 8> table_;
    int32_t total_ = 0;
    int32_t blockSize_ = 0;
    int32_t bands_ = 0;
    int32_t channels_ = 0;
    int32_t stride_ = 0;
    int32_t allocatedBlock_ = 0;
};
