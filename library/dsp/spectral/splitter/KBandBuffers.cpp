#include "dsp/spectral/splitter/KBandBuffers.h"

#include "dsp/support/KDspArray.h"

void KBandBuffers::Layout(int32_t bands, int32_t channels, int32_t stride, int32_t block) {
    bands = bands > 0 ? bands : 0;
    channels = channels > 0 ? channels : 0;
    stride = stride > channels ? stride : channels;
    block = block > 0 ? block : 0;
    if (bands == bands_ && channels == channels_ && stride == stride_ && block == blockSize_ &&
        table_.Count() == bands * stride) {
        return;
    }
    const int32_t total = bands * channels;
    if (total != total_ || block > allocatedBlock_) {
        storage_.SetCount(total * block);
        total_ = total;
        allocatedBlock_ = total > 0 ? block : 0;
    }
    blockSize_ = block;
    bands_ = bands;
    channels_ = channels;
    stride_ = stride;
    DspSetCount(table_, bands * stride);
    DspZero(table_);
    for (int32_t b = 0; b < bands; ++b) {
        for (int32_t c = 0; c < channels; ++c) {
            table_[b * stride + c] = storage_.Data() + static_cast<std::size_t>(b * channels + c) * block;
        }
    }
}

void KBandBuffers::Free() {
    storage_.Free();
    DspSetCount(table_, 0);
    total_ = blockSize_ = bands_ = channels_ = stride_ = allocatedBlock_ = 0;
}
