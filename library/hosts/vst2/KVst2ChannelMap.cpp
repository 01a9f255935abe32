#include "hosts/vst2/KVst2ChannelMap.h"

#include <algorithm>

void MapHostChannels(float* const* host, int32_t hostTotal, int32_t buses, int32_t channels, int32_t stride,
                     float** table) {
    int32_t k = 0;
    for (int32_t b = 0; b < buses; ++b) {
        float** slot = table + static_cast<std::ptrdiff_t>(b) * stride;
        if (host == nullptr || k >= hostTotal || host[k] == nullptr) {
            std::fill(slot, slot + stride, nullptr);
            k += channels;
            continue;
        }
        float* last = nullptr;
        for (int32_t c = 0; c < channels; ++c) {
            const int32_t i = std::min(k, hostTotal - 1);
            last = host[i];
            slot[c] = last;
            k = i + 1;
        }
        std::fill(slot + channels, slot + stride, last);
    }
}
