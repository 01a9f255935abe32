// Fonts: shared faces, synthetic styles, the glyph cache and the one-line
// measures, over DejaVu in the framework's font folder.
#include "gui/drawing/fonts/KFont.h"
#include "io/streams/KMemoryStream.h"
#include "support/ExpectThrows.h"
#include "support/FontTestHome.h"
#include "support/HostileFiles.h"
#include "support/StreamTestSupport.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// DejaVu's regular file is listed as "DejaVu Sans Book" (its style name is no
// standard one); "DejaVu Sans" is its bold file.
KFontDescription Sans(double height, bool bold = false, bool italic = false) {
    KFontDescription d;
    d.faceName = bold ? KString("DejaVu Sans") : KString("DejaVu Sans Book");
    d.height = height;
    d.bold = bold;
    d.italic = italic;
    return d;
}

TEST(KFont, FontsOfOneDescriptionShareOneFace) {
    FontTestHome home;
    auto& faces = KGlobals::Get().FontFaces();
    const int32_t before = faces.Count();
    {
        KFont a, b;
        a.Assign(Sans(20, true));
        KFontDescription upper = Sans(20, true);
        upper.faceName = KString("DEJAVU SANS");  // the bold file
        b.Assign(upper);
        ASSERT_TRUE(a.HasFace());
        EXPECT_EQ(a.GetFace(), b.GetFace());
        EXPECT_EQ(a.GetFace()->ReferenceCount(), 2);
        EXPECT_EQ(faces.Count(), before + 1);
        // The same description again (case aside) loads nothing.
        const int64_t opens = FontFileOpenCount();
        a.Assign(upper);
        EXPECT_EQ(FontFileOpenCount(), opens);
        b.Clear();
        EXPECT_EQ(a.GetFace()->ReferenceCount(), 1);
        EXPECT_EQ(faces.Count(), before + 1);
    }
    EXPECT_EQ(faces.Count(), before);
}

TEST(KFont, MissingStylesAreSynthesised) {
    FontTestHome home({"DejaVuSans.ttf"});
    KFont plain, both;
    plain.Assign(Sans(20));
    KFontDescription boldItalic = Sans(20);
    boldItalic.bold = boldItalic.italic = 1;
    both.Assign(boldItalic);
    ASSERT_TRUE(both.HasFace());
    EXPECT_NE(plain.GetFace(), both.GetFace());
    EXPECT_EQ(both.GetFace()->bold, 1);
    EXPECT_EQ(both.GetFace()->italic, 1);
    EXPECT_EQ(plain.GetFace()->path, both.GetFace()->path);
    // The bold transform widens the advances by a quarter.
    EXPECT_GT(both.GetTextWidth(KString("MMMM")), plain.GetTextWidth(KString("MMMM")));
}

TEST(KFont, FailedAssignKeepsTheOldFaceAndDescription) {
    FontTestHome home;
    KFont font;
    font.Assign(Sans(14));
    KFontFace* face = font.GetFace();
    KFontDescription missing = Sans(30);
    missing.faceName = KString("No Such Face");
    testsupport::ExpectThrows([&] { font.Assign(missing); }, "Font No Such Face was not found in the system.", 0);
    EXPECT_EQ(font.GetFace(), face);
    EXPECT_EQ(font.GetDescription().faceName, KString("DejaVu Sans Book"));
    EXPECT_EQ(font.GetDescription().height, 14.0);
}

