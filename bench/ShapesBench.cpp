// The drawers' shapes at control sizes: 10,000 antialiased lines (20 to 60
// pixels long), rounded rectangles (64 x 22, radius 5) and discs (radius 4 to
// 11) per iteration through the KDrawer interface, into a 640 x 480 target.
// Beside them in the same run: the software drawer's plain fill of the same
// bounding boxes (the baseline a shape cannot beat), and the OpenGL drawer on
// an offscreen EGL context (Mesa's llvmpipe), each batch ended by EndPaint,
// which presents and so waits for the frame; skipped where no context can be
// made. us_each is microseconds per shape (Google Benchmark prints the
// inverted rate with an "s" after it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "platform/gl/GlContext.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kShapes = 10000;

enum class Shape { Line, RoundRectangle, Disc, Box };

// The i-th shape's anchor, spread over the target in a fixed pattern.
KPoint Anchor(int32_t i) { return KPoint{(i * 37) % (kWidth - 80) + 8, (i * 53) % (kHeight - 40) + 8}; }

void DrawShapes(KDrawer& drawer, Shape shape) {
    const KColor colour(0xC040A0E0u);
    const KPen pen{colour, 1, KDrawMode::AlphaBlend};
    for (int32_t i = 0; i < kShapes; ++i) {
        const KPoint p = Anchor(i);
        switch (shape) {
        case Shape::Line: {
            const double length = 20 + i % 41;
            drawer.Line(KPoint2D{p.x + 0.25, p.y + 0.5}, KPoint2D{p.x + length, p.y + (i % 23) - 11.0}, pen);
            break;
        }
        case Shape::RoundRectangle: {
            KRect r{p.x, p.y, p.x + 63, p.y + 21};
            drawer.FillRoundRectangle(r, 5, colour, KDrawMode::AlphaBlend);
            break;
        }
        case Shape::Disc:
            drawer.FillCircle(KPoint{p.x + 12, p.y + 12}, 4 + i % 8, colour, KDrawMode::AlphaBlend);
            break;
        case Shape::Box:
            drawer.FillRectangle(KRect{p.x, p.y, p.x + 63, p.y + 21}, colour, KDrawMode::AlphaBlend);
            break;
        }
    }
}

void Report(benchmark::State& state) {
    state.counters["us_each"] = benchmark::Counter(static_cast<double>(state.iterations()) * kShapes / 1e6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Software(benchmark::State& state, Shape shape) {
    KBitmap target(KSize{kWidth, kHeight});
    target.Fill(KColor(0xFF202020u));
    KDrawerToKBitmap drawer(&target);
    for (auto _ : state) {
        DrawShapes(drawer, shape);
        benchmark::DoNotOptimize(target.Pixels());
    }
    Report(state);
}

void OpenGL(benchmark::State& state, Shape shape) {
    KDrawerOpenGL drawer;
    platform::GlTarget target;
    target.width = kWidth;
    target.height = kHeight;
    if (!drawer.CreateContext(target)) {
        state.SkipWithError(("no OpenGL context: " + drawer.GetErrorText().ToUtf8()).c_str());
        return;
    }
    for (auto _ : state) {
        if (!drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0)) {
            state.SkipWithError("BeginPaint failed");
            break;
        }
        DrawShapes(drawer, shape);
        drawer.EndPaint();
    }
    Report(state);
    drawer.ReleaseContext();
}

BENCHMARK_CAPTURE(Software, AntialiasedLines, Shape::Line)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpenGL, AntialiasedLines, Shape::Line)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Software, RoundRectangles, Shape::RoundRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpenGL, RoundRectangles, Shape::RoundRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Software, Discs, Shape::Disc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpenGL, Discs, Shape::Disc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Software, BaselineBoxFills, Shape::Box)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
