// The (re)trigger decision, the single-shot end and the settings store.
#include "io/xml/KXmlNode.h"
#include "plugin/midi/KMIDIProcessor.h"
#include "plugin/midi/KMIDIRetrigger.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Counting : KMIDIRetrigger {
    void Retrigger() override { ++triggers; }
    int32_t triggers = 0;
};

// Feeds notes through a processor so the bookkeeping fills the counts.
struct Rig {
    Rig() { source.AddChild(trigger); }
    void Send(uint8_t status, uint8_t note, uint8_t velocity) {
        const uint8_t m[4] = {status, note, velocity, 0};
        source.ProcessMIDIEvent(0, m);
    }
    KMIDIProcessor source;
    Counting trigger;
};

TEST(MIDIRetrigger, Decisions) {
    struct Case {
        const char* what;
        void (*setup)(KRetriggerSettings&);
        std::vector<std::array<uint8_t, 3>> events;
        int32_t triggers;
    };
    const Case cases[] = {
        {"defaults", [](KRetriggerSettings&) {}, {{0x90, 60, 100}}, 0},
        {"enabled", [](KRetriggerSettings& s) { s.enabled = true; }, {{0x90, 60, 100}, {0x80, 60, 0}}, 1},
        {"only first",
         [](KRetriggerSettings& s) { s.enabled = s.noteOnOnlyFirst = true; },
         {{0x90, 60, 100}, {0x90, 62, 100}, {0x91, 64, 100}, {0x80, 60, 0}, {0x80, 62, 0}, {0x90, 65, 100}},
         3},
        {"only last",
         [](KRetriggerSettings& s) {
             s.enabled = s.noteOff = s.noteOffOnlyLast = true;
             s.noteOn = false;
         },
         {{0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0}, {0x80, 62, 0}},
         1},
        {"channel 1",
         [](KRetriggerSettings& s) {
             s.enabled = true;
             s.channel = 1;
         },
         {{0x90, 60, 100}, {0x91, 60, 100}},
         1},
        {"note 60 only",
         [](KRetriggerSettings& s) {
             s.enabled = true;
             s.minNote = s.maxNote = 60;
         },
         {{0x90, 59, 100}, {0x90, 60, 100}, {0x90, 61, 100}},
         1},
        {"velocity edges",
         [](KRetriggerSettings& s) {
             s.enabled = true;
             s.minVelocity = 64 / 127.0;
             s.maxVelocity = 100 / 127.0;
         },
         {{0x90, 60, 63}, {0x90, 61, 64}, {0x90, 62, 100}, {0x90, 63, 101}},
         2},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.setup(rig.trigger.Settings());
        for (const auto& e : c.events) rig.Send(e[0], e[1], e[2]);
        EXPECT_EQ(rig.trigger.triggers, c.triggers) << c.what;
    }
}

TEST(MIDIRetrigger, SingleShotEndAndName) {
    Counting t;
    EXPECT_EQ(t.GetSingleShotEnd(), 1.0);
    t.Settings().singleShotReset = false;
    EXPECT_EQ(t.GetSingleShotEnd(), 0.9998779296875);
    EXPECT_TRUE(t.GetName() == KString("MIDI reset - (Re)Trigger"));
}

TEST(MIDIRetrigger, StoresOnlyChangedSettings) {
    Counting t;
    KXmlNode node;
    KStoreContext writing{1};
    t.Store(node, writing);
    EXPECT_EQ(node.Attributes().Count(), 0);
    t.Settings().noteOn = false;
    t.Settings().phase = 0.25;
    t.Settings().maxNote = 100;
    t.Store(node, writing);
    EXPECT_EQ(node.Attributes().Count(), 3);
    Counting back;
    back.Settings().enabled = true;  // a missing attribute reads as the default
    KStoreContext reading{0};
    back.Store(node, reading);
    EXPECT_FALSE(back.Settings().noteOn);
    EXPECT_EQ(back.Settings().phase, 0.25);
    EXPECT_EQ(back.Settings().maxNote, 100);
    EXPECT_FALSE(back.Settings().enabled);
    KXmlNode empty;
    back.Store(empty, reading);
    EXPECT_TRUE(back.Settings().noteOn);
}

}  // namespace
