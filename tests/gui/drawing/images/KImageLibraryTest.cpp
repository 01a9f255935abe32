#include "gui/drawing/images/KImageLibrary.h"

#include "core/errors/KException.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/drawing/images/KPngCodec.h"
#include "support/ExpectThrows.h"
#include "support/ImageEncoders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using testsupport::ExpectThrows;

namespace {
// Embedded KIMG blobs live as long as the global library: keep them static.
const std::vector<uint8_t>& Blob(int32_t width, int32_t height) {
    static std::vector<std::vector<uint8_t>> blobs;
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4, 0xFF);
    blobs.push_back(imagetest::EncodeKImg0(width, height, bgra));
    return blobs.back();
}

void Register(const char* name, int32_t width, int32_t height) {
    const auto& blob = Blob(width, height);
    KImageLibrary::Global().AddEmbeddedImage(KString::FromLatin1(name), blob.data(), int32_t(blob.size()));
}

KString Name(const char* s) { return KString::FromLatin1(s); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> PngBytes(int32_t w, int32_t h) {
    KBitmap b(KSize{w, h});
    KMemoryStream out;
    SavePng(b, out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}
}  // namespace

TEST(ImageLibrary, VariantsBySize) {
    Register("libknob", 96, 96);
    Register("libknob2", 64, 64);
    Register("libknob3", 32, 32);
    KImageEntry* base = KImageLibrary::Global().Find(Name("LIBKNOB"));
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->IsLoaded());
    EXPECT_EQ(base->KnownSize(), (KSize{96, 96}));

    KImageSet set;
    KImageLibrary::LoadImageSet(set, Name("libknob"), nullptr, KColorAdjustment(), KString());
    ASSERT_EQ(set.Count(), 3);
    EXPECT_EQ(set.Variant(0)->KnownSize().width, 32);
    EXPECT_EQ(set.Variant(2), base);
    EXPECT_EQ(set.GetForSize(60, false)->Width(), 64);
    EXPECT_EQ(set.GetForSize(200, false)->Width(), 96);
    EXPECT_EQ(set.GetForSize(20, true)->Width(), 32);
    EXPECT_EQ(set.Count(), 3);
    KBitmap* half = set.GetForSize(16, true);
    EXPECT_EQ(half->Width(), 16);
    EXPECT_EQ(set.Count(), 4);
    EXPECT_EQ(set.GetForSize(16, true), half);  // reused, not halved again
    EXPECT_EQ(set.Count(), 4);

    KImageSet fromTwo;
    KImageLibrary::LoadImageSet(fromTwo, Name("libknob2"), nullptr, KColorAdjustment(), KString());
    EXPECT_EQ(fromTwo.Count(), 2);  // libknob2, then libknob3
    KImageSet none;
    KImageLibrary::LoadImageSet(none, Name("nowhere"), nullptr, KColorAdjustment(), KString());
    EXPECT_EQ(none.Count(), 0);
}

TEST(ImageLibrary, NarrowVariantsOnlyLast) {
    Register("narrowpic", 40, 4);
    Register("narrowpic2", 6, 4);
    KImageSet set;
    KImageLibrary::LoadImageSet(set, Name("narrowpic"), nullptr, KColorAdjustment(), KString());
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetForSize(1, false)->Width(), 40);
}

TEST(ImageLibrary, RecolouredCopiesAreShared) {
    Register("tinted", 8, 8);
    KImageLibrary library;
    KColorAdjustment red;
    red.enabled = true;
    KImageSet a, b;
    KImageLibrary::LoadImageSet(a, Name("tinted"), &library, red, KString());
    KImageLibrary::LoadImageSet(b, Name("tinted"), &library, red, KString());
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.Variant(0), b.Variant(0));
    EXPECT_EQ(library.Find(Name("tinted#800000FF")), a.Variant(0));
    EXPECT_EQ(a.GetForSize(8, false)->PixelAt(3, 3).argb, 0xFFFFFFFFu);  // white stays white
}

TEST(ImageLibrary, FailedLoadsAreNotRetried) {
    static const std::vector<uint8_t> broken = [] {
        auto h = imagetest::KImgHeader(4, 4, 0, 0, 0, 0);
        h.push_back(1);
        return h;
    }();
    KImageLibrary library;
    KImageEntry* entry = library.AddEmbeddedImage(Name("broken"), broken.data(), int32_t(broken.size()));
    ExpectThrows([&] { entry->GetImage(); }, "Error loading image from a data storage.", 0);
    EXPECT_NE(entry->GetImage(), nullptr);
}

TEST(ImageLibrary, FilesByType) {
    TempFolder folder;
    const std::string png = folder.Path("picture.PNG");
    WriteFile(png, PngBytes(3, 2));
    KBitmap b;
    LoadImageFile(b, KString::FromUtf8(png));
    EXPECT_EQ(b.Size(), (KSize{3, 2}));
    // Any other extension goes to the TGA reader.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3};
    WriteFile(folder.Path("picture.bmp"), tga);
    LoadImageFile(b, KString::FromUtf8(folder.Path("picture.bmp")));
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0xFF030201u);
    WriteFile(folder.Path("broken.png"), {1, 2, 3});
    const std::string broken = folder.Path("broken.png");
    ExpectThrows([&] { LoadImageFile(b, KString::FromUtf8(broken)); },
                 ("Could not load image \"" + broken + "\".").c_str(), 0);
    EXPECT_EQ(ImageFileExtension(Name("a.b\\c")), "");
    EXPECT_EQ(ImageFileExtension(Name("a.dir/c.kimg")), "kimg");

    // folder/knob: the KIMG header alone when knob.kimg exists, else knob.png at once.
    WriteFile(folder.Path("withkimg.kimg"), Blob(10, 6));
    KImageEntry lazy;
    lazy.InitFromFile(KString::FromUtf8(folder.Path("withkimg")), KColorAdjustment());
    EXPECT_FALSE(lazy.IsLoaded());
    EXPECT_EQ(lazy.KnownSize(), (KSize{10, 6}));
    EXPECT_EQ(lazy.GetImage()->Width(), 10);
    WriteFile(folder.Path("onlypng.png"), PngBytes(5, 4));
    KImageEntry eager;
    eager.InitFromFile(KString::FromUtf8(folder.Path("onlypng")), KColorAdjustment());
    EXPECT_TRUE(eager.IsLoaded());
    EXPECT_EQ(eager.KnownSize(), (KSize{5, 4}));

    // A folder library loads names on demand.
    KImageLibrary library;
    KImageSet set;
    KImageLibrary::LoadImageSet(set, Name("onlypng"), &library, KColorAdjustment(), KString::FromUtf8(folder.Path()));
    EXPECT_EQ(set.Count(), 1);
    EXPECT_NE(library.Find(Name("onlypng")), nullptr);
    int visited = 0;
    library.ForEachEntry([&](KImageEntry&) { ++visited; });
    EXPECT_EQ(visited, 1);
}
