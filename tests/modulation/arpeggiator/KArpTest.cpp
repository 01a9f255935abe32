// The arpeggiator's grid, shuffle, generators, note-offs and the tempo a
// host without one gets, rendered block by block against a recording host.
#include "modulation/arpeggiator/KArp.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/AllocationCounter.h"

namespace {

struct Sent {
    int64_t at;  // samples from the first block's start
    int32_t note;
    bool on;
    double velocity;
    int32_t channel;
};

class RecordingHost : public KArpHost {
public:
    void SendArpNote(const KMIDINoteEvent& e) override {
        if (sent.size() < sent.capacity()) {
            sent.push_back({blockStart + e.offset, e.note, e.kind == KMIDINoteEvent::kNoteOn, e.velocity, e.channel});
        }
    }
    void ResetMIDIState() override { ++resets; }
    void RestartArpModulators() override { ++restarts; }

    std::vector<Sent> sent = std::vector<Sent>();
    int64_t blockStart = 0;
    int32_t resets = 0;
    int32_t restarts = 0;
};

class ArpRig {
public:
    ArpRig() {
        host.sent.reserve(100000);
        arp.Enabled().Set(true);
        arp.Rate().Value().Set(4);  // 1/16x: 4 steps per quarter
    }

    void Press(int32_t note, double velocity = 1.0) { Note(note, true, velocity); }
    void Release(int32_t note) { Note(note, false, 0.0); }

    // Plays total samples in blocks of block samples.
    void Render(int64_t total, int32_t block, double tempo = 120.0, bool playing = false) {
        for (int64_t done = 0; done < total; done += block) {
            const auto length = static_cast<int32_t>(std::min<int64_t>(block, total - done));
            KArpTransport t;
            t.tempo = tempo;
            t.playing = playing;
            t.position = static_cast<double>(host.blockStart) * tempo / (60.0 * t.sampleRate);
            arp.Process(length, t);
            host.blockStart += length;
        }
    }

    std::vector<Sent> Ons() const {
        std::vector<Sent> out;
        for (const Sent& s : host.sent) {
            if (s.on) out.push_back(s);
        }
        return out;
    }
    std::vector<int32_t> OnNotes() const {
        std::vector<int32_t> out;
        for (const Sent& s : Ons()) out.push_back(s.note);
        return out;
    }
    // Only this note row plays, in every step.
    void OnlyRow(int32_t row) {
        KArpMatrix& m = arp.Matrix(1);
        for (int32_t s = 0; s < KArpMatrix::kSteps; ++s) {
            m.SetNote(KArpMatrix::kDefaultNoteRow, s, false);
            m.SetNote(row, s, true);
        }
    }

    RecordingHost host;
    KArp arp{host};

private:
    void Note(int32_t note, bool on, double velocity) {
        KMIDINoteEvent e;
        e.note = static_cast<int8_t>(note);
        e.kind = on ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
        e.velocity = velocity;
        arp.ProcessNotePerformCore(e, true);
    }
};

TEST(KArp, StepRatesOfTheRateItems) {
    const double expected[KArp::kRates] = {1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24};
    for (int32_t i = 0; i < KArp::kRates; ++i) EXPECT_EQ(KArp::StepRate(i), expected[i]) << i;
}

TEST(KArp, ParameterTexts) {
    ArpRig rig;
    KArp& a = rig.arp;
    struct Case {
        const char* what;
        std::function<void()> set;
        KParameter& parameter;
        const char* text;
    };
    const Case cases[] = {
        {"rate", [&] { a.Rate().Value().Set(4); }, a.Rate(), "1/16x"},
        {"rate triplet", [&] { a.Rate().Value().Set(9); }, a.Rate(), "1/64x T"},
        {"note length", [&] { a.NoteLength().Value().Set(0.5); }, a.NoteLength(), "50.0%"},
        {"shuffle 200%", [&] { a.Shuffle().Value().Set(2.0); }, a.Shuffle(), "200.0%"},
        {"tempo at its minimum", [&] { a.Tempo().Value().Set(KArp::kTempoOff); }, a.Tempo(), "Off"},
        {"tempo", [&] { a.Tempo().Value().Set(140.0); }, a.Tempo(), "140.0000 bpm"},
        {"channel off", [&] { a.Channel().Value().Set(0); }, a.Channel(), "Off"},
        {"channel", [&] { a.Channel().Value().Set(3); }, a.Channel(), "3"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.parameter.GetText().ToUtf8(), c.text) << c.what;
    }
}

TEST(KArp, StepsEvery6000SamplesAndNotesOf5998At120Bpm) {
    ArpRig rig;
    rig.Press(60);
    rig.Render(48000, 512);
    const auto ons = rig.Ons();
    ASSERT_EQ(ons.size(), 8u);
    for (std::size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i].at, static_cast<int64_t>(i) * 6000) << i;
    // Each note-off lands 5998 samples after its note-on, 2 before the next.
    int64_t lastOn = -1;
    for (const Sent& s : rig.host.sent) {
        if (s.on) {
            lastOn = s.at;
        } else {
            EXPECT_EQ(s.at - lastOn, 5998);
        }
    }
}

