#include "hosts/shared/KHostBlockHold.h"

#include <cstring>

void PassHostChannels(const float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                      int32_t frames) {
    if (outputs == nullptr || frames <= 0) return;
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(frames);
    for (int32_t c = 0; c < outputCount; ++c) {
        float* out = outputs[c];
        if (out == nullptr) continue;
        const float* in = inputs != nullptr && c < inputCount ? inputs[c] : nullptr;
        if (in == nullptr) {
            std::memset(out, 0, bytes);
        } else if (in != out) {
            std::memmove(out, in, bytes);
        }
    }
}
