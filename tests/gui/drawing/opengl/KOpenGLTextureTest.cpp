// Textures through the recording GL table without a context: sizes, padding,
// resampling, wrap variants, sub-textures, the registry under threads.
#include "gui/drawing/opengl/KOpenGLTexture.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "platform/gl/GlRecorder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class KOpenGLTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        KDrawerOpenGL::anyTextureSize = false;
        KDrawerOpenGL::maxTextureSize = 8192;
    }
    void TearDown() override {
        KDrawerOpenGL::anyTextureSize = true;
        KDrawerOpenGL::maxTextureSize = 0x7FFFFFFF;
        (void)KOpenGLTexture::TakePendingNames();
    }

    // A bitmap whose pixel (x, y) is 0xFF000000 | y << 8 | x.
    static void Numbered(KBitmap& bitmap, int32_t width, int32_t height) {
        bitmap.Resize(KSize{width, height});
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                bitmap.PixelAt(x, y) = KColor(0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x));
    }

    static uint32_t UploadedPixel(const platform::GlUpload& upload, int32_t x, int32_t y) {
        const uint8_t* p = upload.bytes.data() + (static_cast<size_t>(y) * upload.width + x) * 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }

    platform::GlRecorder gl_{false};
};

TEST_F(KOpenGLTextureTest, PowerOfTwoBitmapIsPaddedWithItsLastColumnAndRow) {
    KBitmap bitmap;
    Numbered(bitmap, 100, 30);
    KOpenGLTexture* texture = KOpenGLTexture::Get(&bitmap, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->TextureSize(), (KSize{128, 32}));
    EXPECT_DOUBLE_EQ(texture->ScaleX(), 100.0 / 128.0);
    EXPECT_DOUBLE_EQ(texture->ScaleY(), 30.0 / 32.0);
    ASSERT_EQ(gl_.uploads.size(), 1u);
    const platform::GlUpload& upload = gl_.uploads[0];
    EXPECT_EQ(upload.width, 128);
    EXPECT_EQ(upload.height, 32);
    EXPECT_EQ(upload.format, static_cast<GLenum>(GL_BGRA));
    for (int32_t y : {0, 17, 29})
        for (int32_t x = 99; x < 128; ++x) EXPECT_EQ(UploadedPixel(upload, x, y), bitmap.PixelAt(99, y).argb);
    EXPECT_EQ(UploadedPixel(upload, 5, 31), bitmap.PixelAt(5, 29).argb);
    EXPECT_FALSE(bitmap.IsChanged());
    // Unchanged: no second upload.
    EXPECT_EQ(KOpenGLTexture::Get(&bitmap, false), texture);
    EXPECT_EQ(gl_.uploads.size(), 1u);
}

TEST_F(KOpenGLTextureTest, TiledFirstIsResampledToTheWholeTextureAndKeptForPlainDraws) {
    KBitmap bitmap;
    Numbered(bitmap, 100, 30);
    KOpenGLTexture* texture = KOpenGLTexture::Get(&bitmap, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->TextureSize(), (KSize{128, 32}));
    EXPECT_DOUBLE_EQ(texture->ScaleX(), 1.0);
    EXPECT_DOUBLE_EQ(texture->ScaleY(), 1.0);
    EXPECT_EQ(KOpenGLTexture::Get(&bitmap, false), texture);
    EXPECT_EQ(gl_.uploads.size(), 1u);
}

TEST_F(KOpenGLTextureTest, PaddedTextureTiledLaterGetsARepeatVariant) {
    KBitmap bitmap;
    Numbered(bitmap, 100, 30);
    KOpenGLTexture* plain = KOpenGLTexture::Get(&bitmap, false);
    KOpenGLTexture* tiled = KOpenGLTexture::Get(&bitmap, true);
    ASSERT_NE(tiled, nullptr);
    EXPECT_NE(tiled, plain);
    EXPECT_EQ(plain->RepeatVariant(), tiled);
    EXPECT_DOUBLE_EQ(tiled->ScaleX(), 1.0);
    EXPECT_EQ(KOpenGLTexture::Get(&bitmap, true), tiled);
    EXPECT_EQ(gl_.uploads.size(), 2u);
    // A change drops the variant with the rest.
    bitmap.SetChanged();
    EXPECT_EQ(KOpenGLTexture::Get(&bitmap, false), plain);
    EXPECT_EQ(plain->RepeatVariant(), nullptr);
}

TEST_F(KOpenGLTextureTest, MaskOfThreeByOneBecomesFourByFour) {
    KAlphaMask mask;
    mask.Create(KSize{3, 1});
    mask.Row(0)[0] = 10;
    mask.Row(0)[1] = 20;
    mask.Row(0)[2] = 30;
    KOpenGLTexture* texture = KOpenGLTexture::Get(&mask);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->TextureSize(), (KSize{4, 4}));
    EXPECT_DOUBLE_EQ(texture->ScaleX(), 0.75);
    EXPECT_DOUBLE_EQ(texture->ScaleY(), 0.25);
    ASSERT_EQ(gl_.uploads.size(), 1u);
    const std::vector<uint8_t> row{10, 20, 30, 30};
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(std::vector<uint8_t>(gl_.uploads[0].bytes.begin() + 4 * y, gl_.uploads[0].bytes.begin() + 4 * y + 4),
                  row);
}

