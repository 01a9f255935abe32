#include "gui/drawing/bitmaps/KBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
// Pixel (x, y) = 0xFF000000 | y << 8 | x: every pixel tells where it came from.
KBitmap Numbered(int32_t w, int32_t h) {
    KBitmap b(KSize{w, h});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.PixelAt(x, y) = KColor(0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
    return b;
}
}  // namespace

TEST(BitmapOperations, FlipAndRotate) {
    KBitmap b = Numbered(3, 2);
    b.Rotate90();
    ASSERT_EQ(b.Size(), (KSize{2, 3}));
    EXPECT_EQ(b.Clip(), (KRect{0, 0, 1, 2}));
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0xFF000100u);  // the old bottom-left
    EXPECT_EQ(b.PixelAt(1, 0).argb, 0xFF000000u);  // the old top-left
    EXPECT_EQ(b.PixelAt(0, 2).argb, 0xFF000102u);  // the old bottom-right
    KBitmap f = Numbered(2, 3);
    f.FlipVertical();
    EXPECT_EQ(f.PixelAt(1, 0).argb, 0xFF000201u);
    EXPECT_EQ(f.PixelAt(1, 1).argb, 0xFF000101u);
    EXPECT_EQ(f.PixelAt(0, 2).argb, 0xFF000000u);
}

TEST(BitmapOperations, InvertAndInvertValue) {
    KBitmap b(KSize{4, 1});
    b.PixelAt(0, 0) = KColor(0x80FFFFFFu);
    b.PixelAt(1, 0) = KColor(0x40000000u);
    b.PixelAt(2, 0) = KColor(0xFFFF0000u);
    b.PixelAt(3, 0) = KColor(0xFF804020u);
    KBitmap inverted(b);
    inverted.Invert();
    EXPECT_EQ(inverted.PixelAt(3, 0).argb, 0xFF7FBFDFu);
    b.InvertValue();
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0x80000000u);
    EXPECT_EQ(b.PixelAt(1, 0).argb, 0x40FFFFFFu);
    EXPECT_EQ(b.PixelAt(2, 0).argb, 0xFF000000u);
    // m = 128: c x 127 / 128.
    EXPECT_EQ(b.PixelAt(3, 0).argb, 0xFF7F3F1Fu);
}

TEST(BitmapOperations, HalvingAveragesByAlpha) {
    KBitmap b(KSize{4, 2});
    b.Fill(KColor(0));
    b.PixelAt(1, 1) = KColor(0xFF102030u);  // one opaque pixel of four
    b.PixelAt(2, 0) = KColor(0xFF000004u);
    b.PixelAt(3, 0) = KColor(0xFF000008u);
    b.PixelAt(2, 1) = KColor(0xFF00000Cu);
    b.PixelAt(3, 1) = KColor(0xFF000011u);
    KBitmap half;
    half.ResampleFrom(b, {2, 1}, 0);
    ASSERT_EQ(half.Size(), (KSize{2, 1}));
    EXPECT_EQ(half.PixelAt(0, 0).argb, 0x3F102030u);
    EXPECT_EQ(half.PixelAt(1, 0).argb, 0xFF00000Au);  // (4 + 8 + 12 + 17) >> 2
    KBitmap clear(KSize{2, 2});
    clear.Fill(KColor(0x00123456u));
    clear.PixelAt(1, 0) = KColor(0x00FFFFFFu);
    half.HalveFrom(clear);
    EXPECT_EQ(half.PixelAt(0, 0).argb, 0x00123456u);  // all transparent: the top-left's colour
    KBitmap narrow(KSize{1, 4});
    half.HalveFrom(narrow);
    EXPECT_EQ(half.Size(), (KSize{0, 0}));
}

