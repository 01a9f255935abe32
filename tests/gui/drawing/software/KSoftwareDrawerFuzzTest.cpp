// 100,000 random calls of the software drawer's blits, masks and lines:
// random rectangles (empty, inverted, far outside), random clips (also
// stored beyond the bitmap), random modes (also outside 1..26) and random
// sources (empty, one pixel, thin, source rectangles reaching outside). Run
// under ASan, every read and write outside a bitmap is caught; here each
// call must leave the pixels outside the clip as they were.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t kW = 24, kH = 16;

TEST(KSoftwareDrawerFuzz, RandomCallsStayInsideTheClipAndTheBitmaps) {
    std::mt19937 random(53);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
    std::vector<KBitmap> sources;
    for (KSize s : {KSize{1, 1}, KSize{1, 7}, KSize{7, 1}, KSize{2, 2}, KSize{9, 5}, KSize{5, 9}}) {
        KBitmap& b = sources.emplace_back(s);
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) b.PixelAt(x, y) = KColor(static_cast<uint32_t>(random()));
    }
    sources.emplace_back();  // empty
    std::vector<KAlphaMask> masks(4);
    masks[0].Create(KSize{1, 1});
    masks[1].Create(KSize{6, 3});
    masks[2].Create(KSize{13, 11});
    for (KAlphaMask& m : masks)
        for (int32_t i = 0; i < m.Width() * m.Height(); ++i) m.Coverage()[i] = static_cast<uint8_t>(random());

    KBitmap target(KSize{kW, kH});
    KDrawerToKBitmap drawer(&target);
    std::vector<KColor> before(kW * kH);
    auto rect = [&] { return KRect{pick(-30, 40), pick(-30, 40), pick(-30, 40), pick(-30, 40)}; };
    int32_t outside = 0;
    for (int32_t i = 0; i < 100000; ++i) {
        if (i % 64 == 0) {
            for (int32_t p = 0; p < kW * kH; ++p) target.Pixels()[p] = KColor(static_cast<uint32_t>(random()));
            drawer.SetClipRect(pick(0, 3) == 0 ? KRect{-100, -100, 1000, 1000} : rect());
        }
        const KRect clip = drawer.GetClipRect();
        std::memcpy(static_cast<void*>(before.data()), target.Pixels(), before.size() * sizeof(KColor));
        KBitmap& source = sources[static_cast<size_t>(pick(0, static_cast<int32_t>(sources.size()) - 1))];
        const auto mode = static_cast<KDrawMode>(pick(-2, 28));
        const auto alpha = static_cast<uint8_t>(pick(0, 255));
        KRect dest = rect();
        const KRect from = rect();
        switch (pick(0, 9)) {
        case 0:
            drawer.PatBlt(dest, &source, KRect{pick(-3, 10), pick(-3, 10), pick(-3, 10), pick(-3, 10)}, alpha, mode);
            break;
        case 1: drawer.BitBlt(dest, &source, KPoint{pick(-20, 20), pick(-20, 20)}, alpha, mode); break;
        case 2: {
            KAlphaMask& m = masks[static_cast<size_t>(pick(0, 3))];
            drawer.AlphaMask(dest, &m, KPoint{pick(-20, 20), pick(-20, 20)}, KColor(static_cast<uint32_t>(random())),
                             mode);
            break;
        }
        case 3: drawer.StretchBlt(dest, &source, from, alpha, mode); break;
        case 4: drawer.StretchBltH(dest, &source, from, alpha, mode); break;
        case 5: drawer.StretchBltV(dest, &source, from, alpha, mode); break;
        case 6:
            drawer.RotatedBlt(dest, &source, from, static_cast<float>(pick(-700, 700)) / 100.0f, alpha, mode);
            break;
        case 7:
            drawer.StretchBltArc(dest, &source, from, pick(-100, 800) / 100.0, pick(-100, 800) / 100.0, alpha, mode);
            break;
        case 8:
            drawer.Line(KPoint{dest.left, dest.top}, KPoint{dest.right, dest.bottom},
                        KPen{KColor(static_cast<uint32_t>(random())), 1, mode});
            break;
        default:
            drawer.LineTo(KPoint{dest.left, dest.top}, KPen{KColor(static_cast<uint32_t>(random())), 1, mode});
            break;
        }
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const bool inside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
                if (!inside && target.PixelAt(x, y) != before[static_cast<size_t>(y * kW + x)]) ++outside;
            }
    }
    EXPECT_EQ(outside, 0);
}

}  // namespace
