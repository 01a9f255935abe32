#include "gui/style/images/KDrawModeNames.h"
#include "gui/style/images/KStateImageSet.h"

#include "StyleRecordingDrawer.h"
#include "StyleTestSupport.h"
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace styletest;

namespace {

// A style whose resources hold pictures of the given sizes, named "wxh".
struct ImageStyle {
    KStyle style;
    explicit ImageStyle(double scale = 1.0, bool invert = false) : style(scale) {
        Load(style, {{"30x10", Tga(30, 10, Gradient(30, 10))},
                     {"40x400", SolidTga(40, 400, 0xFF808080u)},
                     {"400x40", SolidTga(400, 40, 0xFF808080u)},
                     {"20x20", SolidTga(20, 20, 0xFF406080u)},
                     {"8x8", SolidTga(8, 8, 0xFF404080u)},
                     {"px", Tga(2, 1, {0xFF000000u, 0xFFFFFFFFu})},
                     {"mid", SolidTga(2, 2, 0xFF404080u)}});
        style.SetInvertColors(invert);
    }
    static std::vector<uint32_t> Gradient(int32_t w, int32_t h) {
        std::vector<uint32_t> p;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) p.push_back(0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
        return p;
    }
};

void ReadImage(KStateImage& image, ImageStyle& s, const std::string& xml, int32_t mode = -1) {
    auto node = Element(xml);
    image.Read(*node, s.style, KStateImage(), mode);
}

uint32_t ReadColour(ImageStyle& s, const std::string& xml) {
    KStateImage image;
    ReadImage(image, s, xml);
    return image.rectangle.color;
}

}  // namespace

TEST(KDrawModeNames, LookUpIgnoresCaseAndWholeNamesOnly) {
    const auto& table = DrawModeKeywords();
    for (const char* text : {"alphablend", "ALPHABLEND", "AlphaBlend"})
        EXPECT_EQ(table.IndexOf(KString::FromLatin1(text)), 1);
    EXPECT_EQ(table.IndexOf(KString("Alpha")), -1);
    EXPECT_EQ(table.IndexOf(KString("DarkenByContrast")), 26);
    EXPECT_EQ(table.IndexOf(KString("None")), 0);
    for (int32_t i = 0; i < kDrawModeCount; ++i)
        EXPECT_EQ(table.IndexOf(KString::FromLatin1(DrawModeName(static_cast<KDrawMode>(i)))), i);
}

TEST(KImageEntryList, AssignCopiesDeeplyWithPowerOfTwoStorage) {
    for (auto [count, capacity] : {std::pair{3, 4}, std::pair{2, 2}, std::pair{0, 0}, std::pair{5, 8}}) {
        KImageEntryList source;
        for (int32_t i = 0; i < count; ++i) {
            auto* entry = new kstyle::KImageEntry;
            entry->bitmap.Resize(KSize{2, 2});
            auto* copy = new KColorizedCopy;
            copy->key = 0xFF00FF00u;
            copy->bitmap.Resize(KSize{2, 2});
            copy->bitmap.Fill(KColor(0xFF112233u));
            entry->copies.Add(copy);
            source.Add(entry);
        }
        KImageEntryList list;
        list.Assign(source);
        EXPECT_EQ(list.Count(), count);
        EXPECT_EQ(list.Capacity(), capacity) << count;
        if (count == 0) continue;
        source[0]->copies[0]->bitmap.Fill(KColor(0xFF000000u));
        EXPECT_EQ(list[0]->copies[0]->bitmap.PixelAt(0, 0).argb, 0xFF112233u);
        EXPECT_EQ(list[0]->copies[0]->key, 0xFF00FF00u);
    }
}

