#include "gui/drawing/bitmaps/KBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

TEST(Bitmap, NewBitmapIsOpaqueWhiteWithFullClip) {
    KBitmap b(KSize{3, 2});
    ASSERT_NE(b.Pixels(), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Pixels()[i].argb, 0xFFFFFFFFu);
    EXPECT_EQ(b.Clip(), (KRect{0, 0, 2, 1}));
    EXPECT_TRUE(b.IsChanged());
    EXPECT_FALSE(b.IsPalettized());
    EXPECT_EQ(b.Flags() & KImageBase::kScaledWithStyle, KImageBase::kScaledWithStyle);
    EXPECT_EQ(b.UnitDivisor(), 1);
}

TEST(Bitmap, EmptyStates) {
    KBitmap b;
    EXPECT_EQ(b.Size(), (KSize{0, 0}));
    EXPECT_EQ(b.Clip(), (KRect{0, 0, -1, -1}));
    for (KSize s : {KSize{0, 5}, KSize{-1, 4}}) {
        KBitmap c(KSize{4, 4});
        c.ClearChanged();
        c.Resize(s);
        EXPECT_EQ(c.Size(), (KSize{0, 0}));
        EXPECT_EQ(c.Clip(), (KRect{0, 0, -1, -1}));
        EXPECT_EQ(c.Pixels(), nullptr);
        EXPECT_FALSE(c.IsChanged());
    }
}

TEST(Bitmap, ResizeToSameSizeKeepsPixelsAndClip) {
    KBitmap b(KSize{4, 3});
    b.PixelAt(1, 1) = KColor(0x12345678u);
    b.SetClip({1, 1, 2, 2});
    b.ClearChanged();
    KColor* before = b.Pixels();
    b.Resize({4, 3});
    EXPECT_EQ(b.Pixels(), before);
    EXPECT_EQ(b.PixelAt(1, 1).argb, 0x12345678u);
    EXPECT_EQ(b.Clip(), (KRect{1, 1, 2, 2}));
    EXPECT_TRUE(b.IsChanged());
}

TEST(Bitmap, HugeSizeIsAnAllocationFailure) {
    KBitmap b(KSize{2, 2});
    EXPECT_THROW(b.Resize({1 << 20, 1 << 20}), std::bad_alloc);
    EXPECT_EQ(b.Pixels(), nullptr);
    EXPECT_EQ(b.Size(), (KSize{0, 0}));
    EXPECT_THROW(b.ResizePalettized({0x7FFFFFFF, 0x7FFFFFFF}), std::bad_alloc);
}

TEST(Bitmap, CopyOwnsItsPixels) {
    KBitmap source(KSize{2, 2});
    source.PixelAt(0, 1) = KColor(0x01020304u);
    source.SetClip({1, 1, 1, 1});
    KBitmap copy(source);
    EXPECT_NE(copy.Pixels(), source.Pixels());
    EXPECT_EQ(copy.PixelAt(0, 1).argb, 0x01020304u);
    EXPECT_EQ(copy.Clip(), (KRect{0, 0, 1, 1}));
    // The source still shows its own pixels, and changing them leaves the copy.
    ASSERT_NE(source.Pixels(), nullptr);
    source.PixelAt(0, 1) = KColor(0);
    EXPECT_EQ(copy.PixelAt(0, 1).argb, 0x01020304u);
}

TEST(Bitmap, PalettizedCopySurvivesItsSource) {
    KBitmap copy;
    {
        KBitmap source;
        source.ResizePalettized({3, 1});
        for (int i = 0; i < 256; ++i) source.Palette()[i] = KColor(0xFF000000u | uint32_t(i));
        source.Indices()[0] = 7;
        source.Indices()[1] = 8;
        source.Indices()[2] = 9;
        copy.Assign(source);
        EXPECT_NE(copy.Indices(), source.Indices());
        EXPECT_NE(copy.Palette(), source.Palette());
    }
    ASSERT_TRUE(copy.IsPalettized());
    EXPECT_EQ(copy.Indices()[2], 9);
    EXPECT_EQ(copy.Palette()[9].argb, 0xFF000009u);
    copy.ConvertToTrueColor();
    EXPECT_FALSE(copy.IsPalettized());
    EXPECT_EQ(copy.PixelAt(1, 0).argb, 0xFF000008u);
    EXPECT_EQ(copy.Clip(), (KRect{0, 0, 2, 0}));
}

TEST(Bitmap, ConvertToTrueColorOfTrueColorChangesNothing) {
    KBitmap b(KSize{2, 2});
    b.ClearChanged();
    KColor* before = b.Pixels();
    b.ConvertToTrueColor();
    EXPECT_EQ(b.Pixels(), before);
    EXPECT_FALSE(b.IsChanged());
}

