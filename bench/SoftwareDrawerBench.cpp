// The software drawer's pixel walks per draw mode: a 1 Mpx (1024 x 1024)
// fill and a 256 x 256 alpha-mask blit in each of the 26 modes, and a
// 512 x 512 source stretched onto 1024 x 1024 in mode Copy at nearest, bilinear and
// bicubic sampling; beside them the baselines of the same pixels in plain
// loops (the alpha blend written out, the nearest stretch by integer steps).
// per_px is the time per target pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KBlendOps.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/drawing/software/KStretchRoutines.h"

namespace {

// per_px: the time per target pixel (printed with its SI prefix, n for ns).
void PerPixel(benchmark::State& state, int64_t pixels) {
    state.counters["per_px"] = benchmark::Counter(
        static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

KBitmap Noise(int32_t w, int32_t h, uint32_t seed) {
    KBitmap b(KSize{w, h});
    uint32_t v = seed;
    for (int64_t i = 0; i < b.PixelCount(); ++i) {
        v = v * 1664525u + 1013904223u;
        b.Pixels()[i] = KColor(v);
    }
    return b;
}

void BM_Fill1Mpx(benchmark::State& state) {
    KBitmap target = Noise(1024, 1024, 1);
    KDrawerToKBitmap drawer(&target);
    const auto mode = static_cast<KDrawMode>(state.range(0));
    state.SetLabel(DrawModeName(mode));
    for (auto _ : state) {
        drawer.FillRectangle(KRect{0, 0, 1023, 1023}, KColor(0xC0804020), mode);
        benchmark::DoNotOptimize(target.Pixels());
    }
    PerPixel(state, 1024 * 1024);
}
BENCHMARK(BM_Fill1Mpx)->DenseRange(1, 26)->Unit(benchmark::kMicrosecond);

// Baseline: the alpha blend of the fill written out in a plain loop.
void BM_Fill1MpxPlainLoop(benchmark::State& state) {
    KBitmap target = Noise(1024, 1024, 1);
    const uint32_t a = 0xC0, b = 0x20, g = 0x40, r = 0x80;
    for (auto _ : state) {
        uint8_t* p = reinterpret_cast<uint8_t*>(target.Pixels());
        for (int64_t i = 0; i < 1024 * 1024; ++i, p += 4) {
            p[0] = static_cast<uint8_t>((p[0] * (255 - a) + b * a) >> 8);
            p[1] = static_cast<uint8_t>((p[1] * (255 - a) + g * a) >> 8);
            p[2] = static_cast<uint8_t>((p[2] * (255 - a) + r * a) >> 8);
        }
        benchmark::DoNotOptimize(target.Pixels());
    }
    PerPixel(state, 1024 * 1024);
}
BENCHMARK(BM_Fill1MpxPlainLoop)->Unit(benchmark::kMicrosecond);

void NoiseMask(KAlphaMask& m) {
    m.Create(KSize{256, 256});
    uint32_t v = 7;
    for (int32_t i = 0; i < 256 * 256; ++i) {
        v = v * 1664525u + 1013904223u;
        m.Coverage()[i] = static_cast<uint8_t>(v >> 24);
    }
}

void BM_Mask256(benchmark::State& state) {
    KBitmap target = Noise(256, 256, 2);
    KAlphaMask mask;
    NoiseMask(mask);
    KDrawerToKBitmap drawer(&target);
    const auto mode = static_cast<KDrawMode>(state.range(0));
    state.SetLabel(DrawModeName(mode));
    for (auto _ : state) {
        KRect dest{0, 0, 255, 255};
        drawer.AlphaMask(dest, &mask, KPoint{0, 0}, KColor(0xE0804020), mode);
        benchmark::DoNotOptimize(target.Pixels());
    }
    PerPixel(state, 256 * 256);
}
BENCHMARK(BM_Mask256)->DenseRange(1, 26)->Unit(benchmark::kMicrosecond);

// Baseline: the AlphaBlend mask blend written out in a plain loop.
void BM_Mask256PlainLoop(benchmark::State& state) {
    KBitmap target = Noise(256, 256, 2);
    KAlphaMask mask;
    NoiseMask(mask);
    const uint32_t alpha1 = 0xE1, b = 0x20, g = 0x40, r = 0x80;
    for (auto _ : state) {
        uint8_t* p = reinterpret_cast<uint8_t*>(target.Pixels());
        const uint8_t* cov = mask.Coverage();
        for (int32_t i = 0; i < 256 * 256; ++i, p += 4) {
            const uint32_t a = (alpha1 * cov[i]) >> 8;
            if (a == 0) continue;
            if (a == 255) {
                p[0] = b, p[1] = g, p[2] = r;
                continue;
            }
            p[0] = static_cast<uint8_t>((p[0] * (255 - a) + b * a) >> 8);
            p[1] = static_cast<uint8_t>((p[1] * (255 - a) + g * a) >> 8);
            p[2] = static_cast<uint8_t>((p[2] * (255 - a) + r * a) >> 8);
        }
        benchmark::DoNotOptimize(target.Pixels());
    }
    PerPixel(state, 256 * 256);
}
BENCHMARK(BM_Mask256PlainLoop)->Unit(benchmark::kMicrosecond);

void BM_Stretch1024(benchmark::State& state) {
    const KBitmap source = Noise(512, 512, 3);
    KBitmap target = Noise(1024, 1024, 4);
    const auto quality = static_cast<int32_t>(state.range(0));
    state.SetLabel(quality == 0 ? "nearest" : quality == 1 ? "bilinear" : "bicubic");
    for (auto _ : state) {
        ksoftware::StretchBltT(target, KRect{0, 0, 1023, 1023}, source, 0, 0, 511, 511, 255, quality,
                               kblend::PixelOp<kblend::kCopy>{});
        benchmark::DoNotOptimize(target.Pixels());
    }
    PerPixel(state, 1024 * 1024);
}
BENCHMARK(BM_Stretch1024)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Baseline: a nearest 2x enlargement by integer steps, copying the pixel.
void BM_Stretch1024PlainLoop(benchmark::State& state) {
    const KBitmap source = Noise(512, 512, 3);
    KBitmap target = Noise(1024, 1024, 4);
    for (auto _ : state) {
        for (int32_t y = 0; y < 1024; ++y) {
            const KColor* in = source.Row(y >> 1);
            KColor* out = target.Row(y);
            for (int32_t x = 0; x < 1024; ++x) out[x] = in[x >> 1];
        }
        benchmark::DoNotOptimize(target.Pixels());
    }
    PerPixel(state, 1024 * 1024);
}
BENCHMARK(BM_Stretch1024PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
