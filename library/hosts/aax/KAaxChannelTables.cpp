#include "hosts/aax/KAaxChannelTables.h"

#include <algorithm>

namespace {
constexpr int32_t kAuxStemChannels = 2;
}  // namespace

void MapAaxInputs(float* const* host, const int32_t* sideChainIndex, int32_t channels, int32_t buses, int32_t stride,
                  float** table) {
    std::fill(table, table + buses * stride, nullptr);
    if (host == nullptr || buses < 1) return;
    const int32_t m = std::min(channels, stride);
    for (int32_t i = 0; i < m; ++i) table[i] = host[i];
    if (buses >= 2 && sideChainIndex != nullptr && *sideChainIndex >= 0) table[stride] = host[*sideChainIndex];
}

void MapAaxOutputs(float* const* host, int32_t channels, int32_t buses, int32_t stride, float** table) {
    std::fill(table, table + buses * stride, nullptr);
    if (host == nullptr || buses < 1) return;
    const int32_t m = std::min(std::max(channels, 0), stride);
    for (int32_t i = 0; i < m; ++i) table[i] = host[i];
    const int32_t aux = std::min(kAuxStemChannels, stride);
    for (int32_t b = 1; b < buses; ++b) {
        for (int32_t i = 0; i < aux; ++i) table[b * stride + i] = host[channels + (b - 1) * kAuxStemChannels + i];
    }
}