TEST(KImageLayout, CornerRuleAndFillNames) {
    ImageStyle s;
    struct Case {
        const char* attributes;
        int32_t minw;
    };
    // A style file's corner of over a billion pixels: the entry serves no
    // target (the largest width), and twice the corner must not overflow.
    for (const Case& c :
         {Case{"hcorner=\"10\"", 21}, Case{"hcorner=\"10\" minw=\"40\"", 40}, Case{"hcorner=\"10\" minw=\"20\"", 21},
          Case{"minw=\"0\"", 1}, Case{"hcorner=\"1908874353\"", INT32_MAX}, Case{"hcorner=\"1073741823\"", INT32_MAX},
          Case{"hcorner=\"-1908874353\" minw=\"5\"", 5}}) {
        KStateImage image;
        ReadImage(image, s, std::string("<s><image id=\"8x8\" ") + c.attributes + "/></s>");
        EXPECT_EQ(image.entries[0]->layout.minw, c.minw) << c.attributes;
    }
    KStateImage image;
    ReadImage(image, s,
              "<s hfill=\"pattern\"><image id=\"8x8\"/><image id=\"8x8\" hfill=\"odd\"/>"
              "<image id=\"8x8\" hfill=\"\"/></s>");
    EXPECT_EQ(image.layout.hfill, 3);
    EXPECT_EQ(image.entries[1]->layout.hfill, 0);
    EXPECT_EQ(image.entries[2]->layout.hfill, 3);
}

TEST(KImageLayout, OversamplingIsNotInheritedAndZeroCountsAsOne) {
    ImageStyle s;
    KStateImage image;
    ReadImage(image, s, "<s Oversampling=\"2\"><image id=\"20x20\"/><image id=\"20x20\" oversampling=\"0\"/></s>", 0);
    EXPECT_EQ(image.layout.oversampling, 2);
    EXPECT_EQ(image.entries[0]->layout.oversampling, 1);
    EXPECT_EQ(image.entries[0]->bitmap.Width(), 20);
    EXPECT_EQ(image.entries[1]->bitmap.Width(), 20);
}

TEST(KImageEntry, MissingIdThrowsAndAnUnknownNameIsATransparentPixel) {
    ImageStyle s;
    auto node = Element("<s><image/></s>");
    KStateImage image;
    try {
        image.Read(*node, s.style, KStateImage(), -1);
        ADD_FAILURE() << "no exception";
    } catch (const KException& e) { EXPECT_EQ(e.Message().ToUtf8(), "Could not find required attribute (id)."); }
    KStateImage unknown;
    ReadImage(unknown, s, "<s><image id=\"nothing\"/></s>");
    ASSERT_EQ(unknown.entries.Count(), 1);
    EXPECT_EQ(unknown.entries[0]->bitmap.Width(), 1);
    EXPECT_EQ(unknown.entries[0]->bitmap.PixelAt(0, 0).argb, 0u);
}

TEST(KImageTransforms, ContrastBrightnessAndInversion) {
    ImageStyle s;
    KStateImage flat;
    ReadImage(flat, s, "<s><image id=\"px\" changecontrast=\"0\" changebrightness=\"0\"/></s>");
    EXPECT_EQ(flat.entries[0]->bitmap.PixelAt(0, 0).argb, 0xFF7F7F7Fu);
    EXPECT_EQ(flat.entries[0]->bitmap.PixelAt(1, 0).argb, 0xFF7F7F7Fu);
    KStateImage same;
    ReadImage(same, s, "<s><image id=\"px\" changecontrast=\"1\" changebrightness=\"0\"/></s>");
    EXPECT_EQ(same.entries[0]->bitmap.PixelAt(0, 0).argb, 0xFF000000u);
    EXPECT_EQ(same.entries[0]->bitmap.PixelAt(1, 0).argb, 0xFFFFFFFFu);
    ImageStyle inverted(1.0, true);
    KStateImage image;
    ReadImage(image, inverted, "<s><image id=\"px\"/><image id=\"mid\"/></s>");
    EXPECT_EQ(image.entries[0]->bitmap.PixelAt(0, 0).argb, 0xFFFFFFFFu);
    EXPECT_EQ(image.entries[0]->bitmap.PixelAt(1, 0).argb, 0xFF000000u);
    EXPECT_EQ(image.entries[1]->bitmap.PixelAt(0, 0).argb, 0xFF3F3F7Fu);  // (64, 64, 128) -> (63, 63, 127)
    // Extreme factors from a style file are held, not undefined.
    KStateImage wild;
    ReadImage(wild, s, "<s><image id=\"px\" changecontrast=\"1e300\" changesaturation=\"-1e300\"/></s>");
    EXPECT_EQ(wild.entries[0]->bitmap.PixelAt(1, 0).argb, 0xFFFFFFFFu);
}

