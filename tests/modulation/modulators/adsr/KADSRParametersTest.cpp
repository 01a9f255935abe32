// The envelope's parameter set: names, identifiers and ranges in value
// order, defaults taken from the envelope when defined, and the binding that
// makes a parameter change an envelope change.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "core/locks/KLockGuard.h"
#include "core/locks/KReadWriteLock.h"
#include "core/text/formatting/KValueText.h"

#include "modulation/modulators/adsr/KADSRParameters.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "modulation/modulators/lfo/KLFOParameters.h"

namespace {

TEST(KADSRParameters, NamesIdentifiersAndRanges) {
    struct Case {
        KADSRValue which;
        const char* name;
        const char* identifier;
        double min;
        double max;
    };
    const Case cases[] = {
        {KADSRValue::Delay, "Delay", "Delay", 0.0, 10.0},
        {KADSRValue::TremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", 0.0, 10.0},
        {KADSRValue::Sustain, "Sustain", "Sustain", 0.0, 1.0},
        {KADSRValue::HoldLevel, "Hold level", "HoldLevel", 0.0, 1.0},
        {KADSRValue::ReleaseShape, "Release shape", "ReleaseShape", -1.0, 1.0},
        {KADSRValue::TremoloRate, "Tremolo rate", "TremoloRate", -2.0, 2.0},
    };
    KADSR envelope;
    KADSRParameters set;
    set.Define(envelope);
    for (const Case& c : cases) {
        KParameterDouble& p = set.At(c.which);
        EXPECT_EQ(p.GetNameText().ToUtf8(), c.name);
        EXPECT_EQ(p.GetIdentifier().ToUtf8(), c.identifier);
        EXPECT_EQ(p.DoubleValue().GetMin(), c.min) << c.name;
        EXPECT_EQ(p.DoubleValue().GetMax(), c.max) << c.name;
        EXPECT_TRUE(p.HasFlagA(KParameterBase::kPublic)) << c.name;
        EXPECT_EQ(p.DoubleValue().GetDefault(), KADSR::kDefaults[static_cast<size_t>(c.which)]) << c.name;
    }
}

// The seven reserved percent rows follow the fourteen: named, unbound,
// never in the host's table, and their edits reach no envelope value.
TEST(KADSRParameters, TheReservedRows) {
    const char* names[] = {"Reserved 6",  "Reserved 11", "Reserved 12", "Reserved 16",
                           "Reserved 17", "Reserved 19", "Reserved 20"};
    static_assert(std::size(names) == KADSRParameters::kReservedCount);
    KADSR envelope;
    KADSRParameters set;
    set.Define(envelope);
    KADSR::Values before{};
    for (int32_t k = 0; k < KADSR::kValueCount; ++k) before[k] = envelope.GetStored(static_cast<KADSRValue>(k));
    for (int32_t i = 0; i < KADSRParameters::kReservedCount; ++i) {
        KParameterDouble& p = set.Reserved(i);
        EXPECT_EQ(p.GetNameText().ToUtf8(), names[i]);
        EXPECT_EQ(p.GetIdentifier().ToUtf8(), names[i]);
        EXPECT_EQ(p.DoubleValue().GetMin(), 0.0);
        EXPECT_EQ(p.DoubleValue().GetMax(), 1.0);
        EXPECT_EQ(p.DoubleValue().GetDefault(), 0.0);
        EXPECT_FALSE(p.HasFlagA(KParameterBase::kPublic)) << names[i];
        EXPECT_EQ(p.GetText(), FormatPercent(0.0)) << names[i];
        p.SetNormalizedValue(0.5);
    }
    for (int32_t k = 0; k < KADSR::kValueCount; ++k)
        EXPECT_EQ(envelope.GetStored(static_cast<KADSRValue>(k)), before[k]) << k;
}

// The pitch group: the shift in octaves and semitones shown signed, and in
// cents.
TEST(KPitchParameters, SignedTexts) {
    KPitchParameters pitch;
    EXPECT_EQ(pitch.octaves.Value().GetFormat().ToUtf8(), "{+0}");
    EXPECT_EQ(pitch.semitones.Value().GetFormat().ToUtf8(), "{+0}");
    pitch.semitones.Value().Set(3);
    EXPECT_EQ(pitch.semitones.GetText().ToUtf8(), "+3");
    EXPECT_TRUE(pitch.octaves.Value().SetText(KString("+2")));
    EXPECT_EQ(pitch.octaves.Value().Get(), 2);
    EXPECT_EQ(pitch.cents.GetText().ToUtf8(), "0");
}

TEST(KADSRParameters, AModulatorsSetStartsFromItsEnvelopeAndEditsIt) {
    KLFO lfo;
    lfo.DefineParameters();
    lfo.DefineShapeAndADSRParameters();
    KADSRParameters& set = lfo.EnvelopeParameters();
    EXPECT_TRUE(set.IsPublic());
    EXPECT_EQ(set.GetFlags(), 1);
    EXPECT_EQ(set.At(KADSRValue::Attack).DoubleValue().GetDefault(), 0.02);
    EXPECT_EQ(set.At(KADSRValue::Sustain).DoubleValue().GetDefault(), 1.0);
    KADSR& envelope = lfo.Envelope();
    envelope.SetChanged(false);
    KParameterDouble& release = set.At(KADSRValue::Release);
    const double x = release.DoubleValue().ValueToNormalized(0.75);
    if (release.SetNormalizedValue(x)) release.NotifyChanged(x);
    EXPECT_NEAR(envelope.GetStored(KADSRValue::Release), 0.75, 1e-12);
    EXPECT_NEAR(envelope.Get(KADSRValue::Release), 0.75, 1e-12);
    EXPECT_TRUE(envelope.IsChanged());
    // And the other way: the envelope's value is the parameter's.
    envelope.Set(KADSRValue::Tremolo, 0.4);
    EXPECT_EQ(set.At(KADSRValue::Tremolo).DoubleValue().Get(), 0.4);
}

// The envelope's sustain and hold levels are the levels it reaches, so their
// decibels are those of the value itself.
TEST(KADSRParameters, LevelsAreLinearAmplitudesShownInDecibels) {
    KADSR envelope;
    KADSRParameters set;
    set.Define(envelope);
    for (KADSRValue which : {KADSRValue::Sustain, KADSRValue::HoldLevel}) {
        KParameterDouble& p = set.At(which);
        p.DoubleValue().Set(0.5);
        EXPECT_EQ(p.GetText(), FormatAmplitudeDb(0.5));
        EXPECT_EQ(p.FormatValue(0.25), FormatAmplitudeDb(0.25));
        EXPECT_TRUE(p.DoubleValue().SetText(KString("-6")));
        EXPECT_NEAR(envelope.GetStored(which), std::pow(10.0, -0.3), 1e-12);
        EXPECT_NEAR(p.ParseText(KString("-6")), std::pow(10.0, -0.3), 1e-12);
    }
}

// Applying a value copies the stored set over the working one under the
// envelope's lock; while another thread holds it the copy waits for the
// next Update, which reads the working set under that lock.
TEST(KADSRParameters, AnAppliedValueReachesTheWorkingSetUnderTheEnvelopesLock) {
    KReadWriteLock lock;
    KADSR envelope;
    envelope.SetLock(&lock);
    KADSRParameters set;
    set.Define(envelope);
    KParameterDouble& attack = set.At(KADSRValue::Attack);
    KParameterDouble& sustain = set.At(KADSRValue::Sustain);
    attack.DoubleValue().Set(0.5);
    sustain.DoubleValue().Set(0.25);
    std::atomic<int> stage{0};
    std::thread holder([&] {
        KLockGuard hold(lock, true, true);
        stage = 1;
        while (stage.load() != 2) std::this_thread::yield();
    });
    while (stage.load() != 1) std::this_thread::yield();
    attack.SyncProcessingValue();
    EXPECT_EQ(envelope.Get(KADSRValue::Attack), KADSR::kDefaults[static_cast<size_t>(KADSRValue::Attack)]);
    stage = 2;
    holder.join();
    envelope.Update();
    EXPECT_EQ(envelope.Get(KADSRValue::Attack), 0.5);
    EXPECT_EQ(envelope.Get(KADSRValue::Sustain), 0.25);  // the whole set
    attack.DoubleValue().Set(0.125);
    attack.SyncProcessingValue();
    EXPECT_EQ(envelope.Get(KADSRValue::Attack), 0.125);
}

}  // namespace

namespace {

// The envelope's levels take a gain as a factor on the level and ramp
// linearly in amplitude; the other rows keep the base's (no gain, no ramp).
TEST(KADSRParameters, LevelsTakeGainsAndRampLinearly) {
    KADSR envelope;
    KADSRParameters set;
    set.Define(envelope);
    KParameterDouble& sustain = set.At(KADSRValue::Sustain);
    sustain.DoubleValue().Set(0.8);
    sustain.SyncProcessingValue();
    double start = -1.0, step = -1.0;
    EXPECT_FALSE(sustain.GetRamp(100, start, step, 2.0));
    EXPECT_DOUBLE_EQ(start, 1.6);
    EXPECT_EQ(step, 0.0);

    EXPECT_TRUE(sustain.ApplyGain(0.5));
    EXPECT_DOUBLE_EQ(sustain.DoubleValue().Get(), 0.4);
    EXPECT_DOUBLE_EQ(sustain.GetProcessingValue(), 0.4);
    EXPECT_TRUE(sustain.GetRamp(100, start, step, 2.0));
    EXPECT_DOUBLE_EQ(start, 1.6);
    EXPECT_DOUBLE_EQ(step, 2.0 * (0.4 - 0.8) / 100);
    // The ramp has arrived; the next block rests.
    EXPECT_FALSE(sustain.GetRamp(100, start, step, 1.0));
    EXPECT_DOUBLE_EQ(start, 0.4);

    // Kept in the range; a factor that gives no number changes nothing.
    EXPECT_TRUE(sustain.ApplyGain(10.0));
    EXPECT_DOUBLE_EQ(sustain.DoubleValue().Get(), 1.0);
    EXPECT_FALSE(sustain.ApplyGain(std::nan("")));
    EXPECT_DOUBLE_EQ(sustain.DoubleValue().Get(), 1.0);

    EXPECT_FALSE(set.At(KADSRValue::Attack).ApplyGain(0.5));
}

}  // namespace
