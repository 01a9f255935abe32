#pragma once
// The benchmarks' plain reference compressor: a stereo peak compressor
// written as one per-sample loop (linked peak level, one-pole attack and
// release, a gain computer in decibels through the C library's log and
// exp), the kind of loop a simple open-source compressor runs.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace benchsupport {

class PlainCompressor {
public:
    explicit PlainCompressor(double rate, double thresholdDb = -20.0, double ratio = 4.0, double attack = 0.005,
                             double release = 0.1)
        : attack_(std::exp(-1.0 / (attack * rate))),
          release_(std::exp(-1.0 / (release * rate))),
          threshold_(thresholdDb),
          ratio_(ratio) {}

    void Process(float* l, float* r, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const double x = std::max(std::fabs(l[i]), std::fabs(r[i]));
            level_ = x > level_ ? attack_ * (level_ - x) + x : release_ * (level_ - x) + x;
            const double over = 20.0 * std::log10(level_ + 1e-15) - threshold_;
            const double gain = over > 0.0 ? std::pow(10.0, -over * (1.0 - 1.0 / ratio_) / 20.0) : 1.0;
            l[i] = static_cast<float>(l[i] * gain);
            r[i] = static_cast<float>(r[i] * gain);
        }
    }

private:
    double level_ = 0.0;
    double attack_;
    double release_;
    double threshold_;
    double ratio_;
};

}  // namespace benchsupport
