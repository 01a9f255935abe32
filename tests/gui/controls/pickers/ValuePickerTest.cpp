#include "gui/controls/KControl.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/controls/pickers/KNoteLengths.h"
#include "gui/controls/pickers/KNoteToFrequencyControl.h"
#include "gui/controls/pickers/KPianoFrequencyPicker.h"
#include "gui/controls/pickers/KPianoKeyboard.h"
#include "gui/controls/pickers/KPianoNotePicker.h"
#include "gui/controls/pickers/KValueEntryField.h"
#include "gui/controls/pickers/KValuePickerChoice.h"
#include "gui/controls/values/KValueControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FakeField final : KValueEntryField {
    KString text;
    int32_t writes = 0;
    KString GetEntryText() const override { return text; }
    void SetEntryText(const KString& t) override {
        text = t;
        ++writes;
    }
};

struct FakePiano final : KPianoKeyboard {
    int32_t selected = -1;
    void SelectKey(int32_t key) override { selected = key; }
};

struct PickerRig : ::testing::Test {
    KControl spacer{nullptr, KString("Spacer")};
    FakeField field;
    FakePiano piano;
    std::string Text() const { return field.text.ToUtf8(); }
    void Type(const char* text) { field.text = KString::FromLatin1(text); }
};

double g_tempo = 120.0;
double TestTempo() { return g_tempo; }

}  // namespace

TEST(KNoteLengths, DurationsAtATempo) {
    struct Case {
        const char* text;
        double tempo;
        double ms;
    };
    for (const Case& c : {Case{"1/4", 120, 500.0}, Case{"1/4 D", 120, 750.0}, Case{"1/4 T", 120, 1000.0 / 3.0},
                          Case{"1/128 T", 60, 1000.0 / 48.0}, Case{"32 D", 120, 1.5 * 32 * 4 * 500.0},
                          Case{"1", 0, -1.0}, Case{"1", -1, -1.0}}) {
        int32_t index = 0;
        while (std::string(knotelengths::Text(index)) != c.text) ++index;
        EXPECT_NEAR(knotelengths::DurationMs(index, c.tempo), c.ms, 1e-9) << c.text << " at " << c.tempo;
    }
    EXPECT_EQ(knotelengths::Text(knotelengths::kQuarter), std::string("1/4"));
    EXPECT_EQ(knotelengths::DurationMs(knotelengths::kCount, 120.0), -1.0);
}

TEST_F(PickerRig, FrequencyPickerWritesKeysAtTheTuningAndOctavesUnclamped) {
    Type("1.5 kHz");
    auto* picker = new KPianoFrequencyPicker(&spacer, field, piano, 20.0, 20000.0);
    EXPECT_EQ(piano.selected, 90);  // nearest 1500 Hz
    picker->Tuning().Set(432.0);
    picker->OnKeySelected(69);
    EXPECT_EQ(Text(), "432.0000");
    Type("440");
    picker->OnOctave(1);
    EXPECT_EQ(Text(), "880.0000");
    Type("15");
    picker->OnOctave(-1);
    EXPECT_EQ(Text(), "7.5000");
    EXPECT_EQ(piano.selected, 90);  // octaves leave the piano alone
    Type("0");
    EXPECT_EQ(picker->CurrentFrequency(), 1e-5);
    EXPECT_EQ(picker->KeyOfFrequency(picker->CurrentFrequency()), 0);
    Type("99 kHz");
    EXPECT_EQ(picker->CurrentFrequency(), 20000.0);
    ASSERT_NE(picker->OctaveUpButton(), nullptr);
    // The "Tuning" button shows and sets the tuning the keys are written at.
    KValueButton* tuning = picker->TuningButton();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->GetName(), KString("Tuning"));
    EXPECT_EQ(tuning->GetValue(), &picker->Tuning());
    ASSERT_NE(tuning->GetAttachedLabel(), nullptr);
    EXPECT_EQ(tuning->GetAttachedLabel()->GetName(), KString("TuningLabel"));
    tuning->EditOnce(picker->Tuning().ValueToNormalized(450.0));
    picker->OnKeySelected(69);
    EXPECT_EQ(Text(), "450.0000");
}

