#include "gui/drawing/images/KKImgReader.h"

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/streams/KMemoryStream.h"
#include "support/ByteJoin.h"
#include "support/ExpectThrows.h"
#include "support/ImageEncoders.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::ExpectThrows;

namespace {
void KImgReaderLoad(KBitmap& b, const std::vector<uint8_t>& file) {
    KMemoryStream in;
    in.Attach(file.data(), static_cast<int64_t>(file.size()));
    LoadKImg(b, in);
}

KSize Size(const std::vector<uint8_t>& file) {
    KMemoryStream in;
    in.Attach(file.data(), static_cast<int64_t>(file.size()));
    return ReadKImgSize(in);
}

using testsupport::operator+;
}  // namespace

TEST(KImg, TypeZeroIsThePixelMemory) {
    std::vector<uint8_t> bgra(3 * 2 * 4);
    for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = uint8_t(i * 9);
    KBitmap b;
    KImgReaderLoad(b, imagetest::EncodeKImg0(3, 2, bgra));
    ASSERT_EQ(b.Size(), (KSize{3, 2}));
    EXPECT_EQ(0, std::memcmp(b.Pixels(), bgra.data(), bgra.size()));
    // Width 0 reads no payload at all.
    KImgReaderLoad(b, imagetest::KImgHeader(0, 5, 0, 0, 0, 0));
    EXPECT_EQ(b.Size(), (KSize{0, 0}));
    ExpectThrows([&] { KImgReaderLoad(b, imagetest::KImgHeader(3, 3, 0, 0, 0, 0) + imagetest::Deflate(bgra)); },
                 "Could not read the required data from stream.", 256);
}

TEST(KImg, HeaderChecks) {
    EXPECT_EQ(Size(imagetest::KImgHeader(262144, 3, 0, 7, 0, 0)), (KSize{262144, 3}));
    ExpectThrows([&] { Size(imagetest::KImgHeader(262145, 3, 0, 0, 0, 0)); }, "KIMG file is corrupt.", 0);
    ExpectThrows([&] { Size(imagetest::KImgHeader(3, -1, 0, 0, 0, 0)); }, "KIMG file is corrupt.", 0);
    auto bad = imagetest::KImgHeader(1, 1, 0, 0, 0, 0);
    bad[3] = 'H';
    ExpectThrows([&] { Size(bad); }, "KIMG file is corrupt.", 0);
    bad.resize(35);
    ExpectThrows([&] { Size(bad); }, "Could not read the required data from stream.", 256);
    KBitmap b;
    for (int32_t type : {3, -1})
        ExpectThrows([&] { KImgReaderLoad(b, imagetest::KImgHeader(2, 2, 0, type, 0, 0)); },
                     "Unknown KIMG file type. Please update the software.", 0);
    // The largest sides pass the header check; their pixel count is refused
    // before anything is allocated.
    ExpectThrows([&] { KImgReaderLoad(b, imagetest::KImgHeader(262144, 262144, 0, 0, 0, 0)); },
                 "KIMG image is too large.", 256);
}

TEST(KImg, TypeOneIsOpaqueJpeg) {
    std::vector<uint8_t> rgb(8 * 8 * 3, 77);
    KBitmap b;
    KImgReaderLoad(b, imagetest::KImgHeader(8, 8, 0, 1, 0, 0) + imagetest::EncodeJpeg(8, 8, 3, rgb));
    ASSERT_EQ(b.Size(), (KSize{8, 8}));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(b.Pixels()[i].Alpha(), 255);
}

TEST(KImg, TypeTwoRebuildsPredictedAlpha) {
    const int32_t w = 3, h = 2;
    std::vector<uint8_t> rgb(size_t(w * h * 3), 128);
    const std::vector<uint8_t> alphas = {10, 200, 30, 250, 5, 77};
    KBitmap b;
    // Period 1: row 1 = stored + row 0 + 128.
    KImgReaderLoad(b, imagetest::EncodeKImg2(w, h, 1, rgb, alphas));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Pixels()[i].Alpha(), alphas[size_t(i)]) << i;
    // A period of the height or more leaves the alpha as stored.
    KImgReaderLoad(b, imagetest::EncodeKImg2(w, h, 256, rgb, alphas));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Pixels()[i].Alpha(), alphas[size_t(i)]) << i;
    // A JPEG of another size than the header's is refused.
    auto other = imagetest::EncodeKImg2(w, h, 0, rgb, alphas);
    other[4] = 4;
    ExpectThrows([&] { KImgReaderLoad(b, other); }, "KIMG file is corrupt.", 0);
}

TEST(KImg, PredictionOperations) {
    // A 2 x 5 image with period 2: rows 2-3 and the partial block of row 4 take
    // their references from rows 0-1.
    KBitmap b(KSize{2, 5});
    std::vector<uint8_t> stored = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200};
    KMemoryStream in;
    in.Attach(stored.data(), 10);
    ReadAlphaWithRowPrediction(b, 2, in);
    const uint8_t expected[10] = {1, 2, 3, 4, 139, 150, 161, 172, 229, uint8_t(200 + 2 + 128)};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b.Pixels()[i].Alpha(), expected[i]) << i;

    // Three 2 x 2 frames with period 2: differences accumulate frame by frame.
    KBitmap strip(KSize{2, 6});
    for (int i = 0; i < 12; ++i) strip.Pixels()[i] = KColor(0x01010101u * uint32_t(i));
    UndoRowPrediction(strip, 2);
    for (int i = 0; i < 4; ++i) {
        const uint8_t second = uint8_t(i + 4 + i + 128);
        EXPECT_EQ(strip.Pixels()[i + 4].argb, 0x01010101u * second);
        EXPECT_EQ(strip.Pixels()[i + 8].argb, 0x01010101u * uint8_t(i + 8 + second + 128));
    }
}
