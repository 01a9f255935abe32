// Decoding of raw messages, controller pairs, note bookkeeping, pedals,
// all-notes-off and forwarding of the MIDI processor.
#include "core/locks/KCriticalSectionLock.h"
#include "plugin/midi/KMIDIProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : KMIDIProcessor {
    struct Controller {
        int32_t number;
        double value;
    };
    struct Note {
        int32_t channel;
        int32_t note;
        uint8_t kind;
        double velocity;
        int32_t noteCount;
        uint8_t held;
    };
    bool ProcessMIDIController(int32_t offset, double time, uint8_t channel, int8_t controller, double value) override {
        controllers.push_back({controller, value});
        return KMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
    }
    void ProcessNote(KMIDINoteEvent& e) override {
        notes.push_back({e.channel, e.note, e.kind, e.velocity, e.noteCount, e.held});
    }
    void ProcessAftertouch(KMIDINoteEvent& e) override {
        pressure.push_back(e.velocity);
        pressureNotes.push_back(e.note);
    }
    bool Send(uint8_t a, uint8_t b, uint8_t c) {
        const uint8_t m[4] = {a, b, c, 0};
        return ProcessMIDIEvent(0, m);
    }
    std::vector<Controller> controllers;
    std::vector<Note> notes;
    std::vector<double> pressure;
    std::vector<int32_t> pressureNotes;
};

TEST(MIDIProcessor, ControllerValues) {
    struct Case {
        uint8_t controller;
        uint8_t value;
        double expected;
    };
    const Case cases[] = {{7, 64, 0.5}, {7, 0, 0.0}, {7, 1, 0.0}, {7, 127, 1.0}, {20, 64, 63.0 / 126.0}};
    for (const Case& c : cases) {
        Recorder r;
        r.Send(0xB0, c.controller, c.value);
        ASSERT_EQ(r.controllers.size(), 1u);
        EXPECT_DOUBLE_EQ(r.controllers[0].value, c.expected) << int(c.controller) << " " << int(c.value);
    }
    Recorder r;
    EXPECT_TRUE(r.Send(0xB0, 7, 64));
    EXPECT_DOUBLE_EQ(r.GetVolume(), 0.5);
    EXPECT_TRUE(r.Send(0xB0, 10, 64));
    EXPECT_NEAR(r.GetPanorama(), 0.0, 1e-2);
    EXPECT_FALSE(r.Send(0xB0, 20, 64));  // nobody acts on it
}

TEST(MIDIProcessor, FourteenBitPairs) {
    Recorder r;
    r.Send(0xB0, 1, 64);
    r.Send(0xB0, 33, 0);
    ASSERT_EQ(r.controllers.size(), 2u);
    EXPECT_EQ(r.controllers[0].number, 1);
    EXPECT_DOUBLE_EQ(r.controllers[0].value, 63.0 / 126.0);
    EXPECT_EQ(r.controllers[1].number, 1);
    EXPECT_DOUBLE_EQ(r.controllers[1].value, (64.0 * 128.0 - 1.0) / 16382.0);
    // A lone least-significant byte stays what it is.
    Recorder lone;
    lone.Send(0xB0, 33, 64);
    ASSERT_EQ(lone.controllers.size(), 1u);
    EXPECT_EQ(lone.controllers[0].number, 33);
    EXPECT_DOUBLE_EQ(lone.controllers[0].value, 63.0 / 126.0);
    // Bank select keeps the 14-bit number per channel.
    Recorder bank;
    bank.Send(0xB3, 0, 2);
    EXPECT_EQ(bank.GetBank(3), 2);
    bank.Send(0xB3, 32, 5);
    EXPECT_EQ(bank.GetBank(3), 2 * 128 + 5);
}

TEST(MIDIProcessor, StrayDataBytesAreSevenBits) {
    // A controller byte of 0x80 or more once became a negative number.
    Recorder r;
    r.Send(0xB0, 0x87, 0xC0);
    ASSERT_EQ(r.controllers.size(), 1u);
    EXPECT_EQ(r.controllers[0].number, 7);
    EXPECT_DOUBLE_EQ(r.controllers[0].value, 63.0 / 126.0);
    r.Send(0xE0, 0xFF, 0xFF);
    EXPECT_DOUBLE_EQ(r.GetPitchBend(), 8191.0 / 8192.0);
}

