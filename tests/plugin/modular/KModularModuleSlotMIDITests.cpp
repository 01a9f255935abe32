#include "plugin/modular/KAudioPluginModular.h"

#include "platform/system/MillisecondClock.h"
#include "support/GainTestPlugin.h"
#include "support/ModularTestContainer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using testsupport::GainTestPlugin;

using testsupport::TestModular;

class FakeClock : public platform::MillisecondClock {
public:
    uint32_t Milliseconds() const override { return now; }
    uint32_t now = 1000;
};

// A container with one MIDI module, with the clock under the test's control.
struct ModularModuleSlotMIDIRig {
    ModularModuleSlotMIDIRig() {
        previous = platform::SetMillisecondClock(&clock);
        container = testsupport::MakeModular();
        auto owned = std::make_unique<GainTestPlugin>();
        module = owned.get();
        slot = container->PlaceModule(0, 0, std::move(owned), 1, 1, false);
        slot->SetTakesMIDI(true);
    }
    ~ModularModuleSlotMIDIRig() { platform::SetMillisecondClock(previous); }
    void Note(bool on, int8_t note, double velocity, int8_t channel = 0) {
        KMIDINoteEvent event;
        event.channel = channel;
        event.note = note;
        event.kind = on ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
        event.velocity = velocity;
        container->MIDIProcessor().ProcessNotePerform(event, true);
    }

    FakeClock clock;
    const platform::MillisecondClock* previous = nullptr;
    std::unique_ptr<TestModular> container;
    GainTestPlugin* module = nullptr;
    KModularModuleSlot* slot = nullptr;
};

TEST(ModuleTriggers, NotesReachOnlyModulesThatTakeMIDIOnTheirChannel) {
    struct Case {
        bool takesMIDI;
        int32_t midiChannel;
        bool noteOn;
        int8_t eventChannel;
        int32_t expected;
    };
    const Case cases[] = {
        {true, 0, true, 5, 1}, {false, 0, true, 0, 0}, {true, 2, true, 1, 1},
        {true, 2, true, 0, 0}, {true, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.midiChannel << " event " << int(c.eventChannel));
        ModularModuleSlotMIDIRig rig;
        rig.slot->SetTakesMIDI(c.takesMIDI);
        rig.slot->SetMIDIChannel(c.midiChannel);
        rig.slot->GetTriggers().noteOn = c.noteOn;
        rig.container->BuildGraph(true);
        rig.Note(true, 60, 0.5, c.eventChannel);
        EXPECT_EQ(rig.module->notes, c.expected);
    }
}

TEST(ModuleTriggers, ANoteOffPlaysANoteOfTheHeldLengthAndEndsItASecondLater) {
    ModularModuleSlotMIDIRig rig;
    KModularModuleSlot::Triggers& t = rig.slot->GetTriggers();
    t.noteOff = true;
    t.velocitySource = 2;
    rig.container->BuildGraph(true);
    rig.Note(true, 64, 0.7);
    ASSERT_EQ(rig.module->notes, 1);
    rig.clock.now += 2000;
    const int32_t queued = rig.module->Frame().MIDIQueue().Count();
    rig.Note(false, 64, 0.0);
    EXPECT_EQ(rig.module->notes, 2);  // the triggered note-on
    ASSERT_EQ(rig.module->Frame().MIDIQueue().Count(), queued + 1);
    // Its note-off, a second of the module's rate later, velocity 0.8 x 127.
    const KMIDIQueueEntry& off = rig.module->Frame().MIDIQueue()[queued];
    EXPECT_EQ(off.offset, 48000);
    EXPECT_EQ(off.message, (std::array<uint8_t, 4>{0x80, 64, 102, 1}));
    EXPECT_EQ(rig.module->MIDIProcessor().SoundingCount(0, 64), 2);  // the incoming note-off was withheld
}

TEST(ModuleTriggers, ControllerAndPedalTriggersPlayOnEachCrossing) {
    ModularModuleSlotMIDIRig rig;
    KModularModuleSlot::Triggers& t = rig.slot->GetTriggers();
    t.controllerOn = true;
    t.sustainOn = true;
    rig.container->BuildGraph(true);
    KMIDIProcessor& midi = rig.container->MIDIProcessor();
    for (const double value : {0.2, 0.7, 0.8}) midi.ProcessMIDIController(0, 0.0, 0, 66, value);
    EXPECT_EQ(rig.module->notes, 1);
    midi.ProcessMIDIController(0, 0.0, 0, 66, 0.3);
    EXPECT_EQ(rig.module->MIDIProcessor().SoundingCount(0, 60), 0);
    midi.ProcessMIDIController(0, 0.0, 0, 7, 0.9);  // another controller
    EXPECT_EQ(rig.module->notes, 1);
    midi.ProcessSustain(0, 0.0, 0, true, 1.0);
    midi.ProcessSustain(0, 0.0, 0, true, 1.0);
    EXPECT_EQ(rig.module->notes, 2);
}

}  // namespace
