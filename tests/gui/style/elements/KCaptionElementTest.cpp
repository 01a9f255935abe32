#include "gui/style/elements/KCaptionElement.h"

#include "../StyleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace styletest;

namespace {

std::unique_ptr<KCaptionElement> ReadCaption(KStyle& style, const std::string& xml, int32_t oversampling = 1) {
    auto caption = std::make_unique<KCaptionElement>();
    auto node = Element(xml);
    caption->Read(*node, style, oversampling);
    return caption;
}

}  // namespace

TEST(KCaptionElement, FontNamesIgnoreCaseAndUnknownOnesGiveNormal) {
    KStyle style;
    for (auto [text, font] :
         {std::pair{"LARGE2", 5}, std::pair{"large4", 7}, std::pair{"bolder", 0}, std::pair{"", 0}}) {
        const std::string xml = std::string("<c captionfont=\"") + text + "\"/>";
        EXPECT_EQ(ReadCaption(style, xml)->font, font) << text;
    }
    EXPECT_EQ(ReadCaption(style, "<c/>")->font, 0);
    const auto defaults = ReadCaption(style, "<c/>");
    EXPECT_EQ(defaults->textColorBw, 1);
    EXPECT_EQ(defaults->paintHighCaption, 1);
    EXPECT_EQ(defaults->centerText, 1);
    EXPECT_EQ(defaults->backgroundUnderCaption, 0);
}

TEST(KCaptionElement, SizesFollowTheDisplayScale) {
    KStyle doubled(2.0);
    // Without an image height the caption height stands for it.
    const auto a = ReadCaption(doubled, "<c captionheight=\"20\" topborder=\"3\"/>");
    EXPECT_EQ(a->captionImageHeight, 40);
    EXPECT_EQ(a->captionHeight, 40);
    EXPECT_EQ(a->topBorder, 6);
    // Beyond the picture: the extra height scales on its own.
    const auto b = ReadCaption(doubled, "<c captionheight=\"30\" captionimageheight=\"20\"/>");
    EXPECT_EQ(b->captionImageHeight, 40);
    EXPECT_EQ(b->captionHeight, 60);
    // A side border keeps the picture's own inset in pixels.
    const auto c = ReadCaption(doubled, "<c contentleftborder=\"10\" rectangleborderx=\"4\"><normal/></c>");
    EXPECT_EQ(c->contentLeftBorder, 4 + 12);
    EXPECT_EQ(ReadCaption(doubled, "<c contentleftborder=\"3\" rectangleborderx=\"4\"/>")->contentLeftBorder, 3);
    EXPECT_EQ(ReadCaption(doubled, "<c contentleftborder=\"10\" resizeleftborder=\"0\"/>")->contentLeftBorder, 10);
    // The top border grows only when asked to.
    EXPECT_EQ(ReadCaption(doubled, "<c contenttopborder=\"5\"/>")->contentTopBorder, 5);
    EXPECT_EQ(ReadCaption(doubled, "<c contenttopborder=\"5\" resizetopborder=\"1\"/>")->contentTopBorder, 10);

    // An oversampled body: every size scaled and divided, no resize switch read.
    const auto o = ReadCaption(
        doubled, "<c captionheight=\"40\" contentleftborder=\"10\" resizeleftborder=\"0\" topborder=\"3\"/>", 2);
    EXPECT_EQ(o->captionHeight, 40);
    EXPECT_EQ(o->captionImageHeight, 40);
    EXPECT_EQ(o->contentLeftBorder, 10);
    EXPECT_EQ(o->topBorder, 3);
    KStyle plain;
    EXPECT_EQ(ReadCaption(plain, "<c captionheight=\"40\"/>", 2)->captionHeight, 20);
}