TEST(KFont, FontWithoutFaceMeasuresNothing) {
    KFont font;
    int32_t width = -1;
    EXPECT_EQ(font.GetTextWidth(KString("abc")), 0);
    EXPECT_EQ(font.GetWrapIndex(KString("ab cd"), 100, &width), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(font.GetFitCount(KString("abc"), 100, &width), 0);
    EXPECT_EQ(width, 0);
}

TEST(KFont, WrapIndexAndFitCount) {
    FontTestHome home;
    KFont font;
    font.Assign(Sans(16));
    const int32_t ab = font.GetTextWidth(KString("ab"));
    int32_t width = -1;
    // Room for "ab c": breaks after the blank.
    EXPECT_EQ(font.GetWrapIndex(KString("ab cd"), font.GetTextWidth(KString("ab c")), &width), 3);
    EXPECT_EQ(width, ab);
    EXPECT_EQ(font.GetWrapIndex(KString("ab cd"), 100000, &width), 5);
    // A word with no break is cut where it stops fitting.
    EXPECT_EQ(font.GetWrapIndex(KString("abcdef"), font.GetTextWidth(KString("abc")), &width), 3);
    EXPECT_EQ(font.GetWrapIndex(KString("ab\ncd"), 100000, &width), 3);
    EXPECT_EQ(width, ab);
    EXPECT_EQ(font.GetFitCount(KString("ab\ncd"), 0x7fffffff, &width), 2);
    EXPECT_EQ(width, ab);
    EXPECT_EQ(font.GetFitCount(KString("abcd"), ab, nullptr), 2);
}

TEST(KFont, GlyphCacheUppercaseAndMissingGlyphs) {
    FontTestHome home;
    KFont font;
    font.Assign(Sans(16));
    KFontFace* face = font.GetFace();
    const int32_t hashed = face->HashedGlyphCount();
    KGlyph* macron = face->GetGlyph(u'\u0100');
    EXPECT_EQ(face->HashedGlyphCount(), hashed + 1);
    EXPECT_EQ(face->GetGlyph(u'\u0100'), macron);  // cached
    EXPECT_NE(face->GetGlyph(0), macron);
    EXPECT_EQ(font.GetTextWidth(KString(u"\uE0FF")), 0);  // private use: no glyph
    const int32_t lower = font.GetTextWidth(KString("abc"));
    font.uppercase = 1;
    EXPECT_EQ(font.GetTextWidth(KString("abc")), font.GetTextWidth(KString("ABC")));
    EXPECT_NE(font.GetTextWidth(KString("abc")), lower);
    EXPECT_EQ(font.GetTextWidth(KString(u"\u00E9")), font.AdvanceOf(u'\u00E9'));  // é stays small
    font.uppercase = 0;
    EXPECT_EQ(font.AdvanceOf(u'\u00E9'), font.AdvanceOf(u'e'));
}

TEST(KFont, StreamWithoutAFontIsRefused) {
    FontTestHome home;
    KFont font;
    KMemoryStream stream;
    const std::string garbage(256, 'x');
    stream.Write(garbage.data(), static_cast<int64_t>(garbage.size()));
    stream.Seek(0, 0);
    testsupport::ExpectThrows([&] { font.LoadFromStream(stream, false, false, 12, 0); },
                              "Invalid file contents. Unknown font file format.", KException::InvalidData);
    EXPECT_FALSE(font.HasFace());
}

// A font opened by its path (a face of the system font list) that is a
// FIFO, a link to /dev/zero or a 2 GiB file is refused before FreeType sees
// it, at once.
TEST(KFont, AFontPathThatIsNoRegularFileWithinTheCapIsRefusedAtOnce) {
    using testsupport::HostileFile;
    FontTestHome home;
    TempFolder dir;
    for (HostileFile kind : testsupport::kHangingFiles) {
        const std::string what = testsupport::HostileFileName(kind);
        const std::string path = dir.Path(std::to_string(static_cast<int>(kind)) + ".ttf");
        testsupport::PlaceHostileFile(kind, path);
        const int32_t code = testsupport::ReturnsInTime("A font file as " + what, [&] {
            KFontFace face;
            return testsupport::ExceptionCode([&] { face.LoadFromFile(KString::FromUtf8(path)); });
        });
        EXPECT_EQ(code, KException::OpenFailed) << what;
    }
}

}  // namespace
