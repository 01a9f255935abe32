#include "plugin/base/frame/KBlockFrame.h"

#include "platform/vector/KVec.h"
#include "plugin/base/frame/KBlockFrameLimits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

void KBlockFrame::SetupLimiter(bool on, double hostSampleRate, int32_t channels) {
    limiterActive_ = on;
    if (!on) return;
    limiterRelease_ = std::fabs(0.01 * hostSampleRate) < 1e-10 ? 0.0 : std::exp(-100.0 / hostSampleRate);
    limiterState_.assign(static_cast<std::size_t>(channels) * 2, 0.0);
}

void KBlockFrame::EnsureLimiterChannels(int32_t channels) {
    if (limiterState_.size() < static_cast<std::size_t>(channels) * 2) {
        limiterState_.assign(static_cast<std::size_t>(channels) * 2, 0.0);
    }
}

void KBlockFrame::ApplyLimiter(float** outputs, int32_t channels, int32_t count) {
    const int32_t used = std::min(channels, static_cast<int32_t>(limiterState_.size() / 2));
    const double release = limiterRelease_;
    if (used == 2 && outputs[0] != nullptr && outputs[1] != nullptr) {
        // The two envelopes are independent chains: run them side by side.
        float* a = outputs[0];
        float* b = outputs[1];
        double ea = limiterState_[1], eb = limiterState_[3];
        for (int32_t i = 0; i < count; ++i) {
            const double xa = std::fabs(static_cast<double>(a[i]));
            const double xb = std::fabs(static_cast<double>(b[i]));
            ea = xa > ea ? xa : (ea - xa) * release + xa;
            eb = xb > eb ? xb : (eb - xb) * release + xb;
            if (ea >= kLimiterCeiling) a[i] = static_cast<float>(a[i] * (kLimiterCeiling / ea));
            if (eb >= kLimiterCeiling) b[i] = static_cast<float>(b[i] * (kLimiterCeiling / eb));
        }
        limiterState_[1] = ea;
        limiterState_[3] = eb;
        return;
    }
    for (int32_t c = 0; c < used; ++c) {
        float* out = outputs[c];
        if (out == nullptr) continue;
        // The envelope includes the current sample, so the ceiling holds
        // from the first sample on.
        double e = limiterState_[static_cast<std::size_t>(2 * c + 1)];
        for (int32_t i = 0; i < count; ++i) {
            const double a = std::fabs(static_cast<double>(out[i]));
            e = a > e ? a : (e - a) * release + a;
            if (e >= kLimiterCeiling) out[i] = static_cast<float>(out[i] * (kLimiterCeiling / e));
        }
        limiterState_[static_cast<std::size_t>(2 * c + 1)] = e;
    }
}

void KBlockFrame::ResizeDelayLines(std::vector<std::unique_ptr<KDelayLine>>& lines, int32_t n, int32_t length) {
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    if (lines.size() > count) lines.resize(count);
    while (lines.size() < count) lines.push_back(std::make_unique<KDelayLine>());
    for (const auto& line : lines) {
        line->Free();
        line->ResetLength(length);
        KVec::Zero(line->samples.data, line->samples.size);
    }
}
