#pragma once
// Small modulation sources for the tests and benchmarks of the modulation
// attachment: a constant source (one value for every block) and a per-block
// source that renders a ramp from a start value by a step per sample and
// counts its renders. Neither allocates while it is evaluated.
#include <cstdint>

#include "modulation/attachment/KModulator.h"

namespace testsupport {

class ConstantModulator : public KModulator {
public:
    explicit ConstantModulator(double value, bool constant = true) : value_(value), constant_(constant) {}

    bool IsConstant(KModulationContext&, void*, int32_t) override { return constant_; }
    bool NeedsRender() override { return false; }
    double GetValue(KModulationContext&, void*, KParameter*, int32_t) override { return value_; }
    void Render(KModulationContext&, void*, KParameter*, float* out, int32_t n) override {
        ++renders;
        for (int32_t i = 0; i < n; ++i) out[i] = static_cast<float>(value_);
    }

    void Set(double value) { value_ = value; }
    int32_t renders = 0;

private:
    double value_;
    bool constant_;
};

// Renders start + i * step for sample i; its block value is the first sample.
class RampModulator : public KModulator {
public:
    RampModulator(double start, double step) : start_(start), step_(step) {}

    bool IsConstant(KModulationContext&, void*, int32_t) override { return false; }
    bool NeedsRender() override { return needsRender; }
    double GetValue(KModulationContext&, void*, KParameter*, int32_t) override { return start_; }
    void Render(KModulationContext&, void*, KParameter*, float* out, int32_t n) override {
        ++renders;
        for (int32_t i = 0; i < n; ++i) out[i] = static_cast<float>(start_ + i * step_);
    }

    bool needsRender = false;
    int32_t renders = 0;

private:
    double start_;
    double step_;
};

}  // namespace testsupport
