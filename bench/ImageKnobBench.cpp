// Painting an image knob (one 128 x 128 frame picked out of a 64-frame
// 128 x 8192 strip, and the same with a blend of two frames) beside a naive
// baseline that stretches the whole strip into the control, which is what
// painting without frame selection would cost. Software drawer, Mpx/s of
// the control's area.
#include "gui/controls/KControl.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLibrary.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/XmlTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int32_t kSize = 128, kFrames = 64;

struct KnobBench {
    KnobBench(bool blend) : value(0.37, 0.0, 1.0), parent(nullptr, KString("Editor")) {
        KBitmap strip(KSize{kSize, kSize * kFrames});
        for (int32_t y = 0; y < strip.Height(); ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const double dx = x - 63.5, dy = (y % kSize) - 63.5, r = std::sqrt(dx * dx + dy * dy);
                const uint8_t a = r < 56 ? 255 : r > 62 ? 0 : static_cast<uint8_t>(255 * (62 - r) / 6);
                strip.PixelAt(x, y) = KColor::FromArgb(a, static_cast<uint8_t>(80 + x / 2), 90, 90);
            }
        auto entry = std::make_unique<KImageEntry>();
        entry->SetLoaded(std::move(strip));
        library.Add(KString("strip"), std::move(entry));
        xmltest::LoadQuoted(document, std::string("<plugin><control image='strip' height='128'") +
                                          (blend ? " blend='1'" : "") + "/></plugin>");
        knob = new KImageKnob(&parent, KString("Knob"), &value, 0);
        knob->ReadImageAttributes(*document.GetFirstChild(), &library);
        parent.SetStateBit(0, 3, true);
    }
    KValueDouble value;
    KControl parent;
    KImageLibrary library;
    KXmlNode document;
    KImageKnob* knob = nullptr;
};

void Run(benchmark::State& state, bool blend) {
    KnobBench bench(blend);
    KBitmap target(KSize{kSize, kSize});
    KDrawerToKBitmap drawer(&target);
    drawer.SetClipRect(KRect{0, 0, kSize - 1, kSize - 1});
    for (auto _ : state) {
        bench.knob->Paint(drawer);
        benchmark::DoNotOptimize(target.PixelAt(64, 64));
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSize * kSize / 1e6, benchmark::Counter::kIsRate);
}

void BM_KnobFrame(benchmark::State& state) { Run(state, false); }
void BM_KnobBlend(benchmark::State& state) { Run(state, true); }

// The baseline: the whole strip stretched into the control.
void BM_WholeStripBaseline(benchmark::State& state) {
    KnobBench bench(false);
    KBitmap* strip = bench.library.Find(KString("strip"))->GetImage();
    KBitmap target(KSize{kSize, kSize});
    KDrawerToKBitmap drawer(&target);
    drawer.SetClipRect(KRect{0, 0, kSize - 1, kSize - 1});
    for (auto _ : state) {
        drawer.StretchBlt(KRect{0, 0, kSize - 1, kSize - 1}, strip, KRect{0, 0, kSize - 1, kSize * kFrames - 1}, 255,
                          KDrawMode::AlphaBlend);
        benchmark::DoNotOptimize(target.PixelAt(64, 64));
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSize * kSize / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_KnobFrame);
BENCHMARK(BM_KnobBlend);
BENCHMARK(BM_WholeStripBaseline);
