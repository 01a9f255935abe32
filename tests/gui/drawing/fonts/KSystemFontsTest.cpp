// The system font list: the scan of the framework's font folder, lookups by
// face name and style, and the cache file that spares the font files on the
// next start.
#include "gui/drawing/fonts/KFont.h"
#include "io/xml/KXmlNode.h"
#include "support/ExpectThrows.h"
#include "support/FontTestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A new start of the library: the list learnt so far is forgotten.
void Restart() {
    ReleaseFontLibrary();
    AcquireFontLibrary();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KSystemFonts, ListsTheFrameworkFontsSortedByFaceAndStyle) {
    FontTestHome home({"DejaVuSerif-Bold.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"});
    KSystemFonts::ScanOnce();
    // Only the framework's folder: the machine's fonts are not listed.
    ASSERT_EQ(KSystemFonts::Count(), 4);
    // The style "Book" is no standard name: it stays in the face name.
    const char* faces[] = {"DejaVu Sans", "DejaVu Sans Book", "DejaVu Serif", "DejaVu Serif Book"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(KSystemFonts::At(i).face.ToUtf8(), faces[i]) << i;
    EXPECT_EQ(KSystemFonts::At(0).bold, 1);
    const KFontFileInfo bold = KSystemFonts::Find(KString("dejavu sans"), true, false, false);
    EXPECT_EQ(bold.bold, 1);
    EXPECT_TRUE(bold.path.EndsWith(KString("DejaVuSans-Bold.ttf")));
    // A style the face lacks: refused, or with other styles accepted the face's first file.
    testsupport::ExpectThrows([&] { KSystemFonts::Find(KString("DejaVu Sans"), false, true, false); },
                              "Font DejaVu Sans was not found in the system with correct styles.", 0);
    EXPECT_TRUE(
        KSystemFonts::Find(KString("DEJAVU SERIF"), false, true, true).path.EndsWith(KString("DejaVuSerif-Bold.ttf")));
    testsupport::ExpectThrows([&] { KSystemFonts::Find(KString("Nowhere"), false, false, true); },
                              "Font Nowhere was not found in the system.", 0);
}

TEST(KSystemFonts, SecondStartReadsTheCacheAndOpensNoFontFile) {
    FontTestHome home;
    const int64_t first = FontFileOpenCount();
    KSystemFonts::ScanOnce();
    EXPECT_EQ(FontFileOpenCount(), first + 2);
    ASSERT_TRUE(std::filesystem::exists(KSystemFonts::CachePath().ToUtf8()));
    KSystemFonts::ScanOnce();  // the same start: no second scan
    Restart();
    const int64_t second = FontFileOpenCount();
    KSystemFonts::ScanOnce();
    EXPECT_EQ(FontFileOpenCount(), second);
    ASSERT_EQ(KSystemFonts::Count(), 2);
    EXPECT_EQ(KSystemFonts::At(0).bold, 1);
    // A new file: only it is opened, and the cache grows by it.
    home.Copy("DejaVuSerif.ttf");
    Restart();
    const int64_t third = FontFileOpenCount();
    KSystemFonts::ScanOnce();
    EXPECT_EQ(FontFileOpenCount(), third + 1);
    KXmlNode cache;
    cache.LoadFile(KSystemFonts::CachePath());
    EXPECT_EQ(cache.GetChildCount(), 3);
}

TEST(KSystemFonts, BrokenCacheIsRebuiltNotTrusted) {
    FontTestHome home;
    KSystemFonts::ScanOnce();
    const std::string cachePath = KSystemFonts::CachePath().ToUtf8();
    const std::string good = ReadAll(cachePath);
    const char* broken[] = {"garbage that is no document", ""};
    for (const char* bytes : broken) {
        home.Home().Write(cachePath, bytes);
        Restart();
        const int64_t before = FontFileOpenCount();
        KSystemFonts::ScanOnce();
        EXPECT_EQ(FontFileOpenCount(), before + 2);  // every file counts as new
        EXPECT_EQ(KSystemFonts::Count(), 2);
        EXPECT_EQ(ReadAll(cachePath), good);  // rewritten
    }
    // An entry without a face name is not believed: that file is read again.
    KXmlNode cache(KString("KSystemFontCacheAll"));
    cache.LoadFile(KSystemFonts::CachePath());
    cache.GetFirstChild()->RemoveAttribute(KXmlName("Face"));
    cache.SaveKBXFile(KSystemFonts::CachePath(), false);
    Restart();
    const int64_t before = FontFileOpenCount();
    KSystemFonts::ScanOnce();
    EXPECT_EQ(FontFileOpenCount(), before + 1);
    for (int32_t i = 0; i < KSystemFonts::Count(); ++i) EXPECT_FALSE(KSystemFonts::At(i).face.IsEmpty());
}

// DejaVu with its naming table hidden: FreeType opens it, but the face has
// no family name.
void WriteNamelessCopy(const std::string& path) {
    const std::filesystem::path source = std::filesystem::path(FontTestHome::kDejaVuFolder) / "DejaVuSans.ttf";
    std::string bytes = ReadAll(source.string());
    const auto tables = (static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]);
    for (int i = 0; i < tables; ++i) {
        const size_t at = 12 + 16 * static_cast<size_t>(i);
        if (bytes.compare(at, 4, "name") == 0) bytes[at + 1] = 'x';
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(KSystemFonts, FileWithoutFamilyNameIsSkippedAndTheScanGoesOn) {
    FontTestHome home;
    WriteNamelessCopy(home.Fonts() + "/A-nameless.ttf");  // sorts first
    KSystemFonts::ScanOnce();
    ASSERT_EQ(KSystemFonts::Count(), 2);
    EXPECT_EQ(KSystemFonts::At(1).face, KString("DejaVu Sans Book"));
    KXmlNode cache;
    cache.LoadFile(KSystemFonts::CachePath());  // saved after the skip
    EXPECT_EQ(cache.GetChildCount(), 2);
}

}  // namespace
