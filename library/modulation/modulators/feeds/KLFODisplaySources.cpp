#include "modulation/modulators/feeds/KLFODisplaySources.h"

#include <cmath>

void KLFODisplaySources::PublishInput(const float* const* channels, int32_t count, int32_t channelCount) {
    float peak = 0.0f;
    if (channels != nullptr && channelCount > 0 && channels[0] != nullptr) {
        for (int32_t i = 0; i < count; ++i) {
            const float a = std::fabs(channels[0][i]);
            if (a > peak) peak = a;
        }
    }
    input_.store(peak, std::memory_order_relaxed);
}
