#include "modulation/attachment/RenderRamp.h"

#include <algorithm>
#include <cmath>

#include "modulation/attachment/KParameterModulation.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

void RenderRamp(KParameterDouble& parameter, KModulationContext& context, int32_t n, float* buffer) {
    if (n <= 0) return;
    KValueDouble& value = parameter.DoubleValue();
    const double lo = value.GetMin();
    const double range = value.GetMax() - lo;
    auto position = [&](double v) {
        const double linear = range > 0.0 ? std::clamp((v - lo) / range, 0.0, 1.0) : 0.0;
        return value.Curve(linear);
    };
    const double start = position(parameter.GetRampStart());
    const double end = position(value.Get());
    const double step = (end - start) / n;
    const uint8_t flags = parameter.GetContinuousFlags();
    const bool ramp = (flags & kramp::kModulationActive) != 0
                          ? (flags & kramp::kMoving) != 0 && std::fabs(step) >= 1e-10
                          : std::fabs(step) >= 1e-10;
    if (ramp) {
        for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(start + i * step);
    } else {
        std::fill(buffer, buffer + n, static_cast<float>(start));
    }
    if ((flags & kramp::kModulationActive) != 0) {
        if (KParameterModulation* modulation = GetModulation(parameter)) modulation->ModulateBlock(context, buffer, n);
    }
    value.InverseCurveBlockF(buffer, n);
    const float scale = static_cast<float>(range);
    const float offset = static_cast<float>(lo);
    for (int32_t i = 0; i < n; ++i) buffer[i] = buffer[i] * scale + offset;
}