TEST(Bitmap, FillAndAlpha) {
    KBitmap b(KSize{2, 2});
    b.Fill(KColor(0x80112233u));
    b.SetAlpha(7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Pixels()[i].argb, 0x07112233u);
    KBitmap p;
    p.ResizePalettized({2, 2});
    p.Fill(KColor(0xFF445566u));
    p.SetAlpha(1);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p.Palette()[i].argb, 0x01445566u);
}

TEST(Bitmap, Clipping) {
    KBitmap b(KSize{10, 8});
    b.SetClip({-5, -5, 1000, 1000});
    EXPECT_EQ(b.Clip(), (KRect{0, 0, 9, 7}));
    b.SetClip({2, 3, 5, 6});
    KRect r{0, 0, 3, 4};
    EXPECT_FALSE(b.IntersectClip(r));
    EXPECT_EQ(r, (KRect{2, 3, 3, 4}));
    KRect outside{7, 0, 9, 1};
    EXPECT_TRUE(b.IntersectClip(outside));
}

TEST(Bitmap, ClipBlitRect) {
    KBitmap dest(KSize{10, 10});
    KBitmap source(KSize{4, 4});
    KRect r{2, 2, 7, 7};
    KPoint at{-3, 0};
    EXPECT_FALSE(dest.ClipBlitRect(r, source, at));
    EXPECT_EQ(at, (KPoint{0, 0}));
    // Left moves right by 3 and the copy starts at source column 0; it stops at the source's last row.
    EXPECT_EQ(r, (KRect{5, 2, 7, 5}));
    KRect empty{5, 5, 4, 5};
    KPoint origin{0, 0};
    EXPECT_TRUE(dest.ClipBlitRect(empty, source, origin));
    dest.SetClip({3, 3, 9, 9});
    KRect moved{1, 1, 9, 9};
    KPoint p{0, 0};
    EXPECT_FALSE(dest.ClipBlitRect(moved, source, p));
    EXPECT_EQ(p, (KPoint{2, 2}));
    EXPECT_EQ(moved, (KRect{3, 3, 4, 4}));
    KRect beyond{0, 0, 9, 9};
    KPoint far{4, 0};
    dest.SetClip({0, 0, 9, 9});
    EXPECT_TRUE(dest.ClipBlitRect(beyond, source, far));
    KRect hostile{INT32_MIN, 0, INT32_MAX, 0};
    KPoint h{INT32_MIN, 0};
    // Moving left onto the clip moves the position by 2^31 without wrapping.
    EXPECT_FALSE(dest.ClipBlitRect(hostile, source, h));
    EXPECT_EQ(h, (KPoint{0, 0}));
    EXPECT_EQ(hostile, (KRect{0, 0, 3, 0}));
}

TEST(Bitmap, BilinearSampling) {
    KBitmap b(KSize{4, 5});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) b.PixelAt(x, y) = KColor(0x01010101u * uint32_t(x * 16 + y * 3));
    EXPECT_EQ(b.GetPixelBilinear(2.0f, 3.0f), b.PixelAt(2, 3));
    EXPECT_EQ(b.GetPixelBilinear(3.0f, 4.0f), b.PixelAt(3, 4));  // last column and row: weight 255
    KBitmap two(KSize{2, 1});
    two.PixelAt(0, 0) = KColor(0xFFFF0000u);
    two.PixelAt(1, 0) = KColor(0x00000000u);
    const KColor mid = two.GetPixelBilinear(0.5f, 0.0f);
    EXPECT_EQ(mid.Red(), 126);
    EXPECT_EQ(mid.Alpha(), 126);
    EXPECT_EQ(mid.Green(), 0);
    KBitmap one(KSize{1, 1});
    one.PixelAt(0, 0) = KColor(0x11223344u);
    EXPECT_EQ(one.GetPixelBilinear(0.7f, 0.2f).argb, 0x11223344u);
    EXPECT_EQ(two.GetPixelBilinear(-5.0f, 1e30f).argb, 0xFFFF0000u);
}

TEST(Bitmap, BicubicSampling) {
    KBitmap b(KSize{6, 1});
    const uint8_t values[6] = {0, 0, 0, 255, 255, 255};
    for (int x = 0; x < 6; ++x) b.PixelAt(x, 0) = KColor(0x01010101u * values[x]);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.GetPixelBicubic(float(x), 0.0f), b.PixelAt(x, 0));
    // Overshoot near a hard edge is clamped, never wrapped.
    KBitmap spike(KSize{4, 1});
    const uint8_t s[4] = {0, 255, 0, 0};
    for (int x = 0; x < 4; ++x) spike.PixelAt(x, 0) = KColor(0x01010101u * s[x]);
    EXPECT_EQ(spike.GetPixelBicubic(2.5f, 0.0f).Blue(), 0);  // the undershoot is below 0
    // The midpoint of the step: (p1 + p2) / 2 with p0 = p1 = 0, p2 = p3 = 255.
    EXPECT_EQ(b.GetPixelBicubic(2.5f, 0.0f).Blue(), 127);
}
