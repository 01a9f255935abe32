// Painting a window. A 1024 x 768 software frame painted and presented: the
// window (a background fill) and a grid of 12 x 8 fill controls marked dirty
// whole, the tick's flush, the paint message through the paint pass into the
// back buffer, and the back buffer shown in the window (the headless
// back-end's framebuffer; "X11" too when a display is there, through the X
// server); beside it the baseline of the same pixels filled and copied once
// each in plain loops. And 10,000 invalidations of controls made by a worker
// thread, merged under the paint lock and flushed in one tick, beside the
// baseline of the same rectangle unions under a plain mutex. Times are wall
// clock (the X server and the worker run outside the timing thread): ms per
// frame; per_change is ns per invalidation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../tests/support/DataHome.h"
#include "../tests/support/PaintWindowRig.h"
#include "platform/window/HeadlessWindowBackend.h"
#include "platform/window/X11WindowBackend.h"

namespace {

using testsupport::FillControl;
using testsupport::PaintWindowRig;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kColumns = 12;
constexpr int32_t kRows = 8;
constexpr int32_t kChanges = 10000;

std::vector<FillControl*> AddGrid(PaintWindowRig& rig) {
    std::vector<FillControl*> fills;
    const int32_t w = kWidth / kColumns, h = kHeight / kRows;
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c)
            fills.push_back(rig.AddFill(KColor(0xFF000000u | static_cast<uint32_t>(r * 31 + c * 7) * 0x10203u),
                                        KRect{c * w + 2, r * h + 2, c * w + w - 3, r * h + h - 3}));
    return fills;
}

void RunSoftwareFrame(benchmark::State& state, platform::WindowBackend& backend) {
    DataHome home;
    PaintWindowRig rig(backend, 0, kWidth, kHeight);
    if (!rig.created) {
        state.SkipWithError("no window");
        return;
    }
    AddGrid(rig);
    rig.window->Invalidate();
    rig.TickAndPaint();
    for (auto _ : state) {
        // The window whole: every control repaints its share.
        rig.window->Invalidate();
        rig.TickAndPaint();
    }
}

void BM_SoftwareFramePaintedAndPresented(benchmark::State& state) {
    platform::HeadlessWindowBackend backend;
    RunSoftwareFrame(state, backend);
}

void BM_SoftwareFramePaintedAndPresentedX11(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    std::unique_ptr<platform::X11WindowBackend> backend = platform::X11WindowBackend::Open();
    if (!backend) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    RunSoftwareFrame(state, *backend);
}

// Baseline: the frame's pixels filled in plain loops (background, then each
// control) and copied once into a framebuffer.
void BM_SoftwareFrameBaseline(benchmark::State& state) {
    std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight), shown(back.size());
    const int32_t w = kWidth / kColumns, h = kHeight / kRows;
    for (auto _ : state) {
        std::fill(back.begin(), back.end(), 0xFF202020u);
        for (int32_t r = 0; r < kRows; ++r)
            for (int32_t c = 0; c < kColumns; ++c)
                for (int32_t y = r * h + 2; y <= r * h + h - 3; ++y) {
                    uint32_t* row = back.data() + static_cast<size_t>(y) * kWidth;
                    std::fill(row + c * w + 2, row + c * w + w - 2, 0xFF000000u | static_cast<uint32_t>(r + c));
                }
        std::copy(back.begin(), back.end(), shown.begin());
        benchmark::DoNotOptimize(shown.data());
    }
}

void SetNsPerChange(benchmark::State& state) {
    state.counters["per_change"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChanges,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WorkerInvalidationsFlushedInOneTick(benchmark::State& state) {
    DataHome home;
    platform::HeadlessWindowBackend backend;
    PaintWindowRig rig(backend, 0, kWidth, kHeight);
    std::vector<FillControl*> fills = AddGrid(rig);
    rig.window->Invalidate();
    rig.TickAndPaint();
    for (auto _ : state) {
        std::thread worker([&fills] {
            for (int32_t i = 0; i < kChanges; ++i) {
                FillControl* fill = fills[static_cast<size_t>(i) % fills.size()];
                KRect rect{i % 40, i % 30, i % 40 + 10, i % 30 + 10};
                fill->InvalidateRect(rect);
            }
        });
        worker.join();
        rig.Tick();
        state.PauseTiming();
        backend.ClearInvalidations();
        rig.Pump();  // the paint the tick asked for, outside the timing
        state.ResumeTiming();
    }
    SetNsPerChange(state);
}

// Baseline: the same number of rectangle unions under a plain mutex on a
// worker thread, one bounding box handed over after it.
void BM_WorkerInvalidationsBaseline(benchmark::State& state) {
    std::mutex lock;
    KRect pending = KRect::Empty();
    for (auto _ : state) {
        std::thread worker([&] {
            for (int32_t i = 0; i < kChanges; ++i) {
                const KRect rect{i % 40, i % 30, i % 40 + 10, i % 30 + 10};
                std::lock_guard<std::mutex> hold(lock);
                pending = pending.United(rect);
            }
        });
        worker.join();
        benchmark::DoNotOptimize(pending);
        pending = KRect::Empty();
    }
    SetNsPerChange(state);
}

BENCHMARK(BM_SoftwareFramePaintedAndPresented)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoftwareFramePaintedAndPresentedX11)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoftwareFrameBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkerInvalidationsFlushedInOneTick)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WorkerInvalidationsBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
