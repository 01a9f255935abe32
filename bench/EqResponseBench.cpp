// µs per response curve: GetResponse at 1000 log-spaced frequencies over a
// compressor EQ snapshot of 85 sections, beside a naive evaluation of the
// same sections (std::complex, e^-jw per section, log10 of the product).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/eq/design/KEqFilterDesign.h"
#include "dsp/eq/response/KEqResponseSnapshot.h"

namespace {

constexpr int kColumns = 1000;
constexpr double kRate = 48000.0;

// Eight ten-section shelves (width 0 gives slope 10) and five peaks: 85.
KEqResponseSnapshot Snapshot() {
    KEqResponseSnapshot s;
    s.SetSampleRate(kRate);
    for (int i = 0; i < 13; ++i) {
        KEqResponseCopy& c = s.copies.emplace_back();
        c.groups.emplace_back();
        const double f = 40.0 * std::pow(1.6, i);
        if (i < 8)
            KEqFilterDesign::DesignPrototype(c.groups.back(), i % 2 ? 5 : 4, 3.0, f, kRate, 0.7071, 0.0, 5.0);
        else
            KEqFilterDesign::DesignPrototype(c.groups.back(), 0, -4.0, f, kRate, 2.0, 0.5, 5.0);
    }
    s.countInUse = static_cast<int32_t>(s.copies.size());
    return s;
}

int SectionCount(const KEqResponseSnapshot& s) {
    int n = 0;
    for (const KEqResponseCopy& c : s.copies) n += c.groups[0].Count();
    return n;
}

double NaiveResponse(const KEqResponseSnapshot& s, double x) {
    const double w = 2.0 * std::numbers::pi * std::pow(10.0, x) / s.sampleRate;
    double a = 1.0;
    for (const KEqResponseCopy& c : s.copies) {
        for (const KBiquadFilter& f : c.groups[0].sections) {
            const std::complex<double> z1 = std::exp(std::complex<double>(0.0, -w));
            const std::complex<double> z2 = std::exp(std::complex<double>(0.0, -2.0 * w));
            a *= std::abs((f.c[0] + f.c[2] * z1 + f.c[4] * z2) / (1.0 - f.c[1] * z1 - f.c[3] * z2));
        }
    }
    return 20.0 * std::log10(std::max(a, 1e-10));
}

template <class F>
void Curve(benchmark::State& state, F response) {
    const KEqResponseSnapshot s = Snapshot();
    state.counters["sections"] = SectionCount(s);
    std::vector<double> out(kColumns);
    for (auto _ : state) {
        for (int i = 0; i < kColumns; ++i) out[i] = response(s, 1.3 + 3.0 * i / kColumns);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Seconds per curve of 1000 columns, printed with its SI prefix.
    state.counters["per_curve"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GetResponse(benchmark::State& state) { Curve(state, GetResponse); }
BENCHMARK(BM_GetResponse)->Unit(benchmark::kMicrosecond);

void BM_NaiveResponse(benchmark::State& state) { Curve(state, NaiveResponse); }
BENCHMARK(BM_NaiveResponse)->Unit(benchmark::kMicrosecond);

}  // namespace