TEST(BitmapOperations, Resampling) {
    const KBitmap b = Numbered(5, 4);
    KBitmap same;
    same.ResampleFrom(b, {5, 4}, 2);
    EXPECT_EQ(same.PixelAt(4, 3), b.PixelAt(4, 3));
    KBitmap none(KSize{3, 3});
    none.ResampleFrom(b, {0, 0}, 1);
    EXPECT_EQ(none.Pixels(), nullptr);
    // Shrinking with filter 0 takes nearest pixels; the corners map exactly.
    KBitmap shrunk;
    shrunk.ResampleFrom(b, {3, 3}, 0);
    EXPECT_EQ(shrunk.PixelAt(0, 0), b.PixelAt(0, 0));
    EXPECT_EQ(shrunk.PixelAt(2, 2), b.PixelAt(4, 3));
    EXPECT_EQ(shrunk.PixelAt(1, 1), b.PixelAt(2, 2));  // (2, 1.5): ties to even
    // Enlarging with filter 0 still interpolates.
    KBitmap two(KSize{2, 2});
    two.Fill(KColor(0xFF000000u));
    two.PixelAt(1, 0) = KColor(0xFF0000FEu);
    KBitmap wide;
    wide.ResampleFrom(two, {3, 2}, 0);
    EXPECT_EQ(wide.PixelAt(1, 0).Blue(), (254 * 128) >> 8);
    KBitmap r = b;
    r.Rescale({10, 8}, 1);
    EXPECT_EQ(r.Size(), (KSize{10, 8}));
    EXPECT_EQ(r.Clip(), (KRect{0, 0, 9, 7}));
    EXPECT_EQ(r.PixelAt(9, 7), b.PixelAt(4, 3));
}

TEST(BitmapOperations, StretchCopyAlphaAndFilters) {
    KBitmap source(KSize{1, 3});
    source.Fill(KColor(0xFF112233u));
    for (int32_t filter : {0, 1, 2}) {
        KBitmap dest(KSize{4, 4});
        dest.Fill(KColor(0));
        KRect r{0, 0, 3, 3};
        dest.StretchCopy(r, source, 0, 0, 0, 2, KColor(0x80000000u), filter);
        EXPECT_EQ(dest.PixelAt(3, 3).argb, 0x80112233u) << filter;  // (256 x 128) >> 8
    }
    KBitmap dest(KSize{4, 4});
    dest.Fill(KColor(0));
    KRect r{0, 0, 3, 3};
    dest.StretchCopy(r, source, 0, 0, 0, 2, KColor(0xFF000000u), 3);  // unknown filter
    EXPECT_EQ(dest.PixelAt(0, 0).argb, 0u);
    KRect keep{0, 0, 3, 3};
    dest.StretchCopy(keep, source, 0, 0, 0, 2, KColor(0xFF000000u), 0);
    EXPECT_EQ(dest.PixelAt(0, 0).argb, 0xFF112233u);  // alpha 255 keeps the source alpha
}

TEST(BitmapOperations, StretchCopyClipsWithoutShiftingTheImage) {
    const KBitmap source = Numbered(8, 8);
    KBitmap full(KSize{8, 8}), clipped(KSize{8, 8});
    full.Fill(KColor(0));
    clipped.Fill(KColor(0));
    clipped.SetClip({3, 2, 6, 5});
    for (KBitmap* d : {&full, &clipped}) {
        KRect r{0, 0, 7, 7};
        d->StretchCopy(r, source, 0, 0, 7, 7, KColor(0xFF000000u), 0);
    }
    for (int32_t y = 2; y <= 5; ++y)
        for (int32_t x = 3; x <= 6; ++x) EXPECT_EQ(clipped.PixelAt(x, y), full.PixelAt(x, y));
    EXPECT_EQ(clipped.PixelAt(0, 0).argb, 0u);
    // Source rectangles outside the source never read outside it.
    for (float left : {-20.0f, -0.5f, 6.5f, 7.9f, 100.0f})
        for (int32_t filter : {0, 1, 2}) {
            KRect r{-5, -5, 20, 20};
            full.StretchCopy(r, source, left, left, left + 9.0f, left + 3.0f, KColor(0xFF000000u), filter);
        }
}

