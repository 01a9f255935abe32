// Pixel throughput of the bitmap stretch at each filter (a 1024 x 1024 source
// onto 1000 x 1000 pixels, Mpx/s) beside a plain nearest-neighbour loop, and
// the decoding time of a 128 x 8192 knob strip in KIMG types 0 (zlib) and 2
// (JPEG colour, zlib alpha with a 128-row prediction) beside the libraries
// called directly on the same payloads.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KJpegReader.h"
#include "gui/drawing/images/KKImgReader.h"
#include "io/streams/KMemoryStream.h"
#include "support/ImageEncoders.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kStripWidth = 128, kStripHeight = 8192;

// A knob-like strip: smooth shading, a soft-edged disc per frame.
const KBitmap& Strip() {
    static const KBitmap strip = [] {
        KBitmap b(KSize{kStripWidth, kStripHeight});
        for (int32_t y = 0; y < kStripHeight; ++y)
            for (int32_t x = 0; x < kStripWidth; ++x) {
                const double dx = x - 63.5, dy = (y % 128) - 63.5, r = std::sqrt(dx * dx + dy * dy);
                const uint8_t a = r < 56 ? 255 : r > 62 ? 0 : uint8_t(255 * (62 - r) / 6);
                b.PixelAt(x, y) = KColor::FromArgb(a, uint8_t(80 + x / 2), uint8_t(60 + (y % 128) / 2), 90);
            }
        return b;
    }();
    return strip;
}

const std::vector<uint8_t>& Type0() {
    static const std::vector<uint8_t> file = [] {
        const KBitmap& s = Strip();
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.Pixels());
        return imagetest::EncodeKImg0(kStripWidth, kStripHeight,
                                      std::vector<uint8_t>(bytes, bytes + s.PixelCount() * 4));
    }();
    return file;
}

const std::vector<uint8_t>& Type2() {
    static const std::vector<uint8_t> file = [] {
        const KBitmap& s = Strip();
        std::vector<uint8_t> rgb, alpha;
        for (int64_t i = 0; i < s.PixelCount(); ++i) {
            const KColor c = s.Pixels()[i];
            rgb.insert(rgb.end(), {c.Red(), c.Green(), c.Blue()});
            alpha.push_back(c.Alpha());
        }
        return imagetest::EncodeKImg2(kStripWidth, kStripHeight, 128, rgb, alpha);
    }();
    return file;
}

void BM_StretchCopy(benchmark::State& state) {
    const int32_t filter = static_cast<int32_t>(state.range(0));
    KBitmap source(KSize{1024, 1024});
    for (int64_t i = 0; i < source.PixelCount(); ++i) source.Pixels()[i] = KColor(uint32_t(i * 2654435761u));
    KBitmap dest(KSize{1000, 1000});
    for (auto _ : state) {
        KRect r{0, 0, 999, 999};
        dest.StretchCopy(r, source, 0, 0, 1023, 1023, KColor(0xFF000000u), filter);
        benchmark::DoNotOptimize(dest.Pixels());
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchCopy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline: a plain nearest-neighbour loop with a fixed-point step.
void BM_StretchNaiveNearest(benchmark::State& state) {
    std::vector<uint32_t> source(1024 * 1024), dest(1000 * 1000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint32_t(i * 2654435761u);
    for (auto _ : state) {
        for (int y = 0; y < 1000; ++y) {
            const uint32_t* in = source.data() + size_t(y * 1023 / 999) * 1024;
            uint32_t* out = dest.data() + size_t(y) * 1000;
            for (int x = 0; x < 1000; ++x) out[x] = in[x * 1023 / 999];
        }
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchNaiveNearest)->Unit(benchmark::kMillisecond);

void BM_KImgDecode(benchmark::State& state) {
    const std::vector<uint8_t>& file = state.range(0) == 0 ? Type0() : Type2();
    KBitmap b;
    for (auto _ : state) {
        KMemoryStream in;
        in.Attach(file.data(), int64_t(file.size()));
        LoadKImg(b, in);
        benchmark::DoNotOptimize(b.Pixels());
    }
    state.SetLabel(state.range(0) == 0 ? "type 0" : "type 2");
    state.counters["bytes"] = double(file.size());
}
BENCHMARK(BM_KImgDecode)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline: zlib inflating the type-0 payload into a buffer directly.
void BM_ZlibDirect(benchmark::State& state) {
    const std::vector<uint8_t>& file = Type0();
    std::vector<uint8_t> out(size_t(kStripWidth) * kStripHeight * 4);
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, file.data() + kKImgHeaderSize, uLong(file.size() - kKImgHeaderSize));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibDirect)->Unit(benchmark::kMillisecond);

// The baseline of type 2's colour part: the JPEG reader alone on its bytes.
void BM_JpegPartAlone(benchmark::State& state) {
    const std::vector<uint8_t>& file = Type2();
    const int32_t colour = int32_t(file[20]) | int32_t(file[21]) << 8 | int32_t(file[22]) << 16;
    KBitmap b;
    for (auto _ : state) {
        KMemoryStream in;
        in.Attach(file.data() + kKImgHeaderSize, colour);
        LoadJpeg(b, in);
        benchmark::DoNotOptimize(b.Pixels());
    }
}
BENCHMARK(BM_JpegPartAlone)->Unit(benchmark::kMillisecond);

}  // namespace
