#include "gui/style/elements/KFrameElement.h"

#include "../StyleRecordingDrawer.h"
#include "../StyleTestSupport.h"
#include "gui/style/elements/KCaptionButtonBar.h"

#include <gtest/gtest.h>

#include <string>

using namespace styletest;

namespace {

struct FrameRig {
    KStyle style;
    KFrameElement frame;
    FrameRig(const std::string& captionAttributes) {
        Load(style, {{"body", SolidTga(10, 10, 0xFF303030u)}, {"cap", SolidTga(10, 10, 0xFF6060A0u)}});
        auto node = Element("<panel><image><normal><image id=\"body\"/></normal></image><normalcaption " +
                            captionAttributes + "><normal><image id=\"cap\"/></normal></normalcaption></panel>");
        frame.Read(*node, style);
    }
    // Where a picture went: the bounding box of its blits, and the clip of the first.
    KRect Drawn(const StyleRecordingDrawer& drawer, const KStateImageSet& set, KRect* clip = nullptr) const {
        const KBitmap* bitmap = &set.images[kStateNormal].entries[0]->bitmap;
        KRect box;
        bool first = true;
        for (const StyleBlit& blit : drawer.blits) {
            if (blit.bitmap != bitmap) continue;
            if (first && clip) *clip = blit.clip;
            box = first ? blit.dest : box.United(blit.dest);
            first = false;
        }
        return box;
    }
};

}  // namespace

TEST(KFrameElement, CaptionStripAboveOrOverTheBody) {
    const KRect whole{0, 0, 199, 99};
    KControl panel(nullptr, KString("p"));
    panel.SetSize(200, 100);
    KStateAlphaFactors factors;

    FrameRig under("captionimageheight=\"24\" backgroundundercaption=\"1\"");
    panel.SetCaptionType(kCaptionNormal);
    StyleRecordingDrawer a;
    under.frame.Paint(&panel, a, under.style, factors, whole, kPaintEnabled);
    EXPECT_EQ(under.Drawn(a, under.frame.normalCaption.images), (KRect{0, 0, 199, 23}));
    EXPECT_EQ(under.Drawn(a, under.frame.body), (KRect{0, 24, 199, 99}));
    panel.SetCollapsed(true);
    StyleRecordingDrawer collapsed;
    under.frame.Paint(&panel, collapsed, under.style, factors, whole, kPaintEnabled);
    EXPECT_TRUE(under.Drawn(collapsed, under.frame.body).IsEmpty());
    panel.SetCollapsed(false);

    FrameRig over("captionimageheight=\"24\" backgroundundercaption=\"0\" painthighcaption=\"1\"");
    StyleRecordingDrawer b;
    over.frame.Paint(&panel, b, over.style, factors, whole, kPaintEnabled);
    EXPECT_EQ(over.Drawn(b, over.frame.body), whole);
    KRect clip;
    EXPECT_EQ(over.Drawn(b, over.frame.normalCaption.images, &clip), (KRect{0, 0, 199, 256}));
    EXPECT_EQ(clip, (KRect{0, 0, 199, 23}));
    EXPECT_EQ(b.GetClipRect(), (KRect{0, 0, 399, 399}));

    panel.SetCaptionType(kCaptionNone);
    StyleRecordingDrawer plain;
    over.frame.Paint(&panel, plain, over.style, factors, whole, kPaintEnabled);
    EXPECT_EQ(over.Drawn(plain, over.frame.body), whole);
    EXPECT_TRUE(over.Drawn(plain, over.frame.normalCaption.images).IsEmpty());
}

TEST(KFrameElement, ClearEmptiesTheBodyAndCaptionPictures) {
    FrameRig rig("captionimageheight=\"24\"");
    rig.frame.Clear();
    EXPECT_EQ(rig.frame.body.images[kStateNormal].entries.Count(), 0);
    EXPECT_EQ(rig.frame.normalCaption.images.images[kStateNormal].entries.Count(), 0);
    EXPECT_EQ(rig.frame.normalCaption.captionImageHeight, 24);
    EXPECT_EQ(rig.frame.CaptionOf(kCaptionNone), nullptr);
    EXPECT_EQ(rig.frame.CaptionOf(kCaptionLarge), &rig.frame.largeCaption);
}
