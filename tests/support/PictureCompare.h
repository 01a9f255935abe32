#pragma once
// Pixel tests: a picture drawn headless by the software drawer, compared bit
// for bit with a checked-in PNG, tests/data/pictures/<name>.png. After an
// intended change, make the pictures anew from the source tree with
//   VEXHOLT_TEST_DATA=tests/data VEXHOLT_REGENERATE_PICTURES=1 build/release/tests/<program>
// (ctest sets VEXHOLT_TEST_DATA; a test run without it skips). On a
// difference the picture drawn and a diff picture (differing pixels red, the
// others dimmed) are written to <temp>/vexholt-pictures and named in the failure.
#include "core/text/strings/KString.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vexholt_test {

inline std::filesystem::path PicturePath(const std::string& name) {
    const char* data = std::getenv("VEXHOLT_TEST_DATA");
    return data == nullptr ? std::filesystem::path() : std::filesystem::path(data) / "pictures" / (name + ".png");
}

// Compares drawn with the checked-in picture; call it last in the test. When
// asked to make the pictures anew it writes reference, by default the drawn
// picture itself, and skips (a test whose reference comes from another
// drawer passes that drawer's picture, and is then compared with it). Skips
// where no data folder is set.
inline void ExpectMatchesPicture(const KBitmap& drawn, const std::string& name, const KBitmap* reference = nullptr) {
    const std::filesystem::path expectedPath = PicturePath(name);
    if (expectedPath.empty()) GTEST_SKIP() << "VEXHOLT_TEST_DATA is not set (ctest sets it)";
    if (std::getenv("VEXHOLT_REGENERATE_PICTURES") != nullptr) {
        std::filesystem::create_directories(expectedPath.parent_path());
        SavePngFile(reference != nullptr ? *reference : drawn, KString::FromUtf8(expectedPath.string()));
        if (reference == nullptr) GTEST_SKIP() << "made " << expectedPath.string();
    }
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << "missing " << expectedPath.string();
    KBitmap expected;
    LoadPngFile(expected, KString::FromUtf8(expectedPath.string()));
    ASSERT_EQ(expected.Width(), drawn.Width()) << name;
    ASSERT_EQ(expected.Height(), drawn.Height()) << name;
    KBitmap diff(KSize{drawn.Width(), drawn.Height()});
    int32_t differing = 0;
    for (int32_t y = 0; y < drawn.Height(); ++y)
        for (int32_t x = 0; x < drawn.Width(); ++x) {
            const KColor a = drawn.PixelAt(x, y), e = expected.PixelAt(x, y);
            if (a != e) ++differing;
            diff.PixelAt(x, y) = a != e ? KColor(0xFFFF0000u) : KColor(0xFF000000u | ((e.argb >> 2) & 0x003F3F3Fu));
        }
    if (differing == 0) return;
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "vexholt-pictures";
    std::filesystem::create_directories(out);
    SavePngFile(drawn, KString::FromUtf8((out / (name + ".png")).string()));
    SavePngFile(diff, KString::FromUtf8((out / (name + ".diff.png")).string()));
    ADD_FAILURE() << differing << " pixels differ from " << expectedPath.string() << "; drawn and diff pictures in "
                  << out.string();
}

}  // namespace vexholt_test
