// The modulator's stored settings: what a fresh modulator writes, the older
// follower switch, limits on read, and exact round trips per mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/xml/KXmlNode.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "support/HostParameterPlugin.h"
#include "support/LinkTestSupport.h"
#include "support/XmlTestSupport.h"

namespace {

KStoreContext LFOStoreWriting() { return KStoreContext{1u}; }
KStoreContext Reading() { return KStoreContext{0u}; }

std::string Written(KLFO& lfo) {
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, LFOStoreWriting());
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
    lfo.StoreSettings(node, LFOStoreWriting());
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
    a.StoreLinks(node, LFOStoreWriting(), &host);
    KLFO b;
    b.AddLink(&host);
    b.AddLink(&host);
    b.StoreLinks(node, Reading(), &host);
    ASSERT_EQ(b.GetLinkCount(), 1);
    EXPECT_EQ(b.LinkAt(0).GetTarget(), &target);
    EXPECT_EQ(b.LinkAt(0).GetRangeMode(), 2);
    KXmlNode again(KString("LFO0"));
    b.StoreLinks(again, LFOStoreWriting(), &host);
    EXPECT_EQ(xmltest::WriteText(again), xmltest::WriteText(node));
}

}  // namespace

namespace {

// Every mode's analysis and detector values away from their defaults: each
// is written under its key, read back exactly, and reset when its mode's
// section is not read.
TEST(KLFOStore, AnalysisAndDetectorKeysRoundTrip) {
    struct Case {
        KLFOMode mode;
        const char* child;  // nullptr: the modulator's own node
        const char* key;
        KParameterDouble* (*parameter)(KLFOParameters&);
        double value;
    };
    const Case cases[] = {
        {KLFOMode::Follower, "Envelope", "Attack",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.follower.attack; }, 0.25},
        {KLFOMode::Follower, "Envelope", "BandPassMin",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.follower.band.min; }, 150.0},
        {KLFOMode::Follower, nullptr, "TransientModulation",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.follower.transientModulation; }, 0.5},
        {KLFOMode::Envelope, "AudioEnvelope", "ThresholdOff",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.envelope.thresholdOff; }, -30.0},
        {KLFOMode::Envelope, "AudioEnvelope", "BandPassQ",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.envelope.band.q; }, 2.0},
        {KLFOMode::Pitch, "Pitch", "MaxFrequencyRec",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.pitch.maxRecognized; }, 3.5},
        {KLFOMode::Pitch, "Pitch", "Stabilization",
         [](KLFOParameters& p) -> KParameterDouble* { return &p.pitch.stabilization; }, 0.2},
    };
    for (const Case& c : cases) {
        KLFO a;
        a.SetHasInputs(true);
        a.DefineParameters();
        a.SetMode(c.mode);
        c.parameter(a.Parameters())->DoubleValue().Set(c.value);
        KXmlNode node(KString("LFO0"));
        a.StoreSettings(node, LFOStoreWriting());
        KXmlNode* holder = c.child != nullptr ? node.FindSubItem(KString::FromLatin1(c.child)) : &node;
        ASSERT_NE(holder, nullptr) << c.key;
        EXPECT_TRUE(holder->HasAttribute(KXmlName(KString::FromLatin1(c.key)))) << c.key;
        const std::string first = xmltest::WriteText(node);

        KLFO b;
        ReadWithInputs(b, first);
        EXPECT_EQ(c.parameter(b.Parameters())->DoubleValue().Get(), c.value) << c.key;
        EXPECT_EQ(Written(b), first) << c.key;

        // A node of another mode leaves the value at its definition default.
        ReadWithInputs(b, "<LFO0 Mode=\"Random\"/>");
        KParameterDouble& p = *c.parameter(b.Parameters());
        EXPECT_EQ(p.DoubleValue().Get(), p.DoubleValue().GetDefault()) << c.key;
    }
}

