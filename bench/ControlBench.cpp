// Mouse moves through a control tree. A window of 1,000 leaf controls (ten
// panels of 5 x 20 leaves, the tests' ControlTreeRig) on the headless
// back-end takes 10,000 mouse moves along a fixed pseudo-random path: each
// move is hit tested down the tree and dispatched, with the hover changes and
// the cursor update it causes. "Dispatch" hands the events to the window's
// DispatchEvent; "WindowProc" sends them as native mouse-move messages
// through the window procedure, as the system does. The baseline scans the
// same 1,000 leaf rectangles linearly for the one under each point. Figures
// are ns per move (items per second inverted: per_move).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/support/ControlTreeRig.h"
#include "gui/windows/KWin32WindowSystem.h"

namespace {

constexpr int32_t kMoves = 10000;

std::vector<KPoint> MovePath() {
    std::vector<KPoint> path;
    path.reserve(kMoves);
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const int32_t width = ControlTreeRig::kPanels * ControlTreeRig::kPanelWidth;
    for (int32_t i = 0; i < kMoves; ++i)
        path.push_back(
            KPoint{static_cast<int32_t>(next() % width), static_cast<int32_t>(next() % ControlTreeRig::kHeight)});
    return path;
}

void SetPerMove(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kMoves);
    state.counters["per_move"] = benchmark::Counter(
        static_cast<double>(kMoves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MouseMoves_Dispatch(benchmark::State& state) {
    ControlTreeRig rig;
    const std::vector<KPoint> path = MovePath();
    int64_t handled = 0;
    for (auto _ : state) {
        for (const KPoint& p : path) {
            KInputEvent event;
            event.target = rig.window.get();
            event.code = kInputMouseMove;
            event.x = p.x;
            event.y = p.y;
            handled += rig.window->DispatchEvent(event);
        }
    }
    benchmark::DoNotOptimize(handled);
    SetPerMove(state);
}
BENCHMARK(BM_MouseMoves_Dispatch)->Unit(benchmark::kMillisecond);

void BM_MouseMoves_WindowProc(benchmark::State& state) {
    ControlTreeRig rig;
    const std::vector<KPoint> path = MovePath();
    int64_t handled = 0;
    for (auto _ : state) {
        for (const KPoint& p : path)
            handled +=
                KWindowProc(rig.native, platform::native::WM_MOUSEMOVE, 0, platform::native::MakeLParam(p.x, p.y));
    }
    benchmark::DoNotOptimize(handled);
    SetPerMove(state);
}
BENCHMARK(BM_MouseMoves_WindowProc)->Unit(benchmark::kMillisecond);

// Baseline: the leaf under each point by a plain scan of 1,000 rectangles.
void BM_MouseMoves_LinearScanBaseline(benchmark::State& state) {
    ControlTreeRig rig;
    std::vector<KRect> rects;
    for (ProbeControl* leaf : rig.leaves) {
        const KPoint at = leaf->GetWindowPosition();
        rects.push_back(KRect{at.x, at.y, at.x + leaf->GetWidth() - 1, at.y + leaf->GetHeight() - 1});
    }
    const std::vector<KPoint> path = MovePath();
    int64_t found = 0;
    for (auto _ : state) {
        for (const KPoint& p : path) {
            for (size_t i = 0; i < rects.size(); ++i) {
                if (rects[i].Contains(p)) {
                    found += static_cast<int64_t>(i);
                    break;
                }
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(found);
    SetPerMove(state);
}
BENCHMARK(BM_MouseMoves_LinearScanBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
