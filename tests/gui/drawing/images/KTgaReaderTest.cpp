#include "gui/drawing/images/KTgaReader.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/streams/KMemoryStream.h"
#include "support/ByteJoin.h"
#include "support/ExpectThrows.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::ExpectThrows;

namespace {
std::vector<uint8_t> Header(uint8_t mapType, uint8_t imageType, int mapLength, uint8_t mapBits, int w, int h,
                            uint8_t depth, uint8_t descriptor) {
    return {0,
            mapType,
            imageType,
            0,
            0,
            uint8_t(mapLength),
            uint8_t(mapLength >> 8),
            mapBits,
            0,
            0,
            0,
            0,
            uint8_t(w),
            uint8_t(w >> 8),
            uint8_t(h),
            uint8_t(h >> 8),
            depth,
            descriptor};
}

void TgaReaderLoad(KBitmap& b, const std::vector<uint8_t>& file) {
    KMemoryStream in;
    in.Attach(file.data(), static_cast<int64_t>(file.size()));
    LoadTga(b, in);
}

using testsupport::operator+;
}  // namespace

TEST(Tga, SixteenBitPixels) {
    KBitmap b;
    TgaReaderLoad(b, Header(0, 2, 0, 0, 2, 1, 16, 0x20) + std::vector<uint8_t>{0x00, 0x80, 0xFF, 0x7F});
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0x80000000u);
    EXPECT_EQ(b.PixelAt(1, 0).argb, 0x00F8F8F8u);
}

TEST(Tga, BottomOriginIsFlipped) {
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};  // two 1-pixel rows of 24 bits
    KBitmap b;
    TgaReaderLoad(b, Header(0, 2, 0, 0, 1, 2, 24, 0) + rows);
    EXPECT_EQ(b.PixelAt(0, 1).argb, 0xFF030201u);  // the first stored row at the bottom
    TgaReaderLoad(b, Header(0, 2, 0, 0, 1, 2, 24, 0x20) + rows);
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0xFF030201u);
    EXPECT_EQ(b.Clip(), (KRect{0, 0, 0, 1}));
}

TEST(Tga, RunLengthPackets) {
    KBitmap b;
    // 0x83: one value four times; 0x03: four literal values.
    TgaReaderLoad(b, Header(0, 10, 0, 0, 8, 1, 8, 0x20) + std::vector<uint8_t>{0x83, 9, 0x03, 1, 2, 3, 4});
    const uint8_t expected[8] = {9, 9, 9, 9, 1, 2, 3, 4};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b.PixelAt(x, 0).Blue(), expected[x]);
    // A packet that runs past the last pixel is cut off there.
    TgaReaderLoad(b, Header(0, 10, 0, 0, 2, 1, 32, 0x20) + std::vector<uint8_t>{0xFF, 1, 2, 3, 4});
    EXPECT_EQ(b.PixelAt(1, 0).argb, 0x04030201u);
    TgaReaderLoad(b, Header(1, 9, 2, 24, 3, 1, 8, 0x20) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0x7F, 1, 0, 1});
    EXPECT_EQ(b.Indices()[2], 1);
    ExpectThrows(
        [&] {
            TgaReaderLoad(b, Header(1, 9, 1, 32, 3, 1, 8, 0x20) + std::vector<uint8_t>{1, 2, 3, 4, 0x02, 0, 0});
        },
        "TGA image file is corrupt.", 0);
}

TEST(Tga, ColourMappedImages) {
    KBitmap b;
    TgaReaderLoad(b, Header(1, 1, 2, 32, 2, 1, 8, 0x20) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 1, 0});
    ASSERT_TRUE(b.IsPalettized());
    EXPECT_EQ(b.Palette()[0].argb, 0x04030201u);
    EXPECT_EQ(b.Palette()[1].argb, 0x08070605u);
    EXPECT_EQ(b.Palette()[2].argb, 0xFFFFFFFFu);
    EXPECT_EQ(b.Indices()[0], 1);
    // Short index data is refused instead of leaving indices unread.
    ExpectThrows(
        [&] {
            TgaReaderLoad(b, Header(1, 1, 1, 24, 4, 1, 8, 0x20) + std::vector<uint8_t>{1, 2, 3, 0, 0});
        },
        "TGA image file is corrupt.", 0);
}

TEST(Tga, Failures) {
    KBitmap b;
    ExpectThrows([&] { TgaReaderLoad(b, std::vector<uint8_t>(17, 0)); },
                 "Invalid file contents. No TGA header present.", 256);
    for (uint8_t bits : {uint8_t{16}, uint8_t{15}, uint8_t{8}, uint8_t{128}})
        ExpectThrows([&] { TgaReaderLoad(b, Header(1, 1, 2, bits, 1, 1, 8, 0)); },
                     "Invalid file contents. Invalid TGA header.", 256);
    ExpectThrows([&] { TgaReaderLoad(b, Header(1, 1, 257, 24, 1, 1, 8, 0)); },
                 "Invalid file contents. Invalid TGA header.", 256);
    ExpectThrows([&] { TgaReaderLoad(b, Header(0, 2, 0, 0, 2, 2, 32, 0) + std::vector<uint8_t>(15, 0)); },
                 "TGA image file is corrupt.", 0);
    ExpectThrows([&] { TgaReaderLoad(b, Header(0, 2, 0, 0, 2, 2, 24, 0) + std::vector<uint8_t>(11, 0)); },
                 "Could not read the required data from stream.", 256);
    ExpectThrows([&] { TgaReaderLoad(b, Header(0, 2, 0, 0, 65535, 65535, 24, 0)); },
                 "Invalid file contents. Invalid TGA header.", 256);
    // A large header over a short file fails before its pixels are allocated.
    ExpectThrows([&] { TgaReaderLoad(b, Header(0, 10, 0, 0, 8000, 4000, 32, 0) + std::vector<uint8_t>(99, 0)); },
                 "Could not read the required data from stream.", 256);
    EXPECT_EQ(b.Pixels(), nullptr);
    TgaReaderLoad(b, Header(0, 2, 0, 0, 0, 5, 24, 0));
    EXPECT_EQ(b.Size(), (KSize{0, 0}));
}
