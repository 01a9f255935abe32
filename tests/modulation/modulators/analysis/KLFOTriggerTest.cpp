// The modulator's MIDI trigger part and phase sharing: notes that pass the
// trigger filter restart the phase, a single shot holds its end, the MIDI
// reset switch restarts the phase on its rising edge, nothing moves while
// the modulator is off, and a phase-sync group hands its leader's rate on.
#include <gtest/gtest.h>

#include <cmath>

#include "modulation/modulators/lfo/KLFO.h"
#include "plugin/midi/KMIDINoteEvent.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

namespace {

constexpr double kRate = 48000.0;

KTransportInfo Stopped() { return KTransportInfo{}; }

KMIDINoteEvent NoteOn(int8_t note, int32_t channelCount = 1) {
    KMIDINoteEvent e;
    e.kind = KMIDINoteEvent::kNoteOn;
    e.note = note;
    e.velocity = 0.8;
    e.channelCount = channelCount;
    return e;
}

// A shape modulator with retriggering on, set up at 48 kHz.
struct Triggered {
    explicit Triggered(bool singleShot, bool singleShotReset = true) {
        KRetriggerSettings& s = lfo.MIDITrigger().Settings();
        s.enabled = true;
        s.singleShot = singleShot;
        s.singleShotReset = singleShotReset;
        s.phase = 0.25;
        lfo.SetFrequency(10.0);
        lfo.SetOn(true);
        lfo.Setup(kRate, false);
    }
    KLFO lfo;
};

TEST(KLFOTrigger, ASingleShotHoldsItsEndUntilANoteRestartsIt) {
    struct Case {
        bool reset;
        double end;
    };
    for (const Case c : {Case{true, 1.0}, Case{false, 8191.0 / 8192.0}}) {
        Triggered t(true, c.reset);
        for (int i = 0; i < 5; ++i) {
            t.lfo.Process(nullptr, 4800, 0, Stopped());
            EXPECT_EQ(t.lfo.GetValue(), t.lfo.ReadShape(c.end)) << c.reset << " " << i;
        }
        KMIDINoteEvent on = NoteOn(60);
        t.lfo.MIDITrigger().ProcessNote(on);
        EXPECT_EQ(t.lfo.GetPhase(), 0.25);
        t.lfo.Process(nullptr, 480, 0, Stopped());
        EXPECT_EQ(t.lfo.GetValue(), t.lfo.ReadShape(0.25));
        EXPECT_NEAR(t.lfo.GetPhase(), 0.35, 1e-12);
    }
}

TEST(KLFOTrigger, NotesRestartOnlyAnEnabledModulatorThatPassesTheFilter) {
    struct Case {
        const char* what;
        bool on;
        int8_t minNote;
        int32_t held;
        bool onlyFirst;
        bool restarts;
    };
    const Case cases[] = {
        {"passes", true, 0, 1, false, true},
        {"modulator off", false, 0, 1, false, false},
        {"below the note range", true, 61, 1, false, false},
        {"not the first note", true, 0, 2, true, false},
    };
    for (const Case& c : cases) {
        Triggered t(false);
        t.lfo.SetOn(c.on);
        t.lfo.MIDITrigger().Settings().minNote = c.minNote;
        t.lfo.MIDITrigger().Settings().noteOnOnlyFirst = c.onlyFirst;
        t.lfo.SetPhase(3.7);
        KMIDINoteEvent on = NoteOn(60, c.held);
        t.lfo.MIDITrigger().ProcessNote(on);
        EXPECT_EQ(t.lfo.GetPhase(), c.restarts ? 0.25 : 3.7) << c.what;
    }
}

TEST(KLFOTrigger, TheMIDIResetRestartsThePhaseOnItsRisingEdge) {
    Triggered t(false);
    t.lfo.Process(nullptr, 4800, 0, Stopped());
    EXPECT_NEAR(t.lfo.GetPhase(), 2.0, 1e-12);
    t.lfo.SetMIDIReset(true);
    t.lfo.Process(nullptr, 480, 0, Stopped());
    EXPECT_NEAR(t.lfo.GetPhase(), 0.35, 1e-12);  // restarted at 0.25, then one block
    t.lfo.Process(nullptr, 480, 0, Stopped());
    EXPECT_NEAR(t.lfo.GetPhase(), 0.45, 1e-12);  // held on: no second restart
    t.lfo.SetMIDIReset(false);
    t.lfo.Process(nullptr, 480, 0, Stopped());
    t.lfo.SetMIDIReset(true);
    t.lfo.Process(nullptr, 480, 0, Stopped());
    EXPECT_NEAR(t.lfo.GetPhase(), 0.35, 1e-12);

    // Without retriggering the switch does nothing.
    KLFO plain;
    plain.SetFrequency(10.0);
    plain.Setup(kRate, false);
    plain.SetMIDIReset(true);
    plain.Process(nullptr, 480, 0, Stopped());
    EXPECT_NEAR(plain.GetPhase(), 1.1, 1e-12);
}

TEST(KLFOTrigger, APhaseSyncGroupSharesItsLeadersRate) {
    auto owned = std::make_unique<testsupport::HostParameterPlugin>();
    testsupport::HostParameterPlugin& plugin = *owned;
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(kRate, 2, 2);
    struct Case {
        int32_t group;
        bool shares;
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{0, false}}) {
        KLFO leader;
        KLFO follower;
        for (KLFO* m : {&leader, &follower}) {
            m->SetOwnerPlugin(&plugin);
            m->SetPhaseSyncGroup(c.group);
            m->Setup(kRate, false);
        }
        leader.SetFrequency(4.0);
        follower.SetFrequency(9.0);
        leader.SetPhase(0.1);
        for (auto& g : plugin.TopContext().syncGroups) ResetSyncGroup(g);
        leader.Process(nullptr, 480, 0, Stopped());
        follower.Process(nullptr, 480, 0, Stopped());
        const double rate = c.shares ? 4.0 : 9.0;
        EXPECT_NEAR(follower.GetLastIncrement(), rate / kRate, 1e-15) << c.group;
        EXPECT_NEAR(follower.GetPhase(), (c.shares ? 0.1 : 1.0) + 480 * rate / kRate, 1e-12) << c.group;
    }
}

}  // namespace