TEST_F(KOpenGLTextureTest, FailedExactSizeUploadSwitchesTheProcessToPowersOfTwo) {
    KDrawerOpenGL::anyTextureSize = true;
    KBitmap bitmap;
    Numbered(bitmap, 100, 30);
    gl_.errors.push_back(GL_INVALID_VALUE);
    KOpenGLTexture* texture = KOpenGLTexture::Get(&bitmap, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(KDrawerOpenGL::anyTextureSize);
    ASSERT_EQ(gl_.uploads.size(), 2u);
    EXPECT_EQ(gl_.uploads[0].width, 100);
    EXPECT_EQ(gl_.uploads[1].width, 128);
    EXPECT_EQ(texture->TextureSize(), (KSize{128, 32}));
}

TEST_F(KOpenGLTextureTest, UploadErrorIsSwallowedAndTheTextureStillDrawn) {
    KDrawerOpenGL::anyTextureSize = false;
    KBitmap bitmap;
    Numbered(bitmap, 4, 4);
    gl_.errors.push_back(GL_OUT_OF_MEMORY);
    EXPECT_NE(KOpenGLTexture::Get(&bitmap, false), nullptr);
}

TEST_F(KOpenGLTextureTest, TiledPartsGetOneSubTexturePerRectangleUntilTheBitmapChanges) {
    KBitmap bitmap;
    Numbered(bitmap, 40, 20);
    KRect part{4, 2, 11, 9};
    KOpenGLTexture* first = KOpenGLTexture::Get(&bitmap, part, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Key(), (KRect{4, 2, 11, 9}));
    EXPECT_EQ(part, (KRect{4, 2, 11, 9}));  // tiled: the caller's rectangle stays
    KRect again{4, 2, 11, 9};
    EXPECT_EQ(KOpenGLTexture::Get(&bitmap, again, true), first);
    KRect other{0, 0, 3, 3};
    KOpenGLTexture* second = KOpenGLTexture::Get(&bitmap, other, true);
    ASSERT_NE(bitmap.Texture(), nullptr);
    EXPECT_EQ(static_cast<KOpenGLTexture*>(bitmap.Texture())->SubTextureCount(), 2);
    EXPECT_NE(second, first);
    bitmap.SetChanged();
    KRect changed{4, 2, 11, 9};
    KOpenGLTexture* remade = KOpenGLTexture::Get(&bitmap, changed, true);
    EXPECT_EQ(static_cast<KOpenGLTexture*>(bitmap.Texture())->SubTextureCount(), 1);
    EXPECT_NE(remade, nullptr);
}

TEST_F(KOpenGLTextureTest, PartOfATooLargeBitmapIsAddressedInItsOwnSubTexture) {
    KDrawerOpenGL::maxTextureSize = 32;
    KBitmap bitmap;
    Numbered(bitmap, 40, 20);
    KRect part{10, 5, 19, 14};
    KOpenGLTexture* sub = KOpenGLTexture::Get(&bitmap, part, false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(part, (KRect{0, 0, 9, 9}));
    EXPECT_EQ(sub->ImageSize(), (KSize{10, 10}));
}

TEST_F(KOpenGLTextureTest, DestroyedTexturesQueueTheirNamesFromAnyThread) {
    const int32_t before = KOpenGLTexture::RegisteredCount();
    // Names an earlier test queued and no drawer has freed yet stay queued.
    const int32_t pendingBefore = KOpenGLTexture::PendingNameCount();
    std::vector<std::unique_ptr<KBitmap>> bitmaps;
    for (int32_t i = 0; i < 64; ++i) {
        bitmaps.push_back(std::make_unique<KBitmap>());
        Numbered(*bitmaps.back(), 3, 3);
        ASSERT_NE(KOpenGLTexture::Get(bitmaps.back().get(), false), nullptr);
    }
    EXPECT_EQ(KOpenGLTexture::RegisteredCount(), before + 64);
    // Four threads let go of their images while this one makes more.
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 4; ++t)
        threads.emplace_back([&bitmaps, t] {
            for (int32_t i = t; i < 64; i += 4) bitmaps[static_cast<size_t>(i)].reset();
        });
    KBitmap extra;
    Numbered(extra, 2, 2);
    for (int32_t i = 0; i < 16; ++i) {
        extra.SetChanged();
        extra.DestroyTexture();
        KOpenGLTexture::Get(&extra, false);
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(KOpenGLTexture::RegisteredCount(), before + 1);
    EXPECT_EQ(KOpenGLTexture::PendingNameCount(), pendingBefore + 64 + 15);
}

TEST_F(KOpenGLTextureTest, DestroyAllEmptiesTheRegistryThroughTheOwners) {
    KBitmap bitmap;
    Numbered(bitmap, 40, 20);
    KRect part{1, 1, 5, 5};
    KOpenGLTexture::Get(&bitmap, part, true);
    KAlphaMask mask;
    mask.Create(KSize{2, 2});
    KOpenGLTexture::Get(&mask);
    KOpenGLTexture::DestroyAll();
    EXPECT_EQ(KOpenGLTexture::RegisteredCount(), 0);
    EXPECT_EQ(bitmap.Texture(), nullptr);
    EXPECT_EQ(mask.Texture(), nullptr);
}

}  // namespace
