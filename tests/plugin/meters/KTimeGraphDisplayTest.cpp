// The meter display as the processing side and its members see it: which
// blocks get fed, what a refresh runs, how channels and rate reach the
// members, and how its state passes through while no editor uses it.
#include "plugin/meters/KTimeGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "support/XmlTestSupport.h"

namespace timegraphdisplay {

struct Calls {
    int channels = -1;
    double rate = -1.0;
    int resets = 0, updates = 0, advances = 0, restores = 0;
};

struct FakeSource final : KValueSource {
    explicit FakeSource(Calls& c) : calls(c) {}
    void SetChannels(int32_t count, double rate) override {
        calls.channels = count;
        calls.rate = rate;
    }
    void Reset() override { ++calls.resets; }
    Calls& calls;
};

// A display with one stored number "X" (written when not 0).
struct FakeDisplay final : KDisplaySource {
    FakeDisplay(const char* name, Calls& c) : KDisplaySource(KString::FromLatin1(name)), calls(c) {}
    bool IsShown() const override { return shown; }
    bool IsEnabled() const override { return enabled; }
    void SetChannelCount(int32_t count, double rate) override {
        calls.channels = count;
        calls.rate = rate;
    }
    void Reset() override { ++calls.resets; }
    void Update() override { ++calls.updates; }
    void AdvanceGraph() override { ++calls.advances; }
    void RestoreDefaults() override {
        ++calls.restores;
        x = 0;
    }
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
    Calls& calls;
    bool shown = true, enabled = true;
    int32_t x = 0;
};

struct View final : KMeterDisplayView {
    bool IsOnScreen() const override { return onScreen; }
    void Repaint() override { ++repaints; }
    bool onScreen = true;
    int repaints = 0;
};

struct Display {
    Display() {
        auto m = std::make_unique<FakeDisplay>("Output", meterCalls);
        auto v = std::make_unique<FakeDisplay>("Output", valueCalls);
        meter = m.get();
        value = v.get();
        graph.AddSource(std::make_unique<FakeSource>(sourceCalls));
        graph.AddMeterDisplay(std::move(m));
        graph.AddValueDisplay(std::move(v));
        graph.SetViewControls(&view, nullptr);
    }
    std::string Write() {
        KXmlNode node(KString("KDynamicsMeters2"));
        graph.Store(node, KStoreContext{1u});
        // The element alone, on one line.
        std::string text = xmltest::WriteText(node, true);
        text.erase(0, text.find("<KD"));
        std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
        return text;
    }
    void Read(const std::string& xml) {
        KXmlNode node;
        xmltest::ParseText(node, xml);
        graph.Store(node, KStoreContext{0u});
    }
    Calls sourceCalls, meterCalls, valueCalls;
    FakeDisplay* meter = nullptr;
    FakeDisplay* value = nullptr;
    View view, main;
    KTimeGraph graph;
};

TEST(KTimeGraphDisplay, FeedTests) {
    struct Case {
        const char* what;
        bool active, paused, enabled, withMain, onScreen, extraView;
        uint8_t mode;
        bool hiddenGraphs, meterShown, valueShown, valueEnabled;
        bool strict, plain;
    };
    const Case cases[] = {
        {"inactive", false, false, true, false, true, false, 0, false, true, true, true, false, false},
        {"no editor feeds both", true, false, true, false, true, false, 0, false, true, true, true, true, true},
        {"meter view", true, false, true, true, true, false, 0, false, true, true, true, true, false},
        {"meter view, hidden meter", true, false, true, true, true, false, 0, false, false, true, true, false, false},
        {"meter view keeps graphs", true, false, true, true, true, false, 0, true, true, true, true, true, true},
        {"graph view", true, false, true, true, true, false, 1, false, true, true, true, false, true},
        {"graph view, disabled graph", true, false, true, true, true, false, 1, false, true, true, false, false, false},
        {"graph view, hidden graph", true, false, true, true, true, false, 1, false, true, false, true, false, false},
        {"off screen", true, false, true, true, false, false, 0, true, true, true, true, false, false},
        {"off screen, extra view", true, false, true, true, false, true, 0, false, true, true, true, true, false},
        {"switched off", true, false, false, false, true, false, 0, true, true, true, true, false, false},
        {"paused beats hidden graphs", true, true, true, false, true, false, 0, true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        Display d;
        d.graph.SetChannelCount(2, 48000.0);
        d.graph.SetActive(c.active);
        d.graph.SetPaused(c.paused);
        d.graph.Settings().enabled = c.enabled;
        d.main.onScreen = c.onScreen;
        if (c.withMain) d.graph.SetMainControl(&d.main);
        d.graph.SetExtraView(c.extraView);
        d.graph.SetMode(c.mode);
        d.graph.Settings().processHiddenGraphs = c.hiddenGraphs;
        d.meter->shown = c.meterShown;
        d.value->shown = c.valueShown;
        d.value->enabled = c.valueEnabled;
        d.graph.UpdateDisplays();  // visibility follows the main control
        EXPECT_EQ(d.graph.ShouldFeedDisplayStrict(d.meter), c.strict) << c.what;
        EXPECT_EQ(d.graph.ShouldFeedDisplay(d.value), c.plain) << c.what;
    }
}

TEST(KTimeGraphDisplay, RefreshRunsWhatTheViewShows) {
    struct Case {
        const char* what;
        bool active, withMain;
        uint8_t mode;
        int updates, advances;
    };
    for (const Case& c : {Case{"inactive", false, false, 0, 0, 0}, Case{"no editor", true, false, 0, 1, 1},
                          Case{"meter view", true, true, 0, 1, 0}, Case{"graph view", true, true, 1, 0, 1}}) {
        Display d;
        d.graph.SetChannelCount(2, 48000.0);
        d.graph.SetActive(c.active);
        if (c.withMain) d.graph.SetMainControl(&d.main);
        d.graph.SetMode(c.mode);
        const int repaints = d.view.repaints;
        d.graph.UpdateDisplays();
        EXPECT_EQ(d.meterCalls.updates, c.updates) << c.what;
        EXPECT_EQ(d.valueCalls.advances, c.advances) << c.what;
        EXPECT_EQ(d.view.repaints - repaints, c.active ? 1 : 0) << c.what;
    }
    // No rate yet: not even the visibility is looked at.
    Display d;
    d.graph.SetActive(true);
    d.graph.SetMainControl(&d.main);
    d.main.onScreen = false;
    d.graph.UpdateDisplays();
    EXPECT_TRUE(d.graph.IsVisible());
}

TEST(KTimeGraphDisplay, ChannelsAndRateReachTheMembers) {
    Display d;
    d.graph.SetFirstChannel(6);
    d.graph.SetChannelCount(12, 48000.0);
    EXPECT_EQ(d.graph.GetShownChannels(), 8);
    EXPECT_EQ(d.graph.GetFirstChannel(), 4);
    EXPECT_EQ(d.graph.GetSamplesPerPixel(), 240);
    for (const Calls* c : {&d.sourceCalls, &d.meterCalls, &d.valueCalls}) {
        EXPECT_EQ(c->channels, 8);
        EXPECT_EQ(c->rate, 48000.0);
    }
    d.graph.SetChannelCount(2, 44100.0);
    EXPECT_EQ(d.graph.GetFirstChannel(), 0);
    EXPECT_EQ(d.sourceCalls.channels, 2);

    // Below a rate of 1 the members keep what they had; the views repaint.
    const int repaints = d.view.repaints;
    d.graph.SetSampleRate(0.5);
    EXPECT_EQ(d.graph.GetSampleRate(), 0.5);
    EXPECT_EQ(d.graph.GetSamplesPerPixel(), 1);
    EXPECT_EQ(d.meterCalls.rate, 44100.0);
    EXPECT_EQ(d.view.repaints, repaints + 1);

    // A display registered later is told the channels at once.
    Calls late;
    d.graph.AddMeterDisplay(std::make_unique<FakeDisplay>("Late", late));
    EXPECT_EQ(late.channels, 2);

    d.graph.Reset();
    EXPECT_EQ(d.sourceCalls.resets, 1);
    EXPECT_EQ(d.meterCalls.resets, 1);
    EXPECT_EQ(d.valueCalls.resets, 0);
}

TEST(KTimeGraphDisplay, AStateReadWithoutEditorIsWrittenBackUnchanged) {
    const std::string state =
        "<KDynamicsMeters2 SecondsPerPixel=\"0.02\" Mode=\"1\" Unknown=\"7\" Guide1=\"0.5\">"
        "<OutputM X=\"3\"/><OutputT X=\"4\"/><OtherT Y=\"1\"/></KDynamicsMeters2>";
    Display d;
    EXPECT_EQ(d.Write(), "<KDynamicsMeters2/>");
    d.Read(state);
    EXPECT_TRUE(d.graph.HasPendingSettings());
    // Unparsed while nobody shows the display: neither the settings nor the
    // members take it yet.
    EXPECT_EQ(d.graph.Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
    EXPECT_EQ(d.graph.Settings().guides[1], 1.0);
    EXPECT_EQ(d.meter->x, 0);
    EXPECT_EQ(d.Write(), state);
    EXPECT_EQ(d.Write(), state);

    // An editor arrives: the members get their elements.
    d.graph.SetChannelCount(2, 48000.0);
    d.graph.SetActive(true);
    EXPECT_FALSE(d.graph.HasPendingSettings());
    EXPECT_EQ(d.graph.Settings().secondsPerPixel, 0.02);
    EXPECT_EQ(d.graph.GetSamplesPerPixel(), 960);
    EXPECT_EQ(d.graph.GetMode(), 0);  // no main control: Mode is not read
    EXPECT_EQ(d.meter->x, 3);
    EXPECT_EQ(d.value->x, 4);
    EXPECT_EQ(d.Write(),
              "<KDynamicsMeters2 SecondsPerPixel=\"0.02\" Guide1=\"0.5\"><OutputM X=\"3\"/><OutputT X=\"4\"/>"
              "</KDynamicsMeters2>");
}

// Settings the display cannot read (a guide element without its value)
// never leave it with an error, neither when an editor arrives nor when they
// are read while one shows the display: it stands at its defaults, members
// included, and a save gives the element back until the display is changed.
TEST(KTimeGraphDisplay, SettingsItCannotReadGiveTheDefaultsAndAreGivenBackUnchanged) {
    const std::string broken =
        "<KDynamicsMeters2 SecondsPerPixel=\"0.02\" Guide2=\"0.5\"><Guide1/><OutputT X=\"4\"/></KDynamicsMeters2>";
    for (const bool readWhileActive : {false, true}) {
        SCOPED_TRACE(readWhileActive ? "read while active" : "read before the editor");
        Display d;
        d.graph.SetChannelCount(2, 48000.0);
        d.value->x = 7;
        if (readWhileActive) d.graph.SetActive(true);
        d.Read(broken);
        if (!readWhileActive) { EXPECT_NO_THROW(d.graph.SetActive(true)); }
        EXPECT_TRUE(d.graph.IsActive());
        EXPECT_FALSE(d.graph.HasPendingSettings());
        EXPECT_EQ(d.graph.Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
        EXPECT_EQ(d.graph.Settings().guides[2], 1.0);
        EXPECT_EQ(d.graph.GetSamplesPerPixel(), 240);
        EXPECT_EQ(d.value->x, 0);
        EXPECT_EQ(d.Write(), broken);
        // Changed by its user, the display saves what it shows.
        d.meter->x = 3;
        EXPECT_EQ(d.Write(), "<KDynamicsMeters2><OutputM X=\"3\"/></KDynamicsMeters2>");
        d.meter->x = 0;
        EXPECT_EQ(d.Write(), broken);
        // Through a close (which drops the members) and the next editor it
        // stays as stored.
        d.graph.Deactivate();
        EXPECT_EQ(d.Write(), broken);
        d.graph.SetActive(true);
        EXPECT_EQ(d.graph.Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
        EXPECT_EQ(d.Write(), broken);
        // A readable state read afterwards is the display's.
        d.Read("<KDynamicsMeters2 Guide2=\"0.5\"/>");
        EXPECT_EQ(d.graph.Settings().guides[2], 0.5);
        EXPECT_EQ(d.Write(), "<KDynamicsMeters2 Guide2=\"0.5\"/>");
    }
}

TEST(KTimeGraphDisplay, MembersElementsWhileActive) {
    Display d;
    d.graph.SetActive(true);
    // All defaults: no attribute and no empty member element.
    EXPECT_EQ(d.Write(), "<KDynamicsMeters2/>");
    d.meter->x = 5;
    d.value->x = 6;
    d.Read("<KDynamicsMeters2/>");
    // A missing value display element restores its defaults; a missing meter
    // display element leaves it as it is.
    EXPECT_EQ(d.valueCalls.restores, 1);
    EXPECT_EQ(d.value->x, 0);
    EXPECT_EQ(d.meter->x, 5);

    // Mode is stored only by a display with a main control.
    d.graph.SetMode(1);
    EXPECT_EQ(d.Write(), "<KDynamicsMeters2><OutputM X=\"5\"/></KDynamicsMeters2>");
    d.graph.SetMainControl(&d.main);
    EXPECT_EQ(d.Write(), "<KDynamicsMeters2 Mode=\"1\"><OutputM X=\"5\"/></KDynamicsMeters2>");
    d.Read("<KDynamicsMeters2/>");
    EXPECT_EQ(d.graph.GetMode(), 0);

    // An owner's own mode byte is the one stored.
    uint8_t ownMode = 1;
    d.graph.SetModeByte(&ownMode);
    EXPECT_EQ(d.Write(), "<KDynamicsMeters2 Mode=\"1\"><OutputM X=\"5\"/></KDynamicsMeters2>");
    d.Read("<KDynamicsMeters2 Mode=\"0\"/>");
    EXPECT_EQ(ownMode, 0);
}

TEST(KTimeGraphDisplay, StoredTimeIsKeptWithinItsLimits) {
    struct Case {
        const char* xml;
        double secondsPerPixel;
    };
    for (const Case& c : {Case{"<M SecondsPerPixel=\"1e9\"/>", KTimeGraphSettings::kMaxSecondsPerPixel},
                          Case{"<M SecondsPerPixel=\"1e-300\"/>", KTimeGraphSettings::kMinSecondsPerPixel},
                          Case{"<M SecondsPerPixel=\"0.00001\"/>", 0.00001}}) {
        Display d;
        d.graph.SetActive(true);
        d.Read(c.xml);
        EXPECT_EQ(d.graph.Settings().secondsPerPixel, c.secondsPerPixel) << c.xml;
    }
}

// An editor's arrival applies the settings read while nobody showed the
// display: the blocks, which read them without a lock, must never see the
// graph active with the defaults still in place.
TEST(KTimeGraphDisplay, BlocksSeeTheStoredSettingsFromTheFirstActiveBlock) {
    for (const bool storedOn : {false, true}) {
        Display d;
        d.graph.SetChannelCount(2, 48000.0);
        d.Read(storedOn ? "<KDynamicsMeters2 Guide1=\"0.5\"/>" : "<KDynamicsMeters2 Enabled=\"0\"/>");
        d.graph.UpdateDisplays();
        std::atomic<bool> stop{false};
        std::atomic<int> activeBlocks{0}, fed{0};
        std::thread blocks([&] {
            while (!stop.load()) {
                if (!d.graph.IsActive()) continue;
                ++activeBlocks;
                if (d.graph.ShouldFeedDisplayStrict(d.meter)) ++fed;
            }
        });
        d.graph.SetActive(true);
        while (activeBlocks.load() < 1000) std::this_thread::yield();
        stop = true;
        blocks.join();
        EXPECT_EQ(fed.load() == activeBlocks.load(), storedOn) << fed.load() << " of " << activeBlocks.load();
        EXPECT_EQ(fed.load() == 0, !storedOn) << fed.load() << " of " << activeBlocks.load();
    }
}

}  // namespace timegraphdisplay