TEST(MIDIProcessor, PitchBendAndPressure) {
    struct Case {
        uint8_t lsb, msb;
        double expected;
    };
    for (const Case& c : {Case{0, 64, 0.0}, Case{127, 127, 8191.0 / 8192.0}, Case{0, 0, -1.0}}) {
        Recorder r;
        EXPECT_TRUE(r.Send(0xE0, c.lsb, c.msb));
        EXPECT_DOUBLE_EQ(r.GetPitchBend(), c.expected);
    }
    Recorder r;
    r.Send(0xA0, 60, 1);
    r.Send(0xA0, 60, 127);
    r.Send(0xD0, 0, 0);
    r.Send(0xD0, 64, 0);
    ASSERT_EQ(r.pressure.size(), 4u);
    EXPECT_DOUBLE_EQ(r.pressure[0], 0.0);
    EXPECT_DOUBLE_EQ(r.pressure[1], 126.0 / 127.0);
    EXPECT_DOUBLE_EQ(r.pressure[2], 0.0);
    EXPECT_DOUBLE_EQ(r.pressure[3], 63.0 / 127.0);
    EXPECT_EQ(r.pressureNotes[0], 60);
    EXPECT_EQ(r.pressureNotes[2], -1);
}

TEST(MIDIProcessor, ResultsAndIgnoredMessages) {
    Recorder r;
    EXPECT_FALSE(r.Send(0xC0, 5, 0));
    EXPECT_FALSE(r.Send(0xF8, 0, 0));
    EXPECT_FALSE(r.Send(0x40, 0, 0));
    EXPECT_TRUE(r.Send(0x90, 60, 100));
}

TEST(MIDIProcessor, NoteCountsAndVelocityZeroNoteOff) {
    Recorder r;
    r.Send(0x90, 60, 100);
    r.Send(0x90, 60, 100);
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[1].noteCount, 2);
    r.Send(0x80, 60, 0);
    EXPECT_EQ(r.notes[2].noteCount, 1);
    EXPECT_EQ(r.notes[2].held, 0);
    r.Send(0x90, 60, 0);  // velocity 0: a note-off
    EXPECT_EQ(r.notes[3].kind, KMIDINoteEvent::kNoteOff);
    EXPECT_EQ(r.notes[3].noteCount, 0);
    EXPECT_EQ(r.GetCount(KMIDIProcessorBase::kAllChannelsTotal), 0);
}

TEST(MIDIProcessor, SustainDefersNoteOffsOnAllChannels) {
    Recorder r;
    r.Send(0x90, 60, 100);
    r.Send(0x91, 62, 100);
    r.Send(0xB0, 64, 127);  // pedal down on channel 0
    r.Send(0x80, 60, 0);
    r.Send(0x81, 62, 0);
    EXPECT_EQ(r.notes.back().held, 1);
    EXPECT_EQ(r.SoundingCount(0, 60), 1);
    r.notes.clear();
    r.Send(0xB0, 64, 0);
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0].velocity, 0.0);
    EXPECT_EQ(r.notes[0].kind, KMIDINoteEvent::kNoteOff);
    EXPECT_EQ(r.SoundingCount(0, 60), 0);
    EXPECT_EQ(r.SoundingCount(1, 62), 0);
    // With sustain handling off the pedal defers nothing.
    Recorder off;
    off.SetSustainHandling(false);
    off.Send(0x90, 60, 100);
    off.Send(0xB0, 64, 127);
    off.Send(0x80, 60, 0);
    EXPECT_EQ(off.SoundingCount(0, 60), 0);
}

TEST(MIDIProcessor, SostenutoLatchesSoundingNotes) {
    Recorder r;
    r.Send(0x90, 60, 100);
    r.Send(0xB0, 66, 127);
    r.Send(0x80, 60, 0);
    EXPECT_EQ(r.notes.back().held, 1);
    EXPECT_EQ(r.SoundingCount(0, 60), 1);
    r.notes.clear();
    r.Send(0xB0, 66, 0);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.SoundingCount(0, 60), 0);
}

