// Evaluations per second of a typical link expression, fromdb(-20*(1-x)),
// through the compiled tree, beside the same formula written in C++; and ns
// per ParameterLink::MapValue with the shape off and on (identity
// expression), and with the expression applied, beside the range formula
// alone. All in the same run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/math/KDecibels.h"
#include "modulation/expressions/KExpressionParser.h"
#include "modulation/expressions/KExpressionVariables.h"
#include "modulation/links/ParameterLink.h"

namespace {

constexpr int kBlock = 256;

void PerItem(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExpressionFromDb(benchmark::State& state) {
    double x = 0.0;
    KExpressionVariables variables;
    variables.Add(KString("x"), &x);
    const auto tree = ParseExpression(KString("fromdb(-20*(1-x))"), variables);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kBlock; ++i) {
            x = i * (1.0 / kBlock);
            sum += tree->Evaluate(variables);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerItem(state);
}
BENCHMARK(BM_ExpressionFromDb);

// The baseline: the formula as a programmer would write it.
void BM_HandWrittenFromDb(benchmark::State& state) {
    // Loaded through volatile so the compiler cannot fold the constants.
    volatile double scaleStored = kNeperPerDecibel;
    const double scale = scaleStored;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kBlock; ++i) {
            const double x = i * (1.0 / kBlock);
            sum += std::exp(-20.0 * (1.0 - x) * scale);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerItem(state);
}
BENCHMARK(BM_HandWrittenFromDb);

// range(0): 0 shape off, 1 shape on (a four-point curve), 2 shape off with
// the expression fromdb(-20*(1-x)) before the range.
void BM_MapValue(benchmark::State& state) {
    ParameterLink link(nullptr);
    link.SetRangeMode(1);
    link.SetValue(0.4);
    link.SetRange(0.6);
    if (state.range(0) == 1) {
        KEnvelope& shape = link.Shape();
        shape.SetLine(0.0, 1.0);
        KEnvelopePoint middle = shape.GetPoint(0);
        middle.x = 0.3;
        middle.y = 0.7;
        shape.InsertPoint(1, middle);
        middle.x = 0.6;
        middle.y = 0.2;
        shape.InsertPoint(2, middle);
        shape.Changed();
        link.ShapeChanged();
        link.SetShapeEnabled(true);
    }
    if (state.range(0) == 2) {
        link.SetExpressionText(KString("fromdb(-20*(1-x))"));
        link.SetExpressionEnabled(true);
        link.CompileExpression(false);
    }
    for (auto _ : state) {
        double sum = 0.0;
        // A slowly moving source, as during a glide.
        for (int i = 0; i < kBlock; ++i) sum += link.MapValue(i * (1.0 / kBlock), &link, true);
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(state.range(0) == 0 ? "shape off" : state.range(0) == 1 ? "shape on" : "expression");
    PerItem(state);
}
BENCHMARK(BM_MapValue)->DenseRange(0, 2);

// The baseline: the range mode's formula alone.
void BM_RangeFormulaOnly(benchmark::State& state) {
    volatile double hStored = 0.4, rStored = 0.6;
    const double h = hStored, r = rStored;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kBlock; ++i) {
            const double b = 2.0 * (i * (1.0 / kBlock)) - 1.0;
            sum += ClampUnit(std::fmax(std::fmin(h, 1.0 - r * 0.5), r * 0.5) + b * r * 0.5);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerItem(state);
}
BENCHMARK(BM_RangeFormulaOnly);

}  // namespace
