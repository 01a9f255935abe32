// A modulator's meter displays: the follower's display gets its feeds when
// an editor attaches it, the blocks feed them and the processing update
// refreshes them, and "Meters2" holds the display's settings with its
// members' "LevelM", "LevelT" and "OutputT"; a state read while no editor
// shows the display is kept unparsed and written back as it was read.
#include "modulation/modulators/lfo/KLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "support/XmlTestSupport.h"

namespace {

struct Log {
    std::vector<std::string> made;
    std::vector<int32_t> levelPieces, bandPieces;
    int updates = 0, advances = 0;
};

// A source both halves see: the feed (KMeterLevelSource) and the display (KValueSource).
struct Source final : KMeterLevelSource, KValueSource {
    Source(Log& l, bool band) : log(l), band(band) {}
    void FeedChannel(int32_t, const float*, int32_t n) override {
        (band ? log.bandPieces : log.levelPieces).push_back(n);
    }
    void FeedChannels(const float* const*, int32_t, int32_t) override {}
    int32_t GetChannelCount() const override { return 1; }
    void SetChannels(int32_t, double) override {}
    void Reset() override {}
    Log& log;
    bool band;
};

// A display with one stored number "X" (written when not 0).
struct Display final : KMeterDisplay, KDisplaySource {
    Display(Log& l, const KString& name) : KDisplaySource(name), log(l) {}
    bool ShouldFeed(bool strict) const override {
        const KTimeGraph* g = GetOwner();
        return g != nullptr && (strict ? g->ShouldFeedDisplayStrict(this) : g->ShouldFeedDisplay(this));
    }
    bool IsShown() const override { return true; }
    bool IsEnabled() const override { return true; }
    void Update() override { ++log.updates; }
    void AdvanceGraph() override { ++log.advances; }
    void Store(KXmlNode& node, const KStoreContext& context) override {
        const KXmlName key(KString("X"));
        if (context.IsStoring()) {
            if (x == 0) return;
            KVariant v;
            v.SetInteger(x);
            node.SetAttribute(key, v);
        } else {
            x = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : 0;
        }
    }
    void RestoreDefaults() override { x = 0; }
    void SetEnabled(bool) override {}
    void SetScale(int32_t, int32_t) override {}
    void SetScaleMode(int32_t) override {}
    void SetTitle(const KString&) override {}
    void SetSubtitle(const KString&) override {}
    void SetFloatPair(float, float, bool) override {}
    void SetFeeding(int32_t) override {}
    void AddContextMenuItems(KPopupMenu&) override {}
    int32_t OnContextMenuCommand(int32_t) override { return 0; }
    Log& log;
    int32_t x = 0;
};

struct Factory final : KMeterFactory {
    explicit Factory(Log& l) : log(l) {}
    std::unique_ptr<KMeterLevelSource> CreateLevelSource() override { return std::make_unique<Source>(log, false); }
    std::unique_ptr<KMeterLevelSource> CreateHeldLevelSource(KLevelSourceScale scale) override {
        log.made.push_back(scale == KLevelSourceScale::Decibels ? "decibel source" : "linear source");
        return std::make_unique<Source>(log, false);
    }
    std::unique_ptr<KMeterLevelSource> CreateBandSource() override {
        log.made.push_back("band source");
        return std::make_unique<Source>(log, true);
    }
    std::unique_ptr<KMeterDisplay> CreateDisplay(const KString& name, KMeterLevelSource&) override {
        log.made.push_back("display " + name.ToUtf8());
        return std::make_unique<Display>(log, name);
    }
    std::unique_ptr<KMeterDisplay> CreateChannelMeterDisplay(const KString& name, KMeterLevelSource&) override {
        log.made.push_back("meter " + name.ToUtf8());
        return std::make_unique<Display>(log, name);
    }
    std::unique_ptr<KMeterDisplay> CreateBandDisplay(const KString& name, KMeterLevelSource&) override {
        log.made.push_back("band " + name.ToUtf8());
        return std::make_unique<Display>(log, name);
    }
    Log& log;
};

// Registers a feed's objects with the display, as the editor's container does.
struct Container final : KMeterContainer {
    explicit Container(KTimeGraph& g) : graph(g) {}
    void Register(std::unique_ptr<KMeterLevelSource> source, std::unique_ptr<KMeterDisplay> first,
                  std::unique_ptr<KMeterDisplay> second) override {
        graph.AddSource(std::unique_ptr<KValueSource>(static_cast<Source*>(source.release())));
        auto own = [](std::unique_ptr<KMeterDisplay> d) {
            return std::unique_ptr<KDisplaySource>(static_cast<Display*>(d.release()));
        };
        // A feed with one display hands it over first.
        if (second == nullptr) {
            graph.AddValueDisplay(own(std::move(first)));
            return;
        }
        graph.AddMeterDisplay(own(std::move(first)));
        graph.AddValueDisplay(own(std::move(second)));
    }
    KTimeGraph& graph;
};

KStoreContext Writing() { return KStoreContext{1u}; }
KStoreContext Reading() { return KStoreContext{0u}; }

std::string MetersOf(KLFO& lfo) {
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, Writing());
    KXmlNode* meters = node.FindSubItem(KString("Envelope"));
    if (meters != nullptr) meters = meters->FindSubItem(KString("Meters2"));
    if (meters == nullptr) return "none";
    KXmlNode copy(KString("Meters2"));
    copy.Assign(*meters);
    std::string text = xmltest::WriteText(copy, true);
    text.erase(0, text.find("<Meters2"));
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

void ReadMeters(KLFO& lfo, const std::string& meters) {
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, Writing());
    KXmlNode* envelope = node.FindSubItem(KString("Envelope"));
    ASSERT_NE(envelope, nullptr);
    if (KXmlNode* old = envelope->FindSubItem(KString("Meters2"))) old->Delete();
    KXmlNode parsed;
    xmltest::ParseText(parsed, meters);
    envelope->GetOrAddSubItem(KString("Meters2"))->Assign(parsed);
    lfo.StoreSettings(node, Reading());
}

