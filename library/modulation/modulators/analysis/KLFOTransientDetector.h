#pragma once
// KLFOTransientDetector: the follower's transient measure of a level
// signal. A first moving window turns the levels into a root mean, a second
// one averages that; the ratio of the second window's average to the one a
// sample before, folded to >= 1 (or, attack only, counting rises only),
// scaled by the sensitivity (rate / 44100) and capped at a ceiling, gives
// 0..1, optionally times the level itself. The windows carry over between
// blocks; Setup clears them.
//
// Setup sizes the windows (settings side); Process makes no heap call.
#include <cstdint>
#include <vector>

class KLFOTransientDetector {
public:
    static constexpr double kWindowTime = 0.05;

    // Windows of max(0.05 s, 10 ms) and 0.05 s at sampleRate (at least one
    // sample each), both cleared.
    void Setup(double sampleRate);
    // out[i] for in[i]; out may be in.
    void Process(const float* in, float* out, int32_t count, bool multiply);
    void ProcessAttackOnly(const float* in, float* out, int32_t count, bool multiply);

    double GetSensitivity() const { return sensitivity_; }
    double GetCeiling() const { return ceiling_; }

private:
    template <bool kAttackOnly>
    void Run(const float* in, float* out, int32_t count, bool multiply);

    struct Window {
        std::vector<float> ring = std::vector<float>(1, 0.0f);
        int32_t at = 0;
        double sum = 0.0;
        // Adds x, drops the value x replaces; the new sum.
        double Push(float x);
    };

    double sensitivity_ = 1.0;
    double ceiling_ = 1.0;
    Window first_;
    Window second_;
    double previous_ = 0.0;
};
