#include "dsp/saturation/CrossfadeGains.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void GetCrossfadeGains(const uint32_t* type, double x, float* gainIn, float* gainOut) {
    constexpr double pi = std::numbers::pi;
    constexpr double halfPi = pi / 2.0;
    double in, out;
    switch (*type) {
    case kCrossfadeSquared:
        in = x * x;
        out = (1.0 - x) * (1.0 - x);
        break;
    case kCrossfadeLinear:
        in = x;
        out = 1.0 - x;
        break;
    case kCrossfadeConstantPower:
        in = std::sin(x * halfPi);
        out = std::cos(x * halfPi);
        break;
    case kCrossfadeTransition:
        in = std::min(2.0 * x, 1.0);
        out = std::min(2.0 - 2.0 * x, 1.0);
        break;
    case kCrossfadeFade:
        in = std::sin(std::min(pi * x, halfPi));
        out = std::sin(std::min(pi - pi * x, halfPi));
        break;
    case kCrossfadeFadeSmooth:
        in = 0.5 + 0.5 * std::sin(std::min(2.0 * pi * x - halfPi, halfPi));
        out = 0.5 + 0.5 * std::sin(std::min(3.0 * halfPi - 2.0 * pi * x, halfPi));
        break;
    case kCrossfadeCut:
        in = std::sin(std::min(2.0 * pi * x, halfPi));
        out = std::sin(std::min(2.0 * pi - 2.0 * pi * x, halfPi));
        break;
    case kCrossfadeCutSmooth:
        in = 0.5 + 0.5 * std::sin(std::min(4.0 * pi * x - halfPi, halfPi));
        out = 0.5 + 0.5 * std::sin(std::min(7.0 * halfPi - 4.0 * pi * x, halfPi));
        break;
    default: return;
    }
    *gainIn = static_cast<float>(in);
    *gainOut = static_cast<float>(out);
}
