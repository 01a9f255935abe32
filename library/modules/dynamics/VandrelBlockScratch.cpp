#include "modules/dynamics/VandrelBlockScratch.h"

namespace vandrel {

BlockScratch::BlockScratch(int32_t count, int32_t channels, float** a, float** b) {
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

}  // namespace vandrel
