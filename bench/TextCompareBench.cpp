// Throughput of the text comparisons and the name hash: ASCII text never
// reaches the diacritic table, accented text costs one bisection per character.
#include "core/text/comparison/KNameHash.h"
#include "core/text/comparison/KStringCompare.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CompareNoCaseAscii(benchmark::State& state) {
    const char16_t* a = u"Compressor Threshold Left";
    const char16_t* b = u"compressor threshold LEFT";
    for (auto _ : state) benchmark::DoNotOptimize(CompareTextNoCase(a, b));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareNoCaseAscii);

void BM_CompareNoCaseAccented(benchmark::State& state) {
    const char16_t* a = u"\u00C9cr\u00EAt\u00E9 r\u00E9sum\u00E9 na\u00EFve";
    const char16_t* b = u"ecrete resume naive";
    for (auto _ : state) benchmark::DoNotOptimize(CompareTextNoCase(a, b));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareNoCaseAccented);

void BM_CompareNatural(benchmark::State& state) {
    const char* a = "Vocal Take 12 final 3";
    const char* b = "Vocal Take 12 final 10";
    for (auto _ : state) benchmark::DoNotOptimize(CompareTextNatural(a, b));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareNatural);

void BM_NameHash(benchmark::State& state) {
    const char16_t* name = u"ThresholdLevel";
    for (auto _ : state) benchmark::DoNotOptimize(ComputeNameHash(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameHash);

}  // namespace
