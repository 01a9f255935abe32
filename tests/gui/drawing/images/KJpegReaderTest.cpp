#include "gui/drawing/images/KJpegReader.h"

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/streams/KMemoryStream.h"
#include "support/ImageEncoders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::string LoadMessage(KBitmap& b, const std::vector<uint8_t>& file) {
    KMemoryStream in;
    in.Attach(file.data(), static_cast<int64_t>(file.size()));
    try {
        LoadJpeg(b, in);
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "";
}
}  // namespace

TEST(Jpeg, ColourImagesDecodeOpaque) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    KBitmap b;
    ASSERT_EQ(LoadMessage(b, imagetest::EncodeJpeg(16, 8, 3, rgb)), "");
    ASSERT_EQ(b.Size(), (KSize{16, 8}));
    for (int i = 0; i < 128; ++i) {
        const KColor c = b.Pixels()[i];
        EXPECT_EQ(c.Alpha(), 255);
        EXPECT_LE(std::abs(c.Red() - 200), 3);
        EXPECT_LE(std::abs(c.Green() - 100), 3);
        EXPECT_LE(std::abs(c.Blue() - 50), 3);
    }
}

TEST(Jpeg, GreyImagesFillWholeRowsWithoutOverrun) {
    std::vector<uint8_t> grey(33 * 5);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i % 33 < 16 ? 30 : 220);
    KBitmap b;
    ASSERT_EQ(LoadMessage(b, imagetest::EncodeJpeg(33, 5, 1, grey)), "");
    ASSERT_EQ(b.Size(), (KSize{33, 5}));
    for (int y = 0; y < 5; ++y) {
        const KColor left = b.PixelAt(2, y), right = b.PixelAt(32, y);
        EXPECT_EQ(left.Red(), left.Blue());
        EXPECT_EQ(left.Green(), left.Blue());
        EXPECT_LE(std::abs(left.Blue() - 30), 4);
        EXPECT_LE(std::abs(right.Blue() - 220), 4);
        EXPECT_EQ(right.Alpha(), 255);
    }
}

TEST(Jpeg, BrokenStreams) {
    KBitmap b;
    const std::string empty = LoadMessage(b, {});
    EXPECT_EQ(empty.rfind("Error loading JPEG file - ", 0), 0u) << empty;
    EXPECT_NE(empty.find("mpty"), std::string::npos) << empty;
    EXPECT_EQ(LoadMessage(b, {'n', 'o', 't', 'j', 'p', 'g'}).rfind("Error loading JPEG file - ", 0), 0u);
    // A truncated image still decodes to its full size (the rest is made up).
    std::vector<uint8_t> rgb(64 * 64 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t((i * 2654435761u) >> 13);
    auto file = imagetest::EncodeJpeg(64, 64, 3, rgb);
    file.resize(file.size() / 2);
    EXPECT_EQ(LoadMessage(b, file), "");
    EXPECT_EQ(b.Size(), (KSize{64, 64}));
}
