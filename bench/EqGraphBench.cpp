// The EQ's graphs: µs per drawn response curve of 1000 columns over a
// compressor EQ of 85 filter sections (the snapshot, the curve and its fill
// by the software drawer), how long the GUI thread holds the EQ's lock per
// paint and per drag step, and the audio thread's block times (median, 99th
// percentile, longest) with and without the graphs repainting in a loop on
// another thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/locks/KReadWriteLock.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/graphs/GraphTestSupport.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/eq/KEqResponseGraph.h"
#include "gui/graphs/eq/KPointGraph.h"
#include "support/EqProcessingRig.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The owner lock, timing every hold the GUI thread takes.
struct TimedLock : KLock {
    KReadWriteLock inner;
    std::thread::id gui = std::this_thread::get_id();
    Clock::time_point since[2];
    double longest = 0.0, total = 0.0;
    int64_t holds = 0;
    bool Lock(bool wait, bool exclusive, bool spin) override {
        const bool ok = inner.Lock(wait, exclusive, spin);
        if (ok && std::this_thread::get_id() == gui) since[exclusive] = Clock::now();
        return ok;
    }
    void Unlock(bool exclusive) override {
        if (std::this_thread::get_id() == gui) {
            const double us = Micros(Clock::now() - since[exclusive]);
            longest = std::max(longest, us);
            total += us;
            ++holds;
        }
        inner.Unlock(exclusive);
    }
};

// Five peaks, each with its sixteen harmonic copies: 85 sections.
struct Scene {
    testsupport::EqRig audio;
    TimedLock lock;
    graphtest::EditorRig view{1000, 241};
    KEqBandGraph bands{audio.eq};
    KEqResponseGraph response;
    graphtest::FixedStyle style;
    KBitmap picture{KSize{1000, 241}};

    Scene() {
        audio.eq.SetOwnerLock(&lock);
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = audio.Peak(i, 100.0 * std::pow(2.0, i), i % 2 ? -6.0 : 6.0);
            b.harmonicsDepth = 1.0;
            b.harmonicsSemitones = 2.0;  // all sixteen copies stay below half the rate
            b.dynamics->enabled = 0;
            b.SnapSmoothed();
        }
        response.owner = &audio.eq;
        view.editor.AddGraph(&bands, false);
        view.editor.AddGraph(&response, false);
        bands.OnViewChanged(view.editor);
        response.OnViewChanged(view.editor);
        Block();
    }
    bool Block() {
        std::vector<std::vector<float>> io = {testsupport::EqSine(1000.0, 256), testsupport::EqSine(1000.0, 256)};
        return audio.Process(io);
    }
    void Paint() {
        KDrawerToKBitmap drawer(&picture, &style, &view.editor, 0);
        drawer.SetClipRect(KRect{0, 0, 999, 240});
        view.editor.PaintContent(drawer);
    }
};

void BM_DrawnResponseCurve(benchmark::State& state) {
    Scene scene;
    KDrawerToKBitmap drawer(&scene.picture, &scene.style, &scene.view.editor, 0);
    drawer.SetClipRect(KRect{0, 0, 999, 240});
    for (auto _ : state) {
        scene.response.Paint(scene.view.editor, drawer);
        benchmark::DoNotOptimize(scene.response.Curve().At(500).y);
    }
    state.counters["columns"] = scene.response.Curve().Count();
    state.counters["sections"] = scene.audio.Cascade().Count();
}
BENCHMARK(BM_DrawnResponseCurve)->Unit(benchmark::kMicrosecond);

// The curve alone from a taken snapshot: the part a paint spends outside any lock.
void BM_ResponseColumnsFromTheSnapshot(benchmark::State& state) {
    Scene scene;
    scene.response.TakeSnapshot();
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t q = 0; q < 1000; ++q) sum += scene.response.GetResponse(scene.response.ToValueX(q));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ResponseColumnsFromTheSnapshot)->Unit(benchmark::kMicrosecond);

// Every hold of the owner lock by the GUI thread over a whole editor paint
// (band graph shared for its walk, snapshot shared for its copy) and a drag
// step (exclusive for the edit).
void BM_GuiLockHold(benchmark::State& state) {
    Scene scene;
    scene.lock.longest = scene.lock.total = 0.0;
    scene.lock.holds = 0;
    KInputEvent e{};
    e.code = kInputLeftDown;
    e.x = static_cast<int32_t>(scene.bands.ToPixelX(scene.audio.eq.Band(0).x));
    e.y = static_cast<int32_t>(scene.bands.ToPixelY(scene.audio.eq.Band(0).y));
    scene.bands.OnMouse(scene.view.editor, e);
    int32_t step = 0;
    for (auto _ : state) {
        scene.Paint();
        e.code = kInputMouseMove;
        e.y += (step++ % 2) ? 1 : -1;
        scene.bands.OnMouse(scene.view.editor, e);
    }
    state.counters["hold_us_longest"] = scene.lock.longest;
    state.counters["hold_us_mean"] = scene.lock.holds ? scene.lock.total / scene.lock.holds : 0.0;
    state.counters["holds_per_iteration"] = static_cast<double>(scene.lock.holds) / state.iterations();
}
BENCHMARK(BM_GuiLockHold)->Unit(benchmark::kMicrosecond);

// Block times of the audio thread (this one) with the graphs repainting on
// another thread (argument 1) or not (0). The painter only paints: the
// figure shows what its lock holds and copies cost the blocks.
void BM_AudioBlockTimes(benchmark::State& state) {
    Scene scene;
    std::atomic<bool> stop{false};
    std::thread painter;
    if (state.range(0)) {
        scene.lock.gui = std::thread::id();  // the painter's holds are not timed here
        painter = std::thread([&] {
            graphtest::FixedStyle style;
            KBitmap picture(KSize{1000, 241});
            while (!stop.load(std::memory_order_acquire)) {
                KDrawerToKBitmap drawer(&picture, &style, &scene.view.editor, 0);
                drawer.SetClipRect(KRect{0, 0, 999, 240});
                scene.bands.Paint(scene.view.editor, drawer);
                scene.response.Paint(scene.view.editor, drawer);
            }
        });
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    std::vector<std::vector<float>> io = {testsupport::EqSine(1000.0, 256), testsupport::EqSine(1000.0, 256)};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        scene.audio.eq.MarkSettingsChanged();  // every block rebuilds, as while a band moves
        scene.audio.Process(io);
        times.push_back(Micros(Clock::now() - t0));
    }
    stop.store(true, std::memory_order_release);
    if (painter.joinable()) painter.join();
    std::sort(times.begin(), times.end());
    auto at = [&](double p) { return times[static_cast<size_t>(p * (times.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["longest_us"] = times.back();
}
BENCHMARK(BM_AudioBlockTimes)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