void Follower(KLFO& lfo) {
    lfo.SetHasInputs(true);
    lfo.DefineParameters();
    lfo.SetMode(KLFOMode::Follower);
    lfo.Setup(48000.0, true);
}

TEST(KLFOMeterDisplay, AnEditorGivesTheFollowerItsFeedsAndTheBlocksFeedThem) {
    const std::string stored = "<Meters2 SecondsPerPixel=\"0.02\" Unknown=\"7\"><LevelT X=\"3\"/></Meters2>";
    KLFO lfo;
    Follower(lfo);
    ReadMeters(lfo, stored);
    KTimeGraph& graph = lfo.FollowerMeters().Graph();
    // No editor: kept as it was read, settings unparsed.
    EXPECT_EQ(graph.Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
    EXPECT_EQ(MetersOf(lfo), stored);

    Log log;
    Factory factory(log);
    Container follower(graph), envelope(lfo.EnvelopeMeters().Graph());
    lfo.AttachMeterDisplays(factory, follower, envelope);
    EXPECT_TRUE(graph.IsActive());
    EXPECT_EQ(graph.GetShownChannels(), 1);
    EXPECT_EQ(graph.Settings().secondsPerPixel, 0.02);
    ASSERT_EQ(graph.GetMeterDisplayCount(), 1);
    ASSERT_EQ(graph.GetValueDisplayCount(), 2);
    EXPECT_EQ(graph.GetValueDisplay(0)->GetName().ToUtf8(), "Level");
    EXPECT_EQ(graph.GetValueDisplay(1)->GetName().ToUtf8(), "Output");
    EXPECT_EQ(static_cast<Display*>(graph.GetValueDisplay(0))->x, 3);
    EXPECT_EQ(log.made[0], "decibel source");
    EXPECT_EQ(lfo.EnvelopeMeters().Graph().GetValueDisplayCount(), 2);
    EXPECT_EQ(log.made[5], "linear source");

    // A block feeds the follower's level and output in pieces of 64.
    std::vector<float> tone(150);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.5 * std::sin(0.1 * double(i)));
    const float* channels[] = {tone.data()};
    lfo.Process(channels, 150, 1, KTransportInfo{});
    EXPECT_EQ(log.levelPieces, (std::vector<int32_t>{64, 64, 22}));
    EXPECT_EQ(log.bandPieces, (std::vector<int32_t>{64, 64, 22}));
    // The processing update refreshes both displays' members (no main
    // control: both views).
    lfo.ProcessUpdate();
    EXPECT_EQ(log.updates, 2);       // the meter display of each
    EXPECT_EQ(log.advances, 2 + 2);  // both value displays of both displays
    static_cast<Display*>(graph.GetMeterDisplay(0))->x = 5;
    EXPECT_EQ(MetersOf(lfo), "<Meters2 SecondsPerPixel=\"0.02\"><LevelM X=\"5\"/><LevelT X=\"3\"/></Meters2>");

    // The editor goes: the state stays, nothing is fed.
    lfo.DetachMeterDisplays();
    EXPECT_FALSE(graph.IsActive());
    EXPECT_EQ(graph.GetSourceCount(), 0);
    EXPECT_EQ(MetersOf(lfo), "<Meters2 SecondsPerPixel=\"0.02\"><LevelM X=\"5\"/><LevelT X=\"3\"/></Meters2>");
    lfo.Process(channels, 150, 1, KTransportInfo{});
    EXPECT_EQ(log.levelPieces.size(), 3u);
}

}  // namespace
