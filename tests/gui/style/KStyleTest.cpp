#include "gui/style/KStyle.h"

#include "StyleTestSupport.h"
#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "core/text/strings/KStringArray.h"
#include "gui/controls/KControl.h"
#include "gui/style/KColorSchemeManager.h"
#include "gui/style/KStyleSettingsText.h"
#include "io/module/KGlobals.h"
#include "io/streams/KMemoryStream.h"
#include "support/DataHome.h"
#include "support/StreamTestSupport.h"
#include "support/TempFolder.h"

#include "support/FontTestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

using namespace styletest;

using testsupport::ExceptionMessage;

TEST(KStyleInterface, RootAnswersAreNeutral) {
    KStyleInterface root;
    EXPECT_EQ(ExceptionMessage([&] { root.Clone(); }), "Service \"Clone style\" is not implemented.");
    EXPECT_EQ(root.GetMinimalSize(nullptr).width, 0);
    EXPECT_EQ(root.GetTextShadowAlpha(nullptr), 255);
    EXPECT_EQ(root.GetScale(), 1.0);
    EXPECT_EQ(root.ToPixelsX(37), 37);
    EXPECT_EQ(root.ToPixelsY(-5), -5);
    EXPECT_EQ(root.GetWindowStyle(nullptr), &root);
}

TEST(KStyleInterface, TheDrawerSeamIsTheStyleItself) {
    KStyle style(2.0);
    KDrawerStyle& seam = style;
    EXPECT_EQ(seam.UnitsToPixelsX(10), 20);
    EXPECT_EQ(seam.GetIcon(3), style.GetIcon(3));
}

TEST(KStyleInterface, UnitsScaleUnlessTheScaleIsWithinOnePercentOf1) {
    struct Case {
        double scale;
        int32_t units, pixels;
    };
    for (const Case& c :
         {Case{1.005, 200, 200}, Case{0.995, 200, 200}, Case{1.5, 10, 15}, Case{1.25, 10, 12}, Case{1.01, 200, 202}}) {
        KStyle style(c.scale);
        EXPECT_EQ(style.ToPixelsX(c.units), c.pixels) << c.scale;
        EXPECT_EQ(style.ToPixelsY(c.units), c.pixels) << c.scale;
    }
}

TEST(KStyle, ResourcesAreRequiredAndABrokenStreamLeavesNone) {
    KStyle style;
    EXPECT_EQ(ExceptionMessage([&] { style.GetResourceLibrary(); }), "Style resources have not been loaded.");
    Load(style, {{"a", SolidTga(2, 2, 0xFF000000u)}});
    ASSERT_TRUE(style.HasResourceLibrary());
    const uint8_t broken[] = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 3, 0, 0, 0};
    KMemoryStream stream;
    stream.Attach(broken, sizeof broken);
    EXPECT_NE(ExceptionMessage([&] { style.LoadResources(stream); }), "(no exception)");
    EXPECT_FALSE(style.HasResourceLibrary());
    EXPECT_EQ(ExceptionMessage([&] {
                  KXmlNode n;
                  style.StoreSettings(n);
              }),
              "Style resources have not been loaded.");
}

TEST(KStyle, FontUpperCaseFollowsTheSettingAndTheControl) {
    KStyle style;
    KControl control;
    style.SetEnableUpperCase(true);
    EXPECT_EQ(style.GetFont(0, nullptr, 0)->uppercase, 1);
    EXPECT_EQ(style.GetFont(0, &control, 0)->uppercase, 0);
    control.SetUpperCase(true);
    EXPECT_EQ(style.GetFont(0, &control, 0)->uppercase, 1);
    style.SetEnableUpperCase(false);
    EXPECT_EQ(style.GetFont(0, &control, 0)->uppercase, 0);
    EXPECT_EQ(style.GetFont(0, nullptr, 0)->uppercase, 0);
}

TEST(KStyle, CursorsFourteenAndFifteenShareOnePictureWithHotSpotOneOne) {
    KStyle style;
    KStyleCursor* pin = style.GetCursor(14, nullptr, 0);
    KStyleCursor* refused = style.GetCursor(15, nullptr, 0);
    ASSERT_TRUE(pin && refused && pin->image && refused->image);
    EXPECT_NE(pin, refused);
    EXPECT_EQ(pin->width, 64);
    EXPECT_EQ(std::memcmp(pin->image->Pixels(), refused->image->Pixels(), 64 * 64 * 4), 0);
    EXPECT_EQ(pin->hotX, 1);
    EXPECT_EQ(refused->hotY, 1);
    EXPECT_EQ(pin->alphaThreshold, 50);
    const int32_t slot = pin->slots.Find(kCursorIndexTag);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(pin->slots[slot].value, 14u);
    EXPECT_EQ(style.GetCursor(9, nullptr, 0)->hotX, 35);
}

