#include "multiband/analyzer/engine/SpectrumDeharmonize.h"

#include <algorithm>

#include "core/memory/KPooledBuffer.h"

namespace spectrum {

double DeharmonizeBlend(double amount) {
    double t = 1.0 - amount;
    for (int i = 0; i < 4; ++i) t *= t;
    return t;
}

void Deharmonize(float* x, int32_t n, double amount) {
    if (x == nullptr || n <= 0 || !(amount > 1e-10)) return;
    const float peak = *std::max_element(x, x + n);
    if (!(peak > 1e-5f)) return;
    alignas(32) float local[1024];
    KPooledBuffer* block = nullptr;
    float* c = local;
    if (n > 1024) {
        block = AllocatePooledBuffer(n * static_cast<int32_t>(sizeof(float)));
        c = static_cast<float*>(block->data);
    }
    std::copy(x, x + n, c);
    const float t = static_cast<float>(DeharmonizeBlend(amount));
    for (int32_t h = 2; h <= 3; ++h) {
        const int32_t m = (n - 1) / h;
        for (int32_t k = 1; k <= m; ++k) {
            float s = 0.0f;
            for (int32_t j = h * k - h + 1; j <= h * k; ++j) s += c[j];
            const float weighted = x[k] * s;
            x[k] = weighted + t * (x[k] - weighted);
        }
        x[0] *= t;
        for (int32_t k = m + 1; k < n; ++k) x[k] *= t;
    }
    const float q = *std::max_element(x, x + n);
    if (q > 1e-20f) {
        const float scale = peak / q;
        for (int32_t k = 0; k < n; ++k) x[k] *= scale;
    }
    if (block != nullptr) ReleasePooledBuffer(block);
}

}  // namespace spectrum
