#pragma once
// Frequency-response measurement of a recorded impulse response: the complex
// response at one frequency (a direct DFT term, exact at any frequency) and
// its magnitude in dB, for checks of crossovers and filters on real audio.
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace testsupport {

inline std::complex<double> ResponseAt(const std::vector<float>& h, double hz, double rate) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    std::complex<double> sum = 0.0;
    // The rotation is stepped by a unit phasor, renormalised now and then.
    const std::complex<double> step = std::polar(1.0, -w);
    std::complex<double> z = 1.0;
    for (std::size_t n = 0; n < h.size(); ++n) {
        sum += static_cast<double>(h[n]) * z;
        z *= step;
        if ((n & 1023u) == 1023u) z /= std::abs(z);
    }
    return sum;
}

inline double MagnitudeDb(const std::vector<float>& h, double hz, double rate) {
    return 20.0 * std::log10(std::abs(ResponseAt(h, hz, rate)));
}

// count frequencies spaced evenly on a logarithmic scale from lo to hi.
inline std::vector<double> LogFrequencies(double lo, double hi, int count) {
    std::vector<double> f(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) f[static_cast<std::size_t>(i)] = lo * std::pow(hi / lo, i / (count - 1.0));
    return f;
}

}  // namespace testsupport
