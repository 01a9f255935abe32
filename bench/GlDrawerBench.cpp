// The GL drawer on a test editor page (800 x 500): a background, 24 panels
// with rounded frames, 24 knobs (filled circle, outline, pointer line, a
// value arc of a bitmap), a filled graph with its curve of 400 points, a
// thick poly-line, tiled and stretched bitmaps, 48 small glyph-sized masks
// and a gradient header, all through the KDrawer interface. Measured:
//   - GL/frame: the GL calls of one frame, counted with the recording table;
//   - the frame time on Mesa llvmpipe (offscreen EGL, the frame finished but
//     not read back), beside the software drawer painting the same page into
//     a bitmap. The software drawer's rounded shapes, circles and polygons may
//     still draw nothing in a tree where they are not built yet; the page is
//     the same calls either way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "platform/gl/GlRecorder.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 500;

struct PageImages {
    PageImages() {
        knob.Resize(KSize{40, 40});
        tile.Resize(KSize{16, 16});
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                knob.PixelAt(x, y) = KColor(0xFF000000u | uint32_t(x * 6) << 8 | uint32_t(y * 6));
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) tile.PixelAt(x, y) = KColor((x + y) % 2 ? 0xFF303030u : 0xFF383838u);
        glyph.Create(KSize{7, 11});
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 7; ++x) glyph.Row(y)[x] = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
        for (int32_t i = 0; i < 400; ++i)
            curve.Add(KPoint2D{10.0 + i, 430.0 - 40.0 * std::sin(i * 0.05) - 20.0 * std::sin(i * 0.013)});
        for (int32_t i = 0; i < 60; ++i) line.Add(KPoint2D{450.0 + 5 * i, 440.0 + 20.0 * std::cos(i * 0.3)});
    }
    KBitmap knob;
    KBitmap tile;
    KAlphaMask glyph;
    KArray<KPoint2D> curve;
    KArray<KPoint2D> line;
};

void PaintPage(KDrawer& d, PageImages& images) {
    d.PatBlt(KRect{0, 0, kWidth - 1, kHeight - 1}, &images.tile, images.tile.Bounds(), 255, KDrawMode::AlphaBlend);
    d.FillRectangleGradient(KRect{0, 0, kWidth - 1, 29}, KColor(0xFF405060), KColor(0xFF203040), 0,
                            KDrawMode::AlphaBlend);
    for (int32_t i = 0; i < 24; ++i) {
        const int32_t x = 10 + (i % 8) * 98, y = 40 + (i / 8) * 110;
        KRect panel{x, y, x + 90, y + 100};
        d.FillRoundRectangle(panel, 6, KColor(0xC0202830), KDrawMode::AlphaBlend);
        d.RoundRectangle(panel, 6, KColor(0xFF8090A0), KDrawMode::AlphaBlend);
        const KPoint centre{x + 45, y + 45};
        d.FillCircle(centre, 18, KColor(0xFF506070), KDrawMode::AlphaBlend);
        d.Circle(centre, 20, KColor(0xFFA0B0C0), KDrawMode::AlphaBlend);
        d.StretchBltArc(KRect{x + 23, y + 23, x + 67, y + 67}, &images.knob, images.knob.Bounds(), 0.5, 0.5 + 0.2 * i,
                        255, KDrawMode::AlphaBlend);
        d.Line(KPoint{centre.x, centre.y}, KPoint{centre.x + 12, centre.y - 12},
               KPen{KColor(0xFFFFFFFF), 2, KDrawMode::AlphaBlend});
        for (int32_t g = 0; g < 2; ++g) {
            KRect glyph{x + 30 + 8 * g, y + 80, x + 36 + 8 * g, y + 90};
            d.AlphaMask(glyph, &images.glyph, KPoint{0, 0}, KColor(0xFFE0E0E0), KDrawMode::AlphaBlend);
        }
    }
    KColorSource fill(KColor(0x8040A0FF), KColor(0x8040A0FF));
    d.PaintHorizontalGraph(images.curve, 480, fill, KDrawMode::AlphaBlend, KPoint{0, 0});
    d.PaintHorizontalPolyLine(images.curve, KPen{KColor(0xFFFFFFFF), 2, KDrawMode::AlphaBlend}, KPoint{0, 0});
    d.PolyLineF(images.line, KPen{KColor(0xFFFFC040), 3, KDrawMode::AlphaBlend}, KPoint{0, 0});
    d.StretchBlt(KRect{700, 380, 789, 489}, &images.knob, images.knob.Bounds(), 200, KDrawMode::AlphaBlend);
}