TEST(KStyle, IconsDecodeOnceAtTheIconSize) {
    KStyle style;
    style.SetIconSize(KSize{20, 20});
    KAlphaMask* icon = style.GetIcon(7);
    EXPECT_EQ(icon->Width(), 20);
    EXPECT_EQ(style.GetIcon(7), icon);
    EXPECT_EQ(style.GetIconDecodeCount(), 1);
    style.SetIconSize(KSize{13, 13});
    EXPECT_EQ(style.GetIcon(7)->Width(), 13);
    EXPECT_EQ(style.GetIconDecodeCount(), 2);
}

// The settings menu and the value displays tell a choice that is on from one
// that is off by the check box icons alone, so those must differ plainly, and
// no icon may be blank or a copy of another, at either stored size.
TEST(KStyle, IconsAreDistinctAndCheckMarksDifferAtAGlance) {
    constexpr int32_t kBullet1 = 89, kBullet2 = 90, kCheckOff = 92, kCheckOn = 93, kCheckGrayed = 94;
    for (int32_t size : {13, 26}) {
        KStyle style;
        style.SetIconSize(KSize{size, size});
        std::vector<std::vector<uint8_t>> icons;
        for (int32_t i = 0; i < kStyleIconCount; ++i) {
            const KAlphaMask* icon = style.GetIcon(i);
            ASSERT_EQ(icon->Width(), size);
            icons.emplace_back(icon->Coverage(), icon->Coverage() + size * size);
            EXPECT_GT(*std::max_element(icons.back().begin(), icons.back().end()), 200) << i << " at " << size;
            for (int32_t j = 0; j < i; ++j) EXPECT_NE(icons[j], icons.back()) << j << " and " << i << " at " << size;
        }
        // Ink inside the box, away from its frame.
        const auto inside = [&](int32_t icon) {
            int32_t sum = 0;
            for (int32_t y = size * 3 / 13; y < size * 10 / 13; ++y)
                for (int32_t x = size * 3 / 13; x < size * 10 / 13; ++x) sum += icons[icon][y * size + x];
            return sum;
        };
        const int32_t area = (size * 10 / 13 - size * 3 / 13) * (size * 10 / 13 - size * 3 / 13) * 255;
        EXPECT_EQ(inside(kCheckOff), 0) << size;
        EXPECT_GT(inside(kCheckOn), area / 2) << size;
        EXPECT_GT(inside(kCheckGrayed), area / 4) << size;
        const auto centre = [&](int32_t icon) { return icons[icon][size / 2 * size + size / 2]; };
        EXPECT_EQ(centre(kBullet1), 255) << size;
        EXPECT_EQ(centre(kBullet2), 0) << size;
    }
}

// Each cursor shows something where it acts, but the hidden one.
TEST(KStyle, CursorsHaveInkAtTheirHotSpotsAndTheHiddenOneHasNone) {
    KStyle style;
    for (int32_t i = 0; i < kStyleCursorCount; ++i) {
        const KStyleCursor* cursor = style.GetCursor(i, nullptr, 0);
        ASSERT_TRUE(cursor && cursor->image) << i;
        uint8_t nearHotSpot = 0, anywhere = 0;
        for (int32_t y = 0; y < cursor->height; ++y)
            for (int32_t x = 0; x < cursor->width; ++x) {
                const uint8_t alpha = static_cast<uint8_t>(cursor->pixels[y * cursor->width + x] >> 24);
                anywhere = std::max(anywhere, alpha);
                if (std::abs(x - cursor->hotX) <= 2 && std::abs(y - cursor->hotY) <= 2)
                    nearHotSpot = std::max(nearHotSpot, alpha);
            }
        if (i == 13) {
            EXPECT_EQ(anywhere, 0);
        } else {
            EXPECT_GE(nearHotSpot, cursor->alphaThreshold) << i;
        }
    }
}