TEST(KStateRectangle, NamesColoursAndInversion) {
    ImageStyle s;
    struct Case {
        const char* attributes;
        int32_t op, gradientType, cornerType, inversion;
    };
    for (const Case& c : {Case{"op=\"copy\"", 12, 2, 1, 3}, Case{"op=\"Nonsense\"", 1, 2, 1, 3},
                          Case{"cornertype=\"ROUND EXTERIOR\"", 1, 2, 2, 3}, Case{"gradienttype=\"odd\"", 1, 2, 1, 3},
                          Case{"inversion=\"\"", 1, 2, 1, 3}, Case{"inversion=\"By the parent\"", 1, 2, 1, 2}}) {
        KStateImage image;
        ReadImage(image, s, std::string("<s ") + c.attributes + "/>");
        EXPECT_EQ(image.rectangle.op, c.op) << c.attributes;
        EXPECT_EQ(image.rectangle.gradientType, c.gradientType) << c.attributes;
        EXPECT_EQ(image.rectangle.cornerType, c.cornerType) << c.attributes;
        EXPECT_EQ(image.rectangle.inversion, c.inversion) << c.attributes;
    }
    ImageStyle inverted(1.0, true);
    EXPECT_EQ(ReadColour(inverted, "<s color=\"FF0000\"/>"), 0xFF000000u);
    EXPECT_EQ(ReadColour(inverted, "<s color=\"000000\"/>"), 0xFFFFFFFFu);
    // An inherited colour is inverted once.
    auto node = Element("<e color=\"FF0000\"><normal/></e>");
    KStateImageSet set;
    set.Read(*node, inverted.style, -1);
    EXPECT_EQ(set.images[kStateNormal].rectangle.color, 0xFF000000u);
}

TEST(KStateRectangle, GradientColours) {
    struct Case {
        uint32_t fill;
        int32_t gradient;
        uint32_t second;
    };
    for (const Case& c :
         {Case{0xFF402010u, 16, 0xFF502814u}, Case{0xFFC86400u, 40, 0xFFA05000u}, Case{0xFF321900u, 40, 0xFF5A2D00u},
          Case{0x80000000u, 40, 0x80282828u}, Case{0xFF402010u, 0, 0xFF402010u}})
        EXPECT_EQ(GradientColorOf(c.fill, c.gradient), c.second) << std::hex << c.fill;
}

TEST(KStateImage, FinishSizesAndNearestMark) {
    ImageStyle s;
    KStateImage sized;
    ReadImage(sized, s,
              "<s minimalsizebycorners=\"1\" width=\"5\"><image id=\"8x8\" minw=\"30\" minh=\"10\"/>"
              "<image id=\"8x8\" minw=\"60\" minh=\"5\"/></s>");
    EXPECT_EQ(sized.rectangle.width, 60);
    EXPECT_EQ(sized.rectangle.height, 10);
    for (auto [scale, corner, marked] :
         {std::tuple{1.25, "0", true}, std::tuple{1.1, "0", false}, std::tuple{1.25, "2", false}}) {
        ImageStyle scaled(scale);
        KStateImage image;
        ReadImage(image, scaled, std::string("<s><image id=\"8x8\" hcorner=\"") + corner + "\"/></s>");
        EXPECT_EQ((image.entries[0]->bitmap.Flags() & KImageBase::kEnlargeNearest) != 0, marked) << scale;
    }
}

TEST(KStateImageSet, ReadingDefaultsAndConversions) {
    ImageStyle s(2.0);
    auto node = Element(
        "<e borderx=\"4\" deflayoutborderx=\"3\"><normal><image id=\"20x20\" Oversampling=\"2\"/></normal></e>");
    KStateImageSet set;
    set.Read(*node, s.style, 0);
    EXPECT_EQ(set.borderX, 4);  // ToPixelsX(4) / 2
    EXPECT_EQ(set.borderY, 2);  // ToPixelsY(2) / 2
    EXPECT_EQ(set.defLayoutBorderX, 6);
    EXPECT_EQ(set.images[kStateNormal].entries[0]->bitmap.Width(), 20);  // ToPixelsX(20 / 2)
    auto plain = Element("<e borderx=\"4\" width=\"7\"><normal><image id=\"20x20\"/></normal></e>");
    KStateImageSet kept;
    kept.Read(*plain, s.style, -1);
    EXPECT_EQ(kept.borderX, 4);
    EXPECT_EQ(kept.images[kStateNormal].entries[0]->bitmap.Width(), 20);
    EXPECT_EQ(kept.images[kStateNormal].rectangle.width, 20);  // max(ToPixelsX(7), entry width)
    auto empty = Element("<e/>");
    KStateImageSet bare;
    bare.Read(*empty, s.style, 0);
    EXPECT_EQ(bare.images[kStateNormal].present, 1);
    for (int32_t i = 1; i < kStateImageCount; ++i) EXPECT_EQ(bare.images[static_cast<size_t>(i)].present, 0);
}