TEST_F(PickerRig, NotePickerReadsTheLeadingNumberAndWritesTheNoteName) {
    struct Case {
        const char* text;
        int32_t key;
    };
    for (const Case& c : {Case{"60 (C4)", 60}, Case{"-5", 0}, Case{"200x", 127}, Case{"abc", 0}})
        EXPECT_EQ(KPianoNotePicker::KeyOfText(KString::FromLatin1(c.text)), c.key) << c.text;
    Type("64");
    auto* picker = new KPianoNotePicker(&spacer, field, piano);
    EXPECT_EQ(piano.selected, 64);
    picker->OnKeySelected(60);
    EXPECT_EQ(Text(), "60 (C4)");
}

TEST_F(PickerRig, SyncLengthsNeedATempoAbove0) {
    auto* picker = new KNoteToFrequencyControl(&spacer, field, &TestTempo);
    g_tempo = 120.0;
    picker->OnLengthChanged();
    EXPECT_EQ(Text(), "500.0000");
    picker->NoteLength().SetStep(17);
    picker->OnLengthChanged();
    EXPECT_EQ(Text(), "750.0000");
    picker->NoteLength().SetStep(15);
    picker->OnLengthChanged();
    EXPECT_EQ(Text(), "333.3333");
    const int32_t writes = field.writes;
    for (double tempo : {0.0, -1.0}) {
        g_tempo = tempo;
        picker->OnLengthChanged();
    }
    EXPECT_EQ(field.writes, writes);
    g_tempo = 120.0;
}

// The "Sync" list shows the 39 lengths three a row; choosing one there
// writes its duration.
TEST_F(PickerRig, TheSyncListChoosesTheLength) {
    auto* picker = new KNoteToFrequencyControl(&spacer, field, &TestTempo);
    g_tempo = 120.0;
    KItemList* sync = picker->SyncList();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->GetName(), KString("Sync"));
    EXPECT_EQ(sync->GetCount(), knotelengths::kCount);
    EXPECT_EQ(sync->GetColumns(), 3);
    EXPECT_NE(sync->GetListFlags() & KItemList::kGrid, 0);
    EXPECT_EQ(sync->GetItemLabel(17).GetText(), KString("1/4 D"));
    sync->SetSelection(17, true);
    const KControlEventArgs change{nullptr, sync};
    sync->ChangeEvent.ExecuteImmediately(&change);
    EXPECT_EQ(Text(), "750.0000");
}

TEST_F(PickerRig, TapsWriteTheirMeanIntervalUntilAPauseStartsAgain) {
    auto* picker = new KNoteToFrequencyControl(&spacer, field, &TestTempo);
    struct Tap {
        uint32_t at;
        const char* text;  // after the tap
    };
    for (const Tap& t :
         {Tap{10000, ""}, Tap{10500, "500 ms"}, Tap{11000, "500 ms"}, Tap{11005, "502 ms"},  // within 9 ms: not counted
          Tap{14000, "502 ms"},  // a pause: a new measurement, nothing written
          Tap{14250, "250 ms"}}) {
        picker->OnTap(t.at);
        EXPECT_EQ(Text(), t.text) << t.at;
    }
    EXPECT_NE(picker->TapButton(), nullptr);
}

TEST(KValuePickerChoice, ByRangeAndByUnit) {
    EXPECT_EQ(PickerForFrequencyRange(20.0, 20000.0), KValuePickerKind::Frequency);
    EXPECT_EQ(PickerForFrequencyRange(1.0, 20.0), KValuePickerKind::None);
    EXPECT_EQ(PickerForFrequencyRange(20000.0, 40000.0), KValuePickerKind::None);
    struct Case {
        const char* text;
        KValuePickerKind kind;
    };
    for (const Case& c : {Case{"25 Hz", KValuePickerKind::Frequency}, Case{"15 Hz", KValuePickerKind::None},
                          Case{"1.2 KHZ", KValuePickerKind::Frequency}, Case{"3 ms", KValuePickerKind::Tempo},
                          Case{" ms", KValuePickerKind::None}, Case{"-6 dB", KValuePickerKind::None}})
        EXPECT_EQ(PickerForValueText(KString::FromLatin1(c.text)), c.kind) << c.text;
}