TEST(KStyle, ListStylesGivesSortedNamesOfStyleFiles) {
    TempFolder folder;
    for (const char* name : {"B.kstyle", "a.kstyle", "c.txt"}) std::ofstream(folder.Path(name)) << "x";
    KStyle style;
    style.SetStylesFolder(KString::FromUtf8(folder.Path()));
    KStringArray list;
    style.ListStyles(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].ToUtf8(), "a");
    EXPECT_EQ(list[1].ToUtf8(), "B");
}

TEST(KStyle, TheBuiltInLibraryLoadsIntoACompleteBaseStyle) {
    FontTestHome fonts;
    KGlobals::Get().Start();
    KStyle style;
    style.LoadDefinition(nullptr);
    ASSERT_TRUE(style.HasResourceLibrary());
    EXPECT_TRUE(style.GetResourceLibrary().HasResource(KString("style")));
    EXPECT_EQ(style.GetScale(), 1.0);
    EXPECT_EQ(style.GetIconSize().width, 13);
    for (int32_t i = 0; i < kStyleIconCount; ++i) {
        KAlphaMask* icon = style.GetIcon(i);
        ASSERT_EQ(icon->Width(), 13) << i;
        ASSERT_EQ(icon->Height(), 13) << i;
    }
    for (int32_t i = 0; i < kStyleCursorCount; ++i) ASSERT_TRUE(style.GetCursor(i, nullptr, 0)->image) << i;
    for (int32_t i = 0; i < kStyleFontCount; ++i) EXPECT_NE(style.GetFont(i, nullptr, 0), nullptr);
    for (int32_t i = 0; i < kStyleBitmapCount; ++i) EXPECT_NE(style.GetBitmap(i), nullptr);
    for (int32_t i = 0; i < kStyleFontCount; ++i) EXPECT_TRUE(style.GetFont(i, nullptr, 0)->HasFace()) << i;
    EXPECT_EQ(style.GetChosenMainColor(0).argb, 0xFF1E2227u);  // the built-in style's ground
    KXmlNode settings;
    style.StoreSettings(settings);
    EXPECT_EQ(Text(settings, "Resize"), "1");
}

// ---- settings

