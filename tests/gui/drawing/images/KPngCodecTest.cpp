#include "gui/drawing/images/KPngCodec.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/streams/KMemoryStream.h"
#include "support/ExpectThrows.h"
#include "support/ImageEncoders.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::ExpectThrows;

namespace {
std::vector<uint8_t> Saved(const KBitmap& b) {
    KMemoryStream out;
    SavePng(b, out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

void Load(KBitmap& b, const std::vector<uint8_t>& file) {
    KMemoryStream in;
    in.Attach(file.data(), static_cast<int64_t>(file.size()));
    LoadPng(b, in);
}

bool HasChunk(const std::vector<uint8_t>& file, const char* type) {
    for (size_t i = 8; i + 8 <= file.size();) {
        const uint32_t length = uint32_t(file[i]) << 24 | uint32_t(file[i + 1]) << 16 | file[i + 2] << 8 | file[i + 3];
        if (std::equal(type, type + 4, file.begin() + long(i) + 4)) return true;
        i += 12 + length;
    }
    return false;
}

KBitmap Palettized(uint8_t alpha5) {
    KBitmap b;
    b.ResizePalettized({5, 3});
    for (int i = 0; i < 256; ++i) b.Palette()[i] = KColor(0xFF000000u | uint32_t(i) * 0x010203u);
    b.Palette()[5].SetAlpha(alpha5);
    for (int i = 0; i < 15; ++i) b.Indices()[i] = uint8_t(i * 17);
    return b;
}
}  // namespace

TEST(Png, RoundTripsRgbaBitExactly) {
    KBitmap b(KSize{7, 5});
    for (int i = 0; i < 35; ++i) b.Pixels()[i] = KColor(0x01000000u * uint32_t(i * 7) + uint32_t(i) * 0x030507u);
    KBitmap back;
    Load(back, Saved(b));
    ASSERT_EQ(back.Size(), b.Size());
    ASSERT_FALSE(back.IsPalettized());
    for (int i = 0; i < 35; ++i) EXPECT_EQ(back.Pixels()[i], b.Pixels()[i]) << i;
    EXPECT_EQ(back.Clip(), (KRect{0, 0, 6, 4}));
}

TEST(Png, RoundTripsPalettesWithAndWithoutTransparency) {
    for (uint8_t alpha : {uint8_t{255}, uint8_t{254}}) {
        const KBitmap b = Palettized(alpha);
        const auto file = Saved(b);
        EXPECT_EQ(HasChunk(file, "tRNS"), alpha != 255);
        KBitmap back;
        Load(back, file);
        ASSERT_TRUE(back.IsPalettized());
        for (int i = 0; i < 256; ++i) EXPECT_EQ(back.Palette()[i], b.Palette()[i]) << i;
        for (int i = 0; i < 15; ++i) EXPECT_EQ(back.Indices()[i], b.Indices()[i]);
    }
}

TEST(Png, GreyRampsAndUnpackedLowBitImages) {
    imagetest::PngSpec grey;
    grey.width = 4;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 2;
    grey.rows = {0x1B};  // 0, 1, 2, 3
    KBitmap b;
    Load(b, imagetest::EncodePng(grey));
    ASSERT_TRUE(b.IsPalettized());
    EXPECT_EQ(b.Indices()[0], 0);
    EXPECT_EQ(b.Indices()[1], 85);
    EXPECT_EQ(b.Indices()[2], 170);
    EXPECT_EQ(b.Indices()[3], 255);
    EXPECT_EQ(b.Palette()[85].argb, 0xFF555555u);

    imagetest::PngSpec lowPalette;
    lowPalette.width = 3;
    lowPalette.colourType = PNG_COLOR_TYPE_PALETTE;
    lowPalette.bitDepth = 4;
    lowPalette.rows = {0x21, 0x00};  // 2, 1, 0
    lowPalette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    lowPalette.alphas = {1, 2};
    Load(b, imagetest::EncodePng(lowPalette));
    ASSERT_TRUE(b.IsPalettized());
    EXPECT_EQ(b.Indices()[0], 2);
    EXPECT_EQ(b.Indices()[1], 1);
    EXPECT_EQ(b.Palette()[0].argb, 0x010A141Eu);
    EXPECT_EQ(b.Palette()[1].argb, 0x0228323Cu);
    EXPECT_EQ(b.Palette()[2].argb, 0xFF46505Au);  // beyond tRNS: opaque
    EXPECT_EQ(b.Palette()[3].argb, 0xFFFFFFFFu);  // beyond PLTE: opaque white
}

TEST(Png, GreyAlphaSixteenBitAndInterlaced) {
    imagetest::PngSpec greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {0x40, 0x80, 0xFF, 0x01};
    KBitmap b;
    Load(b, imagetest::EncodePng(greyAlpha));
    ASSERT_FALSE(b.IsPalettized());
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0x80404040u);
    EXPECT_EQ(b.PixelAt(1, 0).argb, 0x01FFFFFFu);

    imagetest::PngSpec deep;
    deep.width = 1;
    deep.colourType = PNG_COLOR_TYPE_RGB;
    deep.bitDepth = 16;
    deep.rows = {0xFF, 0xFF, 0x80, 0x7F, 0x00, 0x80};
    Load(b, imagetest::EncodePng(deep));
    // Scaled, not cut: 0x807F -> 0x80, 0x0080 -> 0x00; opaque.
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0xFFFF8000u);

    imagetest::PngSpec interlaced;
    interlaced.width = 9;
    interlaced.height = 9;
    interlaced.colourType = PNG_COLOR_TYPE_RGB;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    for (int i = 0; i < 81; ++i) interlaced.rows.insert(interlaced.rows.end(), {uint8_t(i), uint8_t(2 * i), 7});
    Load(b, imagetest::EncodePng(interlaced));
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ(b.Pixels()[i].argb, 0xFF000007u | uint32_t(i) << 16 | uint32_t(2 * i) << 8) << i;
}

TEST(Png, Failures) {
    KBitmap empty;
    KMemoryStream out;
    ExpectThrows([&] { SavePng(empty, out); }, "Empty image cannot be saved to PNG.", 0);
    KBitmap b(KSize{3, 3});
    auto file = Saved(b);
    file.resize(file.size() - 20);
    ExpectThrows([&] { Load(b, file); }, "Error loading a PNG file.", 0);
    ExpectThrows([&] { Load(b, {1, 2, 3}); }, "Error loading a PNG file.", 0);
    // libpng itself refuses a palette of more than 256 entries.
    imagetest::PngSpec many;
    many.colourType = PNG_COLOR_TYPE_PALETTE;
    many.rows = {0};
    many.palette.resize(256);
    auto palette = imagetest::EncodePng(many);
    ASSERT_FALSE(palette.empty());
    // Grow the PLTE chunk to 300 entries (its CRC is left wrong: either check refuses it).
    EXPECT_THROW(
        {
            for (size_t i = 8; i + 8 < palette.size(); ++i)
                if (palette[i] == 'P' && palette[i + 1] == 'L') {
                    palette[i - 2] = 0x03;
                    palette[i - 1] = 0x84;
                    palette.insert(palette.begin() + long(i) + 4 + 768, 132, 0);
                    break;
                }
            Load(b, palette);
        },
        KException);
}
