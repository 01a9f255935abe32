// The modulator's stored settings: what a fresh modulator writes, the older
// follower switch, limits on read, and exact round trips per mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/xml/KXmlNode.h"
#include "modulation/modulators/KLFO.h"
#include "support/HostParameterPlugin.h"
#include "support/LinkTestSupport.h"
#include "support/XmlTestSupport.h"

namespace {

KStoreContext Writing() { return KStoreContext{1u}; }
KStoreContext Reading() { return KStoreContext{0u}; }

std::string Written(KLFO& lfo) {
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, Writing());
    return xmltest::WriteText(node);
}

// A modulator of a plug-in with inputs reads the tree of xml.
void ReadWithInputs(KLFO& lfo, const std::string& xml) {
    KXmlNode node;
    xmltest::ParseText(node, xml);
    lfo.SetHasInputs(true);
    lfo.StoreSettings(node, Reading());
}

TEST(KLFOStore, AFreshModulatorWritesModeFrequencyAndItsChildren) {
    KLFO lfo;
    lfo.SetHasInputs(true);
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, Writing());
    EXPECT_TRUE(node.HasAttribute(KXmlName("Mode")));
    EXPECT_EQ(xmltest::AttributeText(node, "Mode"), "Normal");
    EXPECT_TRUE(node.HasAttribute(KXmlName("Frequency")));  // 1 Hz against the store's 0.1
    EXPECT_EQ(node.Attributes().Count(), 2);
    for (const char* child : {"Envelope", "Signal", "Sync"})
        EXPECT_TRUE(node.HasSubItem(KString::FromLatin1(child))) << child;
}

TEST(KLFOStore, ReadingLimitsNumbersAndNames) {
    struct Case {
        const char* xml;
        KLFOMode mode;
        double levelMin;
        double frequency;
    };
    const Case cases[] = {
        {"<LFO0 Mode=\"Envelope\"><Envelope LevelMin=\"-200\"/></LFO0>", KLFOMode::Follower, -120.0, 0.1},
        {"<LFO0><Envelope Enabled=\"1\"/></LFO0>", KLFOMode::Follower, -50.0, 0.1},  // the older switch
        {"<LFO0 Mode=\"Envelope\"><Envelope Enabled=\"0\"/></LFO0>", KLFOMode::Shape, -50.0, 0.1},
        {"<LFO0 Mode=\"pitch\" Frequency=\"500\"/>", KLFOMode::Pitch, -50.0, 500.0},  // kept as stored
        {"<LFO0 Mode=\"Sideways\" Frequency=\"nan\"/>", KLFOMode::Shape, -50.0, 0.1},
    };
    for (const Case& c : cases) {
        KLFO lfo;
        ReadWithInputs(lfo, c.xml);
        EXPECT_EQ(lfo.GetMode(), c.mode) << c.xml;
        EXPECT_EQ(lfo.GetLevelMin(), c.levelMin) << c.xml;
        EXPECT_EQ(lfo.GetFrequency(), c.frequency) << c.xml;
    }
}

TEST(KLFOStore, FFTSizeIsLimitedOnRead) {
    struct Case {
        const char* xml;
        int32_t exponent;
    };
    const Case cases[] = {
        {"<LFO0 Mode=\"Pitch\"><Pitch FFTSize=\"40\"/></LFO0>", 14},
        {"<LFO0 Mode=\"Pitch\"><Pitch FFTSize=\"-3\"/></LFO0>", 8},
        {"<LFO0 Mode=\"Pitch\"><Pitch FFTSize=\"10\"/></LFO0>", 10},
        {"<LFO0 Mode=\"Pitch\"/>", 12},
    };
    for (const Case& c : cases) {
        KLFO lfo;
        ReadWithInputs(lfo, c.xml);
        EXPECT_EQ(lfo.GetFFTSizeExponent(), c.exponent) << c.xml;
    }
}

TEST(KLFOStore, StoreLoadStoreIsIdenticalInEveryMode) {
    for (KLFOMode mode :
         {KLFOMode::Shape, KLFOMode::Follower, KLFOMode::Envelope, KLFOMode::Randomizer, KLFOMode::Pitch}) {
        KLFO a;
        a.SetHasInputs(true);
        a.SetMode(mode);
        a.SetFrequency(0.37);
        a.SetFollowerMode(KFollowerMode::Direct);
        a.SetLevelRange(-72.5, -3.0);
        a.FollowerProjection().lfoModulation = 0.25;
        a.EnvelopeProjection().project = false;
        a.RandomProjection().intervalSize = 1.5;
        a.SetRandomMode(KRandomMode::Steps);
        a.SetRandomSpeed(-2.5);
        a.SetSmoothness(0.3);
        a.SetTrueRandom(true);
        const std::string first = Written(a);
        KLFO b;
        ReadWithInputs(b, first);
        EXPECT_EQ(Written(b), first) << static_cast<int>(mode);
        EXPECT_EQ(b.GetMode(), mode);
    }
}

TEST(KLFOStore, LinksRoundTripAndResolveTheirTargets) {
    testsupport::HostParameterPlugin plugin;
    auto& target = plugin.AddValue("Cutoff");
    FakeLinkHost host;
    host.parameters.push_back(&target);
    KLFO a;
    ParameterLink& link = a.AddLink(&host);
    link.SetParameterName(KString("Cutoff"));
    link.SetRangeMode(2);
    link.SetRange(0.4);
    KXmlNode node(KString("LFO0"));
    a.StoreLinks(node, Writing(), &host);
    KLFO b;
    b.AddLink(&host);
    b.AddLink(&host);
    b.StoreLinks(node, Reading(), &host);
    ASSERT_EQ(b.GetLinkCount(), 1);
    EXPECT_EQ(b.Link(0).GetTarget(), &target);
    EXPECT_EQ(b.Link(0).GetRangeMode(), 2);
    KXmlNode again(KString("LFO0"));
    b.StoreLinks(again, Writing(), &host);
    EXPECT_EQ(xmltest::WriteText(again), xmltest::WriteText(node));
}

}  // namespace