TEST(KArp, ShuffleDelaysOddSteps) {
    struct Case {
        double shuffle;
        int64_t late;
    };
    for (const Case c : {Case{0.0, 0}, Case{1.0, 2000}, Case{2.0, 3000}}) {
        ArpRig rig;
        rig.arp.Shuffle().Value().Set(c.shuffle);
        rig.Press(60);
        rig.Render(48000, 480);
        const auto ons = rig.Ons();
        ASSERT_EQ(ons.size(), 8u) << c.shuffle;
        for (std::size_t i = 0; i < ons.size(); ++i) {
            EXPECT_EQ(ons[i].at, static_cast<int64_t>(i) * 6000 + ((i & 1) != 0 ? c.late : 0)) << c.shuffle << " " << i;
        }
    }
}

TEST(KArp, AHostWithoutTempoRunsAt120) {
    for (const double tempo : {0.0, -5.0, std::nan("")}) {
        ArpRig rig;
        rig.Press(60);
        rig.Render(24000, 512, tempo);
        const auto ons = rig.Ons();
        ASSERT_EQ(ons.size(), 4u) << tempo;
        EXPECT_EQ(ons[3].at, 18000) << tempo;
    }
}

TEST(KArp, ASyncedStepOnTheBlockStartIsSentAtOffset4) {
    ArpRig rig;
    rig.Press(60);
    rig.Render(512, 512, 120.0, true);
    const auto ons = rig.Ons();
    ASSERT_FALSE(ons.empty());
    EXPECT_EQ(ons[0].at, 4);
}

TEST(KArp, FourBarsAt120BpmLandOnTheGrid) {
    // The host plays from 0; every step is 4 samples late, so that a step on
    // a block start still belongs to the block.
    ArpRig rig;
    rig.Press(60);
    rig.Press(64);
    rig.Render(16 * 24000, 441, 120.0, true);
    const auto ons = rig.Ons();
    ASSERT_EQ(ons.size(), 64u);
    for (std::size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i].at, static_cast<int64_t>(i) * 6000 + 4) << i;
}

TEST(KArp, GeneratorsWalkTheHeldNotes) {
    struct Case {
        int32_t row;
        std::vector<int32_t> held;
        int32_t octaves;
        int32_t sequenceLength;
        std::vector<int32_t> expected;
    };
    const std::vector<Case> cases = {
        {18, {60, 64, 67}, 2, 32, {60, 64, 67, 72, 76, 79, 60, 64}},
        {18, {60, 64, 67}, 2, 4, {60, 64, 67, 72, 60, 64, 67, 72}},
        {22, {60, 61, 62}, 1, 32, {60, 61, 62, 61, 60, 61, 62, 61}},
        {23, {60, 61, 62}, 1, 32, {60, 61, 62, 62, 61, 60, 60, 61}},
        {19, {60, 61, 62, 63, 64}, 1, 32, {60, 62, 64, 61, 63, 60, 62, 64}},
        {20, {60, 64, 67}, 2, 32, {79, 76, 72, 67, 64, 60, 79, 76}},
        {0, {60, 64}, 1, 32, {72, 72, 72, 72, 72, 72, 72, 72}},
        {13, {60, 64, 67}, 1, 32, {64, 64, 64, 64, 64, 64, 64, 64}},
    };
    for (const Case& c : cases) {
        ArpRig rig;
        rig.arp.Octaves().Value().Set(c.octaves);
        rig.arp.SequenceLength().Value().Set(c.sequenceLength);
        rig.arp.Steps().Value().Set(32);
        rig.OnlyRow(c.row);
        for (const int32_t n : c.held) rig.Press(n);
        rig.Render(48000, 512);
        EXPECT_EQ(rig.OnNotes(), c.expected) << "row " << c.row;
    }
}

TEST(KArp, ChordRowPlaysEveryHeldNoteLowestFirst) {
    ArpRig rig;
    rig.OnlyRow(24);
    rig.Press(67);
    rig.Press(60);
    rig.Render(6000, 512);
    EXPECT_EQ(rig.OnNotes(), (std::vector<int32_t>{60, 67}));
}

TEST(KArp, OctaveCopiesOutsideTheNoteRangeAreSkipped) {
    ArpRig rig;
    KArpMatrix& m = rig.arp.Matrix(1);
    for (int32_t s = 0; s < KArpMatrix::kSteps; ++s) {
        m.SetOctave(KArpMatrix::kZeroOctaveRow, s, false);
        m.SetOctave(0, s, true);  // +2
        m.SetOctave(4, s, true);  // -2
    }
    rig.Press(120);
    rig.Render(6000, 512);
    EXPECT_EQ(rig.OnNotes(), (std::vector<int32_t>{96}));
}