struct GlPage {
    GlPage() { ok = drawer.CreateContext(target); }
    ~GlPage() { drawer.ReleaseContext(); }
    platform::GlTarget target{platform::GlTarget::Kind::Offscreen, nullptr, 0, kWidth, kHeight, nullptr};
    KDrawerOpenGL drawer;
    bool ok = false;
};

void BM_GlDrawerPage(benchmark::State& state) {
    PageImages images;
    GlPage page;
    if (!page.ok) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    {
        // One frame recorded: the calls a page costs once its textures exist.
        platform::GlRecorder recorder(true);
        for (int32_t frame = 0; frame < 2; ++frame) {
            recorder.Clear();
            const int64_t before = recorder.TotalCalls();
            page.drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0);
            PaintPage(page.drawer, images);
            page.drawer.EndPaint();
            state.counters["GL/frame"] = static_cast<double>(recorder.TotalCalls() - before);
            state.counters["draws/frame"] =
                static_cast<double>(recorder.CountOf("Begin") + recorder.CountOf("DrawArrays"));
            state.counters["uploads/frame"] = static_cast<double>(recorder.uploads.size());
        }
    }
    for (auto _ : state) {
        page.drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0);
        PaintPage(page.drawer, images);
        page.drawer.EndPaint();  // presenting an offscreen frame finishes it
    }
}
BENCHMARK(BM_GlDrawerPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of a draw call on llvmpipe without textures or curves: 600 small
// opaque fills, each a quad of its own.
void BM_GlDrawerFills(benchmark::State& state) {
    GlPage page;
    if (!page.ok) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    for (auto _ : state) {
        page.drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0);
        for (int32_t i = 0; i < 600; ++i) {
            const int32_t x = (i % 40) * 20, y = (i / 40) * 30;
            page.drawer.FillRectangle(KRect{x, y, x + 15, y + 25}, KColor(0xFF000000u | uint32_t(i) * 0x10203u),
                                      KDrawMode::AlphaBlend);
        }
        page.drawer.EndPaint();
    }
}
BENCHMARK(BM_GlDrawerFills)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of a textured draw: 300 unscaled blits of one 40 x 40 bitmap
// (argument 0) or 300 glyph-sized masks (argument 1).
void BM_GlDrawerTextured(benchmark::State& state) {
    PageImages images;
    GlPage page;
    if (!page.ok) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    for (auto _ : state) {
        page.drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0);
        for (int32_t i = 0; i < 300; ++i) {
            KRect dest{(i % 20) * 40, (i / 20) * 33, (i % 20) * 40 + 39, (i / 20) * 33 + 39};
            if (state.range(0) == 0)
                page.drawer.BitBlt(dest, &images.knob, KPoint{0, 0}, 255, KDrawMode::AlphaBlend);
            else
                page.drawer.AlphaMask(dest, &images.glyph, KPoint{0, 0}, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
        }
        page.drawer.EndPaint();
    }
}
BENCHMARK(BM_GlDrawerTextured)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoftwareDrawerPage(benchmark::State& state) {
    PageImages images;
    KBitmap target;
    target.Resize(KSize{kWidth, kHeight});
    KDrawerToKBitmap drawer(&target);
    for (auto _ : state) {
        PaintPage(drawer, images);
        benchmark::DoNotOptimize(target.Pixels());
    }
}
BENCHMARK(BM_SoftwareDrawerPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