TEST(BitmapOperations, RegionsAndOverlay) {
    KBitmap dest(KSize{4, 4});
    dest.Fill(KColor(0));
    const KBitmap source = Numbered(3, 3);
    KRect r{-1, 1, 5, 5};
    dest.CopyRect(r, source, {0, 0});
    EXPECT_EQ(r, (KRect{0, 1, 1, 3}));
    EXPECT_EQ(dest.PixelAt(0, 1).argb, 0xFF000001u);
    EXPECT_EQ(dest.PixelAt(1, 3).argb, 0xFF000202u);
    EXPECT_EQ(dest.PixelAt(2, 1).argb, 0u);
    KRect f{2, 0, 10, 0};
    dest.FillRect(f, KColor(0x11111111u));
    EXPECT_EQ(f, (KRect{2, 0, 3, 0}));
    EXPECT_EQ(dest.PixelAt(3, 0).argb, 0x11111111u);
    KBitmap o(KSize{1, 3});
    o.PixelAt(0, 0) = KColor(0);
    o.PixelAt(0, 1) = KColor(0x80000000u);
    o.PixelAt(0, 2) = KColor(0xFF0000FFu);
    o.OverlayVerticalLine(0, 5, -2, KColor(0x80FF0000u));
    const uint32_t a = (128 * 255 + 255) >> 8;  // 128
    EXPECT_EQ(o.PixelAt(0, 0).argb, (a << 24) | 0xFF0000u);
    EXPECT_EQ(o.PixelAt(0, 1).argb, 0xFF000000u | ((255 * a) >> 8) << 16);
    EXPECT_EQ(o.PixelAt(0, 2).argb, 0xFF000000u | ((255 * a) >> 8) << 16 | ((255 * (255 - a)) >> 8));
}

TEST(BitmapOperations, RotatedCopyByZeroIsAStretch) {
    const KBitmap source = Numbered(4, 4);
    KBitmap dest(KSize{4, 4});
    dest.Fill(KColor(0));
    KRect r{0, 0, 3, 3};
    dest.RotatedCopy(r, source, 0, 0, 3, 3, 0.0f, KColor(0xFF000000u));
    EXPECT_EQ(dest.PixelAt(1, 2), source.PixelAt(1, 2));
    // A half turn about the centre.
    KRect t{0, 0, 3, 3};
    dest.RotatedCopy(t, source, 0, 0, 3, 3, 3.14159265f, KColor(0xFF000000u));
    EXPECT_EQ(dest.PixelAt(0, 0).argb & 0xFFFF, source.PixelAt(3, 3).argb & 0xFFFF);
}

TEST(BitmapOperations, SaturationAndBleeding) {
    KBitmap b(KSize{1, 1});
    b.PixelAt(0, 0) = KColor(0x80FF0000u);
    b.AdjustSaturation(0, 0.0f);
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0x80FFFFFFu);

    KBitmap t(KSize{4, 3});
    t.Fill(KColor(0x00FFFFFFu));
    t.PixelAt(0, 0) = KColor(0xFF0000FFu);
    t.PixelAt(3, 0) = KColor(0x10FF0000u);  // the marker's colour, visible
    t.BleedIntoTransparent();
    EXPECT_EQ(t.PixelAt(1, 0).argb, 0x000000FFu);  // next to the blue pixel
    EXPECT_EQ(t.PixelAt(1, 1).argb, 0x000000FFu);
    EXPECT_EQ(t.PixelAt(2, 0).argb, 0x00FE0000u);  // the marker's colour becomes red 254
    EXPECT_EQ(t.PixelAt(0, 2).argb, 0x000000FFu);  // reached through a diagonal from (1, 1)
    EXPECT_EQ(t.PixelAt(3, 0).argb, 0x10FF0000u);  // visible pixels stay
}