TEST(KStateImageSet, ChoosingImageAndAlpha) {
    ImageStyle s;
    auto node = Element(
        "<e normalalpha=\"10\" Focusedalpha=\"11\" HLalpha=\"12\" FocusedHLalpha=\"13\" Clickedalpha=\"14\" "
        "ClickedHLalpha=\"15\" Disabledalpha=\"16\"><focusedhl/></e>");
    KStateImageSet set;
    set.Read(*node, s.style, -1);
    struct Case {
        uint8_t state;
        int32_t image;
        uint8_t alpha;
    };
    for (const Case& c : {Case{kPaintEnabled | kPaintClicked | kPaintHighlighted | kPaintFocused, kStateFocusedHl, 15},
                          Case{kPaintEnabled | kPaintHighlighted, kStateNormal, 12}, Case{0, kStateNormal, 16},
                          Case{kPaintEnabled | kPaintFocused, kStateNormal, 11}}) {
        EXPECT_EQ(set.ChooseImage(c.state), c.image) << int(c.state);
        EXPECT_EQ(set.ChooseAlpha(c.state), c.alpha) << int(c.state);
    }
}

TEST(KStateImageSet, RotateForVerticalTurnsClockwise) {
    ImageStyle s;
    auto node = Element(
        "<e borderx=\"5\" bordery=\"1\"><normal minw=\"3\" width=\"9\"><image id=\"30x10\" "
        "hcorner=\"4\"/></normal></e>");
    KStateImageSet set;
    set.Read(*node, s.style, -1);
    const KBitmap& before = set.images[kStateNormal].entries[0]->bitmap;
    const uint32_t topLeft = before.PixelAt(0, 0).argb;
    set.RotateForVertical();
    const kstyle::KImageEntry& entry = *set.images[kStateNormal].entries[0];
    EXPECT_EQ(entry.bitmap.Width(), 10);
    EXPECT_EQ(entry.bitmap.Height(), 30);
    EXPECT_EQ(entry.bitmap.PixelAt(9, 0).argb, topLeft);
    EXPECT_EQ(entry.layout.vcorner, 4);
    EXPECT_EQ(set.borderX, 1);
    EXPECT_EQ(set.borderY, 5);
    EXPECT_EQ(set.images[kStateNormal].layout.minh, 3);
    EXPECT_EQ(set.images[kStateNormal].rectangle.height, 30);
}

TEST(KStyleColorChange, StrengthDefaultsAndFlags) {
    struct Case {
        const char* attributes;
        int32_t colorize;
        uint8_t withSaturation, colorizeWithSaturation;
        int32_t algorithm;
    };
    for (const Case& c : {Case{"", 0, 0, 0, 0}, Case{"changecolortomain1=\"200\"", 200, 0, 0, 0},
                          Case{"changecolortomain4=\"255\"", 0, 0, 0, 0},
                          Case{"changecolortomain0=\"9\" changecolorbycolorize=\"-5\"", 9, 0, 0, 0},
                          Case{"changecolorbycolorize=\"256\"", 256, 0, 0, 0},
                          Case{"colorizewithsaturation=\"1\" colorizewithsaturation2=\"1\"", 0, 1, 0, 0},
                          Case{"colorizationalgorithm=\"LINEAR brightness\"", 0, 0, 0, 1},
                          Case{"colorizationalgorithm=\"\"", 0, 0, 0, 0}}) {
        auto node = Element(std::string("<s ") + c.attributes + "/>");
        KStyleColorChange change;
        change.Read(*node, KString(), KStyleColorChange());
        EXPECT_EQ(change.colorizeStrength, c.colorize) << c.attributes;
        EXPECT_EQ(change.withSaturation, c.withSaturation) << c.attributes;
        EXPECT_EQ(change.colorizeWithSaturation, c.colorizeWithSaturation) << c.attributes;
        EXPECT_EQ(change.algorithm, c.algorithm) << c.attributes;
    }
}
