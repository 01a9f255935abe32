// The envelope modulator's note handling: the channel and note-range filter,
// the actions on note-on and note-off, the "Trigger" button, the audio
// trigger source that leaves notes alone, and the stored forms of these.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "support/XmlTestSupport.h"

namespace {

constexpr double kLFOEnvelopeNotesRate = 48000.0;

struct Note {
    int32_t channel;
    int32_t key;
    bool on;
    int32_t held;
};

// A bare envelope modulator: attack 10 ms, decay 10 ms to 0.5, release 50 ms.
struct LFOEnvelopeNotesEnvelope {
    explicit LFOEnvelopeNotesEnvelope(bool hasInputs = false) {
        lfo.SetOn(true);
        lfo.SetMode(KLFOMode::Envelope);
        lfo.Setup(kLFOEnvelopeNotesRate, hasInputs);
        lfo.Envelope().Update();
    }
    // The envelope value after 100 ms.
    double After(const std::vector<Note>& notes) {
        for (const Note& n : notes) lfo.ProcessNote(0, n.channel, n.key, n.on, n.held);
        for (int i = 0; i < 150; ++i) lfo.Process(nullptr, 32, 0, KTransportInfo{});
        return lfo.GetEnvelopeValue();
    }
    KLFO lfo;
};

TEST(KLFOEnvelopeNotes, FilterAndActions) {
    using A = KEnvelopeAction;
    struct Case {
        const char* what;
        A on;
        A off;
        int32_t channel;
        std::vector<Note> notes;
        double level;
    };
    const Case cases[] = {
        {"a note starts", A::StartSingle, A::StopSingle, 0, {{0, 60, true, 1}}, 0.5},
        {"another channel", A::StartSingle, A::StopSingle, 2, {{0, 60, true, 1}}, 0.0},
        {"its channel", A::StartSingle, A::StopSingle, 2, {{1, 60, true, 1}}, 0.5},
        {"outside the range", A::StartSingle, A::StopSingle, 0, {{0, 70, true, 1}}, 0.0},
        {"legato alone", A::StartLegato, A::StopSingle, 0, {{0, 60, true, 1}}, 0.0},
        {"legato over a held note", A::StartLegato, A::StopSingle, 0, {{0, 60, true, 2}}, 0.5},
        {"ignored", A::Ignore, A::StopSingle, 0, {{0, 60, true, 1}}, 0.0},
        {"single stop with a note held",
         A::StartSingle,
         A::StopSingle,
         0,
         {{0, 60, true, 1}, {0, 62, true, 2}, {0, 62, false, 1}},
         0.5},
        {"plain stop with a note held",
         A::StartSingle,
         A::Stop,
         0,
         {{0, 60, true, 1}, {0, 62, true, 2}, {0, 62, false, 1}},
         0.0},
        {"off starts", A::Ignore, A::Start, 0, {{0, 60, false, 0}}, 0.5},
    };
    for (const Case& c : cases) {
        LFOEnvelopeNotesEnvelope e;
        e.lfo.SetActions(c.on, c.off);
        e.lfo.SetMIDIChannel(c.channel);
        e.lfo.SetNoteRange(40, 64);
        EXPECT_NEAR(e.After(c.notes), c.level, 1e-9) << c.what;
    }
}

TEST(KLFOEnvelopeNotes, TheTriggerButtonRunsTheActions) {
    LFOEnvelopeNotesEnvelope e;
    e.lfo.SetTriggerButton(true);
    EXPECT_NEAR(e.After({}), 0.5, 1e-9);
    e.lfo.SetTriggerButton(false);
    EXPECT_NEAR(e.After({}), 0.0, 1e-9);
}

TEST(KLFOEnvelopeNotes, AnAudioTriggeredEnvelopeIgnoresNotes) {
    LFOEnvelopeNotesEnvelope e(true);
    e.lfo.SetTriggerSource(KEnvelopeTrigger::Audio);
    EXPECT_EQ(e.After({{0, 60, true, 1}}), 0.0);
    e.lfo.SetTriggerSource(KEnvelopeTrigger::MIDI);
    EXPECT_NEAR(e.After({{0, 61, true, 1}}), 0.5, 1e-9);
}

TEST(KLFOEnvelopeNotes, StoredNamesAndTheirMissingForms) {
    struct Case {
        const char* xml;
        KEnvelopeAction off;
        KEnvelopeTrigger source;
        int32_t channel;
    };
    const Case cases[] = {
        {"<LFO0 Mode=\"MIDI Envelope\"/>", KEnvelopeAction::StopSingle, KEnvelopeTrigger::Audio, 0},
        {"<LFO0 Mode=\"MIDI Envelope\"><MIDIEnvelope ActionOff=\"bogus\" MIDIChannel=\"3\"/>"
         "<AudioEnvelope Threshold=\"midi\"/></LFO0>",
         KEnvelopeAction::StartSingle, KEnvelopeTrigger::MIDI, 3},
        {"<LFO0 Mode=\"MIDI Envelope\"><MIDIEnvelope ActionOff=\"STOP\"/><AudioEnvelope Threshold=\"x\"/></LFO0>",
         KEnvelopeAction::Stop, KEnvelopeTrigger::MIDI, 0},
    };
    for (const Case& c : cases) {
        KLFO lfo;
        lfo.SetHasInputs(true);
        KXmlNode node;
        xmltest::ParseText(node, c.xml);
        lfo.StoreSettings(node, KStoreContext{0});
        EXPECT_EQ(lfo.GetActionOff(), c.off) << c.xml;
        EXPECT_EQ(lfo.GetTriggerSource(), c.source) << c.xml;
        EXPECT_EQ(lfo.GetMIDIChannel(), c.channel) << c.xml;
    }
    // Written always by name.
    KLFO lfo;
    lfo.SetMode(KLFOMode::Envelope);
    KXmlNode node(KString("LFO0"));
    lfo.StoreSettings(node, KStoreContext{1});
    KXmlNode* midi = node.FindSubItem(KString("MIDIEnvelope"));
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(xmltest::AttributeText(*midi, "ActionOn"), "Start single");
    EXPECT_EQ(xmltest::AttributeText(*midi, "ActionOff"), "Stop single");
}

}  // namespace
