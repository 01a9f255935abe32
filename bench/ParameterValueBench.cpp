// ns per sample of the value classes' block mapping of normalised positions
// (NormalizedToValueBlock) and ns per value text of the common kinds, each
// beside a naive baseline measured in the same run: the block forms against a
// loop of one virtual NormalizedToValue per sample, the texts against the C
// library's snprintf of the same number.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueList.h"
#include "plugin/values/units/KValuePercent.h"

namespace {

constexpr int kBlock = 256;

void SetPerItem(benchmark::State& state, int64_t itemsPerIteration) {
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * itemsPerIteration),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<double> Positions() {
    std::vector<double> p(kBlock);
    for (int i = 0; i < kBlock; ++i) p[i] = (i + 0.5) / kBlock;
    return p;
}

KValueDouble gLinear(0.0, -24.0, 24.0);
KValueTime gTime(0.0, 0.0, 1.0);
KValueLogDouble gLog(440.0, 20.0, 20000.0);

const KNumericValue* Kind(int64_t k) {
    if (k == 0) return &gLinear;
    if (k == 1) return &gTime;
    return &gLog;
}

const char* KindName(int64_t k) { return k == 0 ? "linear" : k == 1 ? "time" : "log"; }

// range(0): 0 linear, 1 quartic time, 2 logarithmic.
void BM_NormalizedToValueBlock(benchmark::State& state) {
    const KNumericValue* v = Kind(state.range(0));
    const std::vector<double> source = Positions();
    std::vector<double> buf(kBlock);
    for (auto _ : state) {
        buf = source;
        v->NormalizedToValueBlock(buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(KindName(state.range(0)));
    SetPerItem(state, kBlock);
}
BENCHMARK(BM_NormalizedToValueBlock)->DenseRange(0, 2);

void BM_NormalizedToValueBlockF(benchmark::State& state) {
    const KNumericValue* v = Kind(state.range(0));
    const std::vector<double> d = Positions();
    std::vector<float> source(d.begin(), d.end()), buf(kBlock);
    for (auto _ : state) {
        buf = source;
        v->NormalizedToValueBlockF(buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(KindName(state.range(0)));
    SetPerItem(state, kBlock);
}
BENCHMARK(BM_NormalizedToValueBlockF)->DenseRange(0, 2);

// The baseline: one virtual call per sample.
void BM_NaiveNormalizedToValue(benchmark::State& state) {
    const KNumericValue* v = Kind(state.range(0));
    const std::vector<double> source = Positions();
    std::vector<double> buf(kBlock);
    for (auto _ : state) {
        buf = source;
        for (double& x : buf) x = v->NormalizedToValue(x);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(KindName(state.range(0)));
    SetPerItem(state, kBlock);
}
BENCHMARK(BM_NaiveNormalizedToValue)->DenseRange(0, 2);

const char* const kItems[] = {"Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                              "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};

// range(0): 0 dB format, 1 percent, 2 milliseconds, 3 frequency, 4 list item.
void BM_ValueText(benchmark::State& state) {
    static KValuePercent percent(0.0, 0.0, 1.0);
    static KValueList list(kItems, 10);
    const KRangedValue* values[] = {&gLinear, &percent, &gTime, &gLog, &list};
    const char* names[] = {"dB", "percent", "ms", "Hz", "list"};
    const KRangedValue* v = values[state.range(0)];
    int i = 0;
    for (auto _ : state) {
        KString text = v->FormatValue((i++ & 255) / 255.0);
        benchmark::DoNotOptimize(text);
    }
    state.SetLabel(names[state.range(0)]);
    SetPerItem(state, 1);
}
BENCHMARK(BM_ValueText)->DenseRange(0, 4);

// The baseline: snprintf of the mapped number with the same decimals.
void BM_NaiveValueText(benchmark::State& state) {
    char buffer[64];
    int i = 0;
    for (auto _ : state) {
        const double v = gLinear.NormalizedToValue((i++ & 255) / 255.0);
        std::snprintf(buffer, sizeof buffer, "%+.2f dB", v);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetLabel("snprintf dB");
    SetPerItem(state, 1);
}
BENCHMARK(BM_NaiveValueText);

}  // namespace