TEST(KStyleSettings, StoreSettingsOfANewStyle) {
    KStyle style;
    Load(style, {});
    KXmlNode node;
    Set(node, "Other", "kept");
    style.StoreSettings(node);
    for (const char* key : {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"})
        EXPECT_EQ(Text(node, key), "00000000") << key;
    EXPECT_EQ(Text(node, "InvertColors"), "0");
    EXPECT_EQ(Text(node, "EnableUpperCase"), "0");
    ASSERT_TRUE(node.HasAttribute(KXmlName("Resize")));
    EXPECT_EQ(node.GetAttribute().GetDouble(), 1.0);
    EXPECT_EQ(Text(node, "ColorScheme"), "<none>");
    EXPECT_EQ(Text(node, "Other"), "kept");
}

TEST(KStyleSettings, ApplyingAnEmptyNodeWritesTheDefaultsToTheDocument) {
    KStyle style;
    Load(style, {});
    KXmlNode& document = style.GetResourceLibrary();
    Set(document, "MainColor2", "11223344");
    KXmlNode empty;
    style.ApplySettings(empty);
    EXPECT_EQ(style.GetColorScheme(), 0);
    EXPECT_EQ(Text(document, "Resize"), "1");
    EXPECT_EQ(Text(document, "InvertColors"), "0");
    EXPECT_EQ(Text(document, "EnableUpperCase"), "0");
    EXPECT_EQ(Text(document, "MainColor2"), "11223344");
}

TEST(KStyleSettings, ColorSchemeTextsParseAsLeadingDecimals) {
    struct Case {
        const char* text;
        int32_t index;
    };
    for (const Case& c : {Case{"-3", -3}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0}, Case{"-", 0},
                          Case{"99999999999999", 0x7FFFFFFF}}) {
        EXPECT_EQ(ParseSchemeIndex(KString::FromUtf8(c.text)), c.index) << c.text;
        KStyle style;
        Load(style, {});
        KXmlNode node;
        Set(node, "ColorScheme", c.text);
        style.ApplySettings(node);
        EXPECT_EQ(style.GetColorScheme(), c.index) << c.text;
    }
}

TEST(KStyleSettings, HasSameSettingsComparesSizeFlagsAndGivenColours) {
    KStyle style;
    style.SetChosenMainColor(1, KColor(0xFF102030u));
    KXmlNode node;
    KVariant v;
    v.SetDouble(1.0 + 1e-11);
    node.SetAttribute(KXmlName("Resize"), v);
    EXPECT_TRUE(style.HasSameSettings(node));
    v.SetDouble(1.0 + 1e-9);
    node.SetAttribute(KXmlName("Resize"), v);
    EXPECT_FALSE(style.HasSameSettings(node));
    node.RemoveAttribute(KXmlName("Resize"));
    Set(node, "MainColor1", "102030FF");
    EXPECT_TRUE(style.HasSameSettings(node));
    Set(node, "MainColor1", "102031");
    EXPECT_FALSE(style.HasSameSettings(node));
    node.RemoveAttribute(KXmlName("MainColor1"));
    Set(node, "InvertColors", "1");
    EXPECT_FALSE(style.HasSameSettings(node));
}

TEST(KStyleSettings, SchemeListsAreNamedAfterTheReducedStyleName) {
    KColorSchemeManager manager;
    EXPECT_EQ(manager.GetTypeName().ToUtf8(), "StyleSettings");
    KString name = KString::FromUtf8("My Style-2!");
    manager.SetStyleName(name);
    EXPECT_EQ(name.ToUtf8(), "MyStyle2");
    EXPECT_EQ(manager.GetTypeName().ToUtf8(), "StyleSettings_MyStyle2");
    // A style name from a settings file never reaches the file system as a path.
    KString hostile = KString::FromUtf8("../../etc/passwd\\x:");
    manager.SetStyleName(hostile);
    EXPECT_EQ(manager.GetTypeName().ToUtf8(), "StyleSettings_etcpasswdx");
}

TEST(KStyleSettings, AnUnloadableSchemeRemovesTheColourKeys) {
    KStyle style;
    Load(style, {});
    KXmlNode node;
    Set(node, "Style", "NoSuchStyleHere-59");
    Set(node, "SetDefaultColors", "1");
    Set(node, "ColorScheme", "2");
    Set(node, "MainColor0", "FF0000FF");
    Set(node, "InvertColors", "1");
    Set(node, "EnableUpperCase", "1");
    style.ApplyDefaultColorScheme(node);
    EXPECT_EQ(Text(node, "MainColor0"), "<none>");
    EXPECT_EQ(Text(node, "InvertColors"), "<none>");
    EXPECT_EQ(Text(node, "EnableUpperCase"), "1");
}

TEST(KStyleSettings, ASchemeWithoutUpperCaseTurnsItOn) {
    KStyle style;
    KColorSchemeTarget target;
    target.style = &style;
    KXmlNode preset;
    Set(preset, "MainColor2", "10203040");
    target.LoadPreset(preset);
    EXPECT_TRUE(style.GetEnableUpperCase());
    EXPECT_EQ(style.GetChosenMainColor(2).argb, 0x40102030u);
    EXPECT_EQ(style.GetChosenMainColor(4).argb, 0x007F7F7Fu);
}

TEST(KStyleSettings, DefaultColorsComeFromTheChosenScheme) {
    DataHome home;
    KStyle source;
    KColorSchemeManager schemes;
    schemes.Target().style = &source;
    KString name = KString::FromUtf8("Tessaly");
    schemes.SetStyleName(name);
    const auto addScheme = [&](uint32_t colour, bool invert) {
        source.SetChosenMainColor(0, KColor(colour));
        source.SetInvertColors(invert);
        ASSERT_TRUE(schemes.CreatePreset(KString::FromUtf8("scheme")));
    };
    addScheme(0xFF112233u, false);
    addScheme(0xFF445566u, false);
    const auto applied = [&] {
        KStyle style;
        Load(style, {});
        auto node = std::make_unique<KXmlNode>();
        Set(*node, "SetDefaultColors", "1");
        Set(*node, "ColorScheme", "2");
        Set(*node, "MainColor0", "000000FF");
        Set(*node, "InvertColors", "0");
        style.ApplyDefaultColorScheme(*node);
        return node;
    };
    auto tooFew = applied();
    EXPECT_EQ(Text(*tooFew, "MainColor0"), "<none>");
    EXPECT_EQ(Text(*tooFew, "InvertColors"), "<none>");
    addScheme(0xFF778899u, true);
    auto third = applied();
    EXPECT_EQ(ColorFromHex(KString::FromUtf8(Text(*third, "MainColor0"))), 0xFF778899u);
    EXPECT_EQ(Text(*third, "InvertColors"), "1");
}
