// Painting a colorized state image: a 64 x 64 nine-patch entry tinted by a
// control's colorize colour and drawn into a 200 x 40 target of a software
// drawer. "Cached": four controls' colours in turn, each found in the entry's
// cache of colorized copies. Baseline "Colorized": the same paint with the
// copy made and tinted again every time (a new colour each paint), which is
// what every paint would cost without the cache. us per 1,000 paints.
#include <benchmark/benchmark.h>

#include "gui/controls/KControl.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/style/StyleTestSupport.h"
#include "gui/style/images/KStateImage.h"

namespace {

struct Rig {
    KStyle style;
    KStateImage image;
    KBitmap target{KSize{200, 40}};
    KControl control;
    Rig() {
        styletest::Load(style, {{"a", styletest::SolidTga(64, 64, 0xFF406080u)}});
        auto node = styletest::Element(
            "<s changecolortomain0=\"255\"><image id=\"a\" hcorner=\"8\" vcorner=\"8\" fill=\"Stretch\"/></s>");
        image.Read(*node, style, KStateImage(), -1);
    }
};

void BM_StateImageCached1000(benchmark::State& state) {
    Rig rig;
    KDrawerToKBitmap drawer(&rig.target, &rig.style, nullptr, 1);
    for (auto _ : state)
        for (uint32_t i = 0; i < 1000; ++i) {
            rig.control.SetColorize(0xFF200000u | (i & 3u));
            rig.image.Paint(&rig.control, drawer, KRect{0, 0, 199, 39}, 255, 1);
        }
}
BENCHMARK(BM_StateImageCached1000)->Unit(benchmark::kMicrosecond);

void BM_StateImageColorized1000(benchmark::State& state) {
    Rig rig;
    KDrawerToKBitmap drawer(&rig.target, &rig.style, nullptr, 1);
    uint32_t colour = 0;
    for (auto _ : state)
        for (uint32_t i = 0; i < 1000; ++i) {
            rig.control.SetColorize(0xFF000000u | (++colour & 0xFFFFFFu));
            rig.image.Paint(&rig.control, drawer, KRect{0, 0, 199, 39}, 255, 1);
        }
}
BENCHMARK(BM_StateImageColorized1000)->Unit(benchmark::kMicrosecond);

}  // namespace