TEST(KArp, StepLevelsScaleVelocityAndLength) {
    ArpRig rig;
    KArpMatrix& m = rig.arp.Matrix(1);
    for (int32_t s = 0; s < KArpMatrix::kSteps; ++s) {
        m.SetVelocity(0, s, false);
        m.SetVelocity(2, s, true);  // 50 %
        m.SetLength(0, s, false);   // no length row: 1-sample notes
    }
    rig.Press(60);
    rig.Render(6000, 512);
    ASSERT_EQ(rig.host.sent.size(), 2u);
    EXPECT_DOUBLE_EQ(rig.host.sent[0].velocity, 0.5);
    EXPECT_EQ(rig.host.sent[1].at - rig.host.sent[0].at, 1);
}

TEST(KArp, ANoteOffOnTheBlockEndOpensTheNextBlock) {
    ArpRig rig;
    rig.Press(60);
    // The first note-off falls at 5998: a block of 5998 samples ends on it.
    rig.Render(5998, 5998);
    ASSERT_EQ(rig.host.sent.size(), 1u);
    EXPECT_EQ(rig.arp.PendingCount(), 1);
    rig.Render(2, 2);  // ends before the next step
    ASSERT_EQ(rig.host.sent.size(), 2u);
    EXPECT_FALSE(rig.host.sent[1].on);
    EXPECT_EQ(rig.host.sent[1].at, 5998);
}

TEST(KArp, ChannelSelectsTheOutputChannel) {
    ArpRig rig;
    rig.arp.Channel().Value().Set(3);
    rig.Press(60);
    rig.Render(512, 512);
    ASSERT_FALSE(rig.host.sent.empty());
    EXPECT_EQ(rig.host.sent[0].channel, 2);
}

TEST(KArp, BlocksWithStepsPostOneStepNoticeAtATime) {
    struct Listener : KEventReceiver {
        void OnStep(const KEventPayload&) { ++steps; }
        int32_t steps = 0;
    } listener;
    ArpRig rig;
    rig.arp.StepEvent().AddHandler(&listener, &Listener::OnStep);
    rig.Render(11000, 512);  // steps at 0 and 6000
    EXPECT_EQ(rig.arp.SteppedBlocks(), 2);
    EXPECT_EQ(rig.arp.StepEvent().PendingCount(), 1);
    rig.arp.StepEvent().ExecutePendingEvent();
    EXPECT_EQ(listener.steps, 1);
    rig.Render(512, 512);  // no step in this block
    EXPECT_EQ(rig.arp.StepEvent().PendingCount(), 0);
}

TEST(KArp, HoldTogglesNotesOnNoteOns) {
    ArpRig rig;
    rig.arp.Hold().Set(true);
    rig.Press(60);
    rig.Release(60);
    EXPECT_EQ(rig.arp.HeldCount(60), 1);
    rig.Press(60);
    EXPECT_EQ(rig.arp.HeldCount(60), 0);
}

TEST(KArp, WithoutHeldNotesTheGridRunsSilently) {
    ArpRig rig;
    rig.arp.Steps().Value().Set(4);
    rig.Render(48000, 500);
    EXPECT_TRUE(rig.host.sent.empty());
    // Step 0 comes round every 4 steps: at least once per bar of steps.
    EXPECT_GE(rig.host.restarts, 2);
}

TEST(KArp, SwitchingEnabledResetsTheMIDIStateOncePerChange) {
    ArpRig rig;
    rig.host.resets = 0;
    rig.arp.Enabled().Set(false);
    rig.arp.OnEnabledChanged();  // the rig switched it on without the handler
    rig.arp.Enabled().Set(true);
    rig.arp.OnEnabledChanged();
    rig.arp.OnEnabledChanged();
    EXPECT_EQ(rig.host.resets, 1);
}

TEST(KArp, TheEnabledParameterResetsTheMIDIStateOnItsOwn) {
    ArpRig rig;
    rig.host.resets = 0;
    rig.arp.Enabled().SetNormalizedValue(0.0);
    rig.arp.Enabled().SetNormalizedValue(0.0);
    rig.arp.Enabled().SetNormalizedValue(1.0);
    EXPECT_EQ(rig.host.resets, 1);
}

TEST(KArp, NoHeapCallPerBlock) {
    ArpRig rig;
    rig.OnlyRow(24);
    rig.Press(60);
    rig.Press(64);
    rig.Press(67);
    rig.Render(48000, 512);  // the pending list has grown to what it needs
    testsupport::AllocationCounter counter;
    rig.Render(96000, 512);
    EXPECT_EQ(counter.Allocations(), 0u);
    // A bank never edited plays the default set without being created.
    rig.arp.Bank().Value().Set(7);
    rig.Render(24000, 512);
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_FALSE(rig.arp.HasMatrix(7));
}

}  // namespace