// The analysis settings kept beside the follower's and envelope's values:
// the meter displays ("Meters2"), the detector's and filter's "Advanced"
// keys with a custom detector shape, and the feedback channel.
TEST(KLFOStore, MetersAdvancedAndFeedbackChannelRoundTrip) {
    struct Case {
        const char* what;
        KLFOMode mode;
        void (*change)(KLFO&);
        const char* path;  // children from the modulator's node
        const char* key;   // nullptr: the child itself
    };
    const Case cases[] = {
        {"follower meters", KLFOMode::Follower,
         [](KLFO& l) { l.FollowerMeters().Graph().Settings().secondsPerPixel = 0.02; }, "Envelope/Meters2",
         "SecondsPerPixel"},
        {"envelope meters", KLFOMode::Envelope, [](KLFO& l) { l.EnvelopeMeters().Graph().Settings().enabled = false; },
         "AudioEnvelope/Meters2", "Enabled"},
        {"detector mode", KLFOMode::Follower,
         [](KLFO& l) { l.GetAnalyzer()->DetectorSettings().releaseMode = KDetectorStepMode::Slow; },
         "Envelope/Advanced", "ReleaseMode"},
        {"custom shape", KLFOMode::Follower,
         [](KLFO& l) {
             l.GetAnalyzer()->DetectorSettings().attackMode = KDetectorStepMode::Custom;
             l.GetAnalyzer()->Detector().AttackShape().SetLine(0.5, 2.0);
         },
         "Envelope/Advanced/CustomAttackShape", nullptr},
        {"filter switch", KLFOMode::Envelope, [](KLFO& l) { l.GetAnalyzer()->Filter().kWeighting = true; },
         "Envelope/Advanced", "DynamicsPsychoAcousticPrefilteringITU1770"},
        {"feedback channel", KLFOMode::Follower, [](KLFO& l) { l.SetFeedbackChannel(5); }, "Envelope",
         "FeedbackChannel"},
    };
    for (const Case& c : cases) {
        KLFO a;
        a.SetHasInputs(true);
        a.SetFeedbackChannelsEnabled(true);
        a.DefineParameters();
        a.SetMode(c.mode);
        ASSERT_NE(a.GetAnalyzer(), nullptr) << c.what;
        c.change(a);
        KXmlNode node(KString("LFO0"));
        a.StoreSettings(node, LFOStoreWriting());
        KXmlNode* at = &node;
        std::string path = c.path;
        for (size_t from = 0; at != nullptr && from <= path.size();) {
            const size_t to = std::min(path.find('/', from), path.size());
            at = at->FindSubItem(KString::FromLatin1(path.substr(from, to - from).c_str()));
            from = to + 1;
        }
        ASSERT_NE(at, nullptr) << c.what;
        if (c.key != nullptr) { EXPECT_TRUE(at->HasAttribute(KXmlName(KString::FromLatin1(c.key)))) << c.what; }
        const std::string first = xmltest::WriteText(node);

        KLFO b;
        b.SetFeedbackChannelsEnabled(true);
        ReadWithInputs(b, first);
        EXPECT_EQ(Written(b), first) << c.what;
    }
}

TEST(KLFOStore, AnalysisSettingsWithoutTheirElementsAreReset) {
    KLFO lfo;
    lfo.SetHasInputs(true);
    lfo.SetFeedbackChannelsEnabled(true);
    lfo.SetMode(KLFOMode::Follower);
    lfo.GetAnalyzer()->Filter().kWeighting = true;
    lfo.GetAnalyzer()->DetectorSettings().releaseMode = KDetectorStepMode::Slow;
    lfo.SetFeedbackChannel(4);
    ReadWithInputs(lfo, "<LFO0 Mode=\"Envelope\"><Envelope/></LFO0>");
    EXPECT_FALSE(lfo.GetAnalyzer()->Filter().kWeighting);
    EXPECT_EQ(lfo.GetAnalyzer()->DetectorSettings().releaseMode, KDetectorStepMode::Fast);
    EXPECT_EQ(lfo.GetFeedbackChannel(), 0);

    // Pitch mode drops the feedback channel; without the plug-in's option it
    // is neither written nor read.
    lfo.SetFeedbackChannel(4);
    ReadWithInputs(lfo, "<LFO0 Mode=\"Pitch\"><Envelope FeedbackChannel=\"4\"/></LFO0>");
    EXPECT_EQ(lfo.GetFeedbackChannel(), 4);  // read back from its key
    ReadWithInputs(lfo, "<LFO0 Mode=\"Pitch\"/>");
    EXPECT_EQ(lfo.GetFeedbackChannel(), 0);
    KLFO plain;
    plain.SetHasInputs(true);
    plain.SetMode(KLFOMode::Follower);
    plain.SetFeedbackChannel(4);
    KXmlNode node(KString("LFO0"));
    plain.StoreSettings(node, LFOStoreWriting());
    EXPECT_FALSE(node.FindSubItem(KString("Envelope"))->HasAttribute(KXmlName("FeedbackChannel")));
}

TEST(KLFOStore, PitchNamesAndIntegers) {
    KLFO lfo;
    ReadWithInputs(lfo,
                   "<LFO0 Mode=\"Pitch\"><Pitch PitchDetectionMode=\"loudest FREQUENCY\" ShiftOctaves=\"-3\" "
                   "AutoTuneEnable=\"1\"/></LFO0>");
    EXPECT_EQ(lfo.Parameters().pitch.detectionMode.Value().Get(), 2);
    EXPECT_EQ(lfo.Parameters().pitch.shift.octaves.Value().Get(), -3);
    // The store's own defaults differ from the definitions'.
    EXPECT_EQ(lfo.Parameters().pitch.speed.DoubleValue().Get(), 1.0);
    EXPECT_EQ(lfo.Parameters().pitch.threshold.DoubleValue().Get(), 0.0);
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, LFOStoreWriting());
    KXmlNode* pitch = node.FindSubItem(KString("Pitch"));
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(xmltest::AttributeText(*pitch, "PitchDetectionMode"), "Loudest frequency");
    EXPECT_EQ(xmltest::AttributeText(*pitch, "AutoTuneEnable"), "1");
}

}  // namespace
