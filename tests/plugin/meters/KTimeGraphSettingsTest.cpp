// A meter display's history settings: what a default writes (nothing), the
// 1e-10 rule, the feature-dependent keys, guides from a child element, and
// stored numbers that are not sane.
#include "plugin/meters/KTimeGraphSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "support/XmlTestSupport.h"

namespace {

std::string Written(KTimeGraphSettings& s) {
    KXmlNode node(KString("Meters2"));
    s.Store(node, KStoreContext{1u});
    return xmltest::WriteText(node);
}

KTimeGraphSettings Read(const std::string& xml, bool features = false) {
    KXmlNode node;
    xmltest::ParseText(node, xml);
    KTimeGraphSettings s;
    s.detectionFeature = s.tempoFeature = features;
    s.Store(node, KStoreContext{0u});
    return s;
}

TEST(KTimeGraphSettings, DefaultsWriteNothingAndChangesRoundTrip) {
    KTimeGraphSettings fresh;
    KXmlNode empty(KString("Meters2"));
    fresh.Store(empty, KStoreContext{1u});
    EXPECT_EQ(empty.Attributes().Count(), 0);
    EXPECT_EQ(empty.GetChildCount(), 0);

    KTimeGraphSettings plain;
    fresh.secondsPerPixel = 0.0050000000001;  // within 1e-10 of the default
    EXPECT_EQ(Written(fresh), Written(plain));

    KTimeGraphSettings s;
    s.secondsPerPixel = 0.02;
    s.enabled = false;
    s.timeGraphStatic = false;
    s.processHiddenGraphs = true;
    s.guides = {0.5, 1.0, 0.25, 2.0};
    const std::string first = Written(s);
    KTimeGraphSettings back = Read(first);
    EXPECT_EQ(back.secondsPerPixel, 0.02);
    EXPECT_FALSE(back.enabled);
    EXPECT_FALSE(back.timeGraphStatic);
    EXPECT_TRUE(back.processHiddenGraphs);
    EXPECT_EQ(back.guides[2], 0.25);
    EXPECT_EQ(Written(back), first);
}

TEST(KTimeGraphSettings, ReadingTable) {
    struct Case {
        const char* xml;
        bool features;
        double secondsPerPixel;
        bool detect;
        int32_t tempo;
        double guide2;
    };
    const Case cases[] = {
        {"<Meters2/>", false, 0.005, false, 0, 1.0},
        // Without the features the automatic scale and the tempo are not read.
        {"<Meters2 DetectSecondsPerPixel=\"1\" TempoSyncValue=\"3\"/>", false, 0.005, false, 0, 1.0},
        {"<Meters2 DetectSecondsPerPixel=\"1\" TempoSyncValue=\"3\"/>", true, 0.005, true, 3, 1.0},
        // A child element beats the attribute of the same name.
        {"<Meters2 Guide2=\"0.75\"><Guide2 value=\"0.25\"/></Meters2>", false, 0.005, false, 0, 0.25},
        {"<Meters2 Guide2=\"0.75\"/>", false, 0.005, false, 0, 0.75},
        // Outside input: no time per pixel of 0, below 0 or not a number.
        {"<Meters2 SecondsPerPixel=\"0\" Guide2=\"nan\"/>", false, 0.005, false, 0, 1.0},
        {"<Meters2 SecondsPerPixel=\"-1\"/>", false, 0.005, false, 0, 1.0},
        {"<Meters2 SecondsPerPixel=\"inf\"/>", false, 0.005, false, 0, 1.0},
    };
    for (const Case& c : cases) {
        const KTimeGraphSettings s = Read(c.xml, c.features);
        EXPECT_EQ(s.secondsPerPixel, c.secondsPerPixel) << c.xml;
        EXPECT_EQ(s.detectSecondsPerPixel, c.detect) << c.xml;
        EXPECT_EQ(s.tempoSyncValue, c.tempo) << c.xml;
        EXPECT_EQ(s.guides[2], c.guide2) << c.xml;
    }
}

// "Mode" is the byte itself, written as an 8-bit integer; states saved
// with it as a 32-bit integer read the same.
TEST(KTimeGraphSettings, ModeIsAByteAndReadsInEitherWidth) {
    KTimeGraphSettings s;
    s.storesMode = true;
    s.mode = 1;
    KXmlNode node(KString("KDynamicsMeters2"));
    s.Store(node, KStoreContext{1u});
    ASSERT_TRUE(node.HasAttribute(KXmlName("Mode")));
    EXPECT_EQ(node.GetAttribute().GetType(), KVariant::TypeInt8);
    EXPECT_EQ(node.GetAttribute().GetInteger(), 1);

    struct Case {
        int32_t stored;
        bool wide;
        uint8_t mode;
    };
    for (const Case& c : {Case{1, true, 1}, Case{1, false, 1}, Case{0, true, 0}, Case{2, false, 2},
                          Case{-56, false, 200}, Case{70000, true, 1}}) {
        KXmlNode saved(KString("KDynamicsMeters2"));
        KVariant v;
        if (c.wide)
            v.SetInteger(c.stored);
        else
            v.SetInt8(static_cast<int8_t>(c.stored));
        saved.SetAttribute(KXmlName("Mode"), v);
        KTimeGraphSettings r;
        r.storesMode = true;
        r.mode = 9;
        r.Store(saved, KStoreContext{0u});
        EXPECT_EQ(r.mode, c.mode) << c.stored << (c.wide ? " as int32" : " as int8");
    }
    KXmlNode none(KString("KDynamicsMeters2"));
    s.Store(none, KStoreContext{0u});
    EXPECT_EQ(s.mode, 0);
}

TEST(KTimeGraphSettings, AGuideElementWithoutItsValueIsInvalid) {
    EXPECT_THROW(Read("<Meters2><Guide1/></Meters2>"), KException);
}

}  // namespace