// A channel's tables start from zero whenever it comes into use: on first
// use, and again after a reset that dropped what was sounding, deferred and
// latched on it (the pedals' tables included).
TEST(MIDIProcessor, ChannelTablesStartFromZeroOnEachUse) {
    Recorder r;
    EXPECT_EQ(r.SoundingCount(3, 60), 0);
    EXPECT_FALSE(r.ChannelInUse(3));
    r.Send(0x93, 60, 100);
    r.Send(0x93, 60, 100);
    r.Send(0xB3, 66, 127);  // sostenuto latches both instances
    r.Send(0xB3, 64, 127);  // sustain defers the next note-off
    r.Send(0x83, 60, 0);
    EXPECT_EQ(r.SoundingCount(3, 60), 2);
    r.Reset();
    EXPECT_FALSE(r.ChannelInUse(3));
    EXPECT_EQ(r.SoundingCount(3, 60), 0);
    r.notes.clear();
    r.Send(0x93, 60, 100);
    r.Send(0x83, 60, 0);  // neither pedal is down any more: nothing latched or deferred
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0].noteCount, 1);
    EXPECT_EQ(r.notes[1].noteCount, 0);
    EXPECT_EQ(r.notes[1].held, 0);
    EXPECT_EQ(r.GetCount(60), 0);
    EXPECT_EQ(r.GetCount(KMIDIProcessorBase::kSoundingTotals + 60), 0);
}

TEST(MIDIProcessor, AllNotesOffReleasesEveryInstance) {
    for (uint8_t controller : {uint8_t{123}, uint8_t{126}}) {
        Recorder r;
        r.Send(0x90, 60, 100);
        r.Send(0x90, 60, 100);
        r.Send(0x92, 40, 100);
        r.notes.clear();
        EXPECT_TRUE(r.Send(0xB0, controller, 0));
        ASSERT_EQ(r.notes.size(), 3u);
        for (const auto& n : r.notes) EXPECT_EQ(n.kind, KMIDINoteEvent::kNoteOff);
        EXPECT_FALSE(r.ChannelInUse(0));
        EXPECT_EQ(r.GetCount(KMIDIProcessorBase::kAllChannelsTotal), 0);
    }
}

TEST(MIDIProcessor, ForwardsByMaskRangeAndEnable) {
    Recorder parent, child;
    parent.AddChild(child);
    child.SetChannelMask(1u << 2);
    child.SetNoteRange(48, 72);
    parent.Send(0x92, 60, 100);
    parent.Send(0x92, 80, 100);  // outside the range
    parent.Send(0x91, 60, 100);  // other channel
    EXPECT_EQ(child.notes.size(), 1u);
    const uint8_t off = 0;
    child.SetEnablePointer(&off);
    parent.Send(0x92, 61, 100);
    EXPECT_EQ(child.notes.size(), 1u);
}

TEST(MIDIProcessor, ReentrantLockAroundOperations) {
    KCriticalSectionLock lock;
    Recorder r;
    r.SetLock(&lock);
    r.Send(0x90, 60, 100);
    r.Send(0xB0, 64, 127);
    r.Send(0x80, 60, 0);
    r.Send(0xB0, 64, 0);
    EXPECT_EQ(r.SoundingCount(0, 60), 0);
    EXPECT_TRUE(lock.Lock(false, true, false));  // released on every path
    lock.Unlock(true);
}

TEST(MIDIProcessor, EventTimeFollowsTheTransport) {
    struct Timed : KMIDIProcessor {
        void ProcessNote(KMIDINoteEvent& e) override { time = e.time; }
        double time = -1.0;
    } t;
    t.Transport().position = 4.0;
    t.Transport().tempo = 120.0;
    t.SetSampleRate(48000.0);
    const uint8_t on[4] = {0x90, 60, 100, 0};
    t.ProcessMIDIEvent(24000, on);
    EXPECT_DOUBLE_EQ(t.time, 5.0);
}

TEST(MIDIEventSink, SendNoteBuildsTheMessage) {
    struct Sink : KMIDIEventSink {
        void SendMIDIEvent(int32_t offset, const uint8_t* m) override {
            at = offset;
            bytes = {m[0], m[1], m[2], m[3]};
        }
        int32_t at = 0;
        std::vector<uint8_t> bytes;
    } sink;
    sink.SendNote(7, 3, 64, 0.5, true);
    EXPECT_EQ(sink.at, 7);
    EXPECT_EQ(sink.bytes, (std::vector<uint8_t>{0x93, 64, 64, 1}));  // 63.5 ties to even
    sink.SendNote(0, 0, 60, 1.0, false);
    EXPECT_EQ(sink.bytes, (std::vector<uint8_t>{0x80, 60, 127, 1}));
}

}  // namespace
