#include "hosts/vst2/KVst2ChannelMap.h"

#include <algorithm>
#include <cstddef>

void MapHostChannels(float* const* host, int32_t hostTotal, int32_t buses, int32_t channels, int32_t stride,
                     float** table) {
    // A host array that holds every bus's channels in a layout without spare
    // slots (a plug-in's output, as a host usually lays it out): the running
    // index never reaches the array's end, so each bus takes its own stride
    // of the host's slots, or nulls. The walk's table, without its hold of
    // the index at the end for every channel.
    if (host != nullptr && channels > 0 && channels == stride &&
        static_cast<int64_t>(buses) * stride <= static_cast<int64_t>(hostTotal)) {
        for (int32_t b = 0; b < buses; ++b) {
            const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(b) * stride;
            const bool skipped = host[first] == nullptr;
            for (int32_t c = 0; c < stride; ++c) table[first + c] = skipped ? nullptr : host[first + c];
        }
        return;
    }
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
