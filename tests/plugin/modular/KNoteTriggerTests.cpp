#include "plugin/modular/KNoteTrigger.h"

#include <gtest/gtest.h>

namespace {

KMIDINoteEvent Note(int8_t note, bool on, double velocity, int8_t channel = 0) {
    KMIDINoteEvent e;
    e.note = note;
    e.kind = on ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
    e.velocity = velocity;
    e.channel = channel;
    return e;
}

double AlwaysOne() { return 1.0; }

TEST(KNoteTrigger, LengthSourceTriggersOnTheNoteOff) {
    KNoteTriggerSettings settings;
    settings.noteOff = true;
    settings.velocitySource = 2;
    KNoteTriggerMemory memory;
    EXPECT_EQ(EvaluateNoteTrigger(settings, memory, Note(60, true, 0.7), 1000, nullptr).action,
              KNoteTriggerAction::Pass);
    const KNoteTriggerResult r = EvaluateNoteTrigger(settings, memory, Note(60, false, 0.0, 3), 3000, nullptr);
    ASSERT_EQ(r.action, KNoteTriggerAction::Trigger);
    EXPECT_NEAR(r.noteOn.velocity, 0.8, 1e-12);
    EXPECT_EQ(r.noteOn.kind, KMIDINoteEvent::kNoteOn);
    EXPECT_EQ(r.noteOff[0], 0x83);
    EXPECT_EQ(r.noteOff[1], 60);
    EXPECT_EQ(r.noteOff[2], 102);  // rint(0.8 x 127)
}

TEST(KNoteTrigger, VelocityHalfBecomes64) {
    KNoteTriggerSettings settings;
    settings.noteOff = true;
    settings.velocityOverride = true;
    KNoteTriggerMemory memory;
    EvaluateNoteTrigger(settings, memory, Note(10, true, 0.5), 0, nullptr);
    EXPECT_EQ(EvaluateNoteTrigger(settings, memory, Note(10, false, 0.3), 5, nullptr).noteOff[2], 64);
}

// A note-off withheld by chance would leave its note sounding.
TEST(KNoteTrigger, ChanceWithholdsNoteOnsButNeverNoteOffs) {
    KNoteTriggerSettings settings;
    settings.probability = 0.5;
    KNoteTriggerMemory memory;
    EXPECT_EQ(EvaluateNoteTrigger(settings, memory, Note(60, true, 1.0), 0, &AlwaysOne).action,
              KNoteTriggerAction::Withhold);
    EXPECT_EQ(EvaluateNoteTrigger(settings, memory, Note(60, false, 1.0), 0, &AlwaysOne).action,
              KNoteTriggerAction::Pass);
}

TEST(KNoteTrigger, NotesOutsideTheRangePassUntouched) {
    KNoteTriggerSettings settings;
    settings.noteOff = true;
    KNoteTriggerMemory memory;
    EXPECT_EQ(EvaluateNoteTrigger(settings, memory, Note(-5, false, 0.0), 0, nullptr).action, KNoteTriggerAction::Pass);
}

TEST(KNoteTrigger, RandomValuesStayInRange) {
    SeedTriggerRandom(12345);
    for (int i = 0; i < 1000; ++i) {
        const double v = DrawTriggerRandom();
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

}  // namespace
