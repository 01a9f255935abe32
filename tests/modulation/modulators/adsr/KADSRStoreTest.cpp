// The ADSR's settings store: defaults read from an empty node and written as
// nothing, sync texts by name, custom shapes, the reset of the drawn curves,
// outside numbers kept in range, round trips, and the randomizer's
// post-processing.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "core/math/KSharedRandom.h"
#include "io/xml/KXmlNode.h"
#include "modulation/modulators/adsr/KADSR.h"
#include "modulation/modulators/adsr/KADSRSync.h"
#include "support/XmlRoundTrip.h"
#include "support/XmlTestSupport.h"

namespace {

constexpr KStoreContext kADSRStoreWrite{1};
constexpr KStoreContext kADSRStoreRead{0};

KVariant Number(double value) {
    KVariant v;
    v.SetDouble(value);
    return v;
}

TEST(KADSRStore, AnEmptyNodeGivesTheDefaults) {
    KADSR adsr;
    adsr.SetSampleRate(48000.0);
    adsr.Set(KADSRValue::Attack, 2.0);
    adsr.Set(KADSRValue::Sustain, 0.1);
    adsr.SetImmediateRelease(false);
    adsr.SetStageSync(3);
    adsr.SetChanged(false);
    KXmlNode empty(KString("MIDIEnvelope"));
    adsr.Store(empty, kADSRStoreRead);
    for (int32_t k = 0; k < KADSR::kValueCount; ++k) {
        EXPECT_EQ(adsr.Get(static_cast<KADSRValue>(k)), KADSR::kDefaults[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(adsr.GetStored(static_cast<KADSRValue>(k)), KADSR::kDefaults[static_cast<size_t>(k)]) << k;
    }
    EXPECT_EQ(adsr.Get(KADSRValue::TremoloRate), 0.7781512503836436);
    EXPECT_TRUE(adsr.IsImmediateRelease());
    EXPECT_FALSE(adsr.IsCustomShape());
    EXPECT_EQ(adsr.GetStageSync(), 0);
    EXPECT_EQ(adsr.GetTremoloSync(), 0);
    EXPECT_TRUE(adsr.IsChanged());
    EXPECT_EQ(adsr.SharedCurve().attackEnd, 480.0);  // updated at once

    KXmlNode written(KString("MIDIEnvelope"));
    KADSR fresh;
    fresh.Store(written, kADSRStoreWrite);
    EXPECT_EQ(written.Attributes().Count(), 0);
}

TEST(KADSRStore, KeysAndTexts) {
    KADSR adsr;
    adsr.SetImmediateRelease(false);
    adsr.SetStageSync(1);
    adsr.SetTremoloSync(16);
    adsr.Set(KADSRValue::Sustain, 0.25);
    KXmlNode node(KString("MIDIEnvelope"));
    adsr.Store(node, kADSRStoreWrite);
    EXPECT_EQ(xmltest::AttributeText(node, "ImmediateRelease"), "0");
    EXPECT_EQ(xmltest::AttributeText(node, "ADSRTempoSync"), "Straight");
    EXPECT_EQ(xmltest::AttributeText(node, "TempoSync"), "1/4 T");
    EXPECT_EQ(xmltest::AttributeText(node, "Sustain"), "0.25");

    struct Case {
        const char* text;
        int32_t want;
    };
    const Case cases[] = {{"straight", 1}, {"1/4", 7}, {"OFF", 0}, {"", 0}, {"Crooked", 0}};
    for (const Case& k : cases) {
        KXmlNode read(KString("MIDIEnvelope"));
        read.SetAttribute(KXmlName("ADSRTempoSync"), xmltest::Text(k.text));
        KADSR r;
        r.Store(read, kADSRStoreRead);
        EXPECT_EQ(r.GetStageSync(), k.want) << k.text;
    }
}

// The tremolo's note value travels as its keyword, read in any letter case;
// a text that is no keyword reads as 0 ("Off"), and 0 writes nothing.
TEST(KADSRStore, TempoSyncKeywordsInAnyCase) {
    for (int32_t index = 0; index < kADSRTremoloSyncCount; ++index) {
        KADSR adsr;
        adsr.SetTremoloSync(index);
        KXmlNode written(KString("MIDIEnvelope"));
        adsr.Store(written, kADSRStoreWrite);
        EXPECT_EQ(written.HasAttribute(KXmlName("TempoSync")), index != 0) << index;
        std::string upper = kADSRTremoloSyncNames[index], lower = upper;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& text : {upper, lower}) {
            KXmlNode read(KString("MIDIEnvelope"));
            read.SetAttribute(KXmlName("TempoSync"), xmltest::Text(text.c_str()));
            KADSR r;
            r.Store(read, kADSRStoreRead);
            EXPECT_EQ(r.GetTremoloSync(), index) << text;
        }
    }
    struct Case {
        const char* text;
        int32_t want;
    };
    const Case cases[] = {{"1/4 t", 16}, {"1/4T", 0}, {"1/4 T ", 0}, {"1/128", 0}, {"", 0}, {"32 t", 2}};
    for (const Case& k : cases) {
        KXmlNode read(KString("MIDIEnvelope"));
        read.SetAttribute(KXmlName("TempoSync"), xmltest::Text(k.text));
        KADSR r;
        r.SetTremoloSync(5);
        r.Store(read, kADSRStoreRead);
        EXPECT_EQ(r.GetTremoloSync(), k.want) << k.text;
    }
}

TEST(KADSRStore, CustomShapeKeepsTheStandardValuesAndStoresTheCurves) {
    KXmlNode node(KString("MIDIEnvelope"));
    KADSR custom;
    custom.SetCustomShape(true);
    custom.Store(node, kADSRStoreWrite);
    EXPECT_EQ(xmltest::AttributeText(node, "CustomShape"), "1");
    node.SetAttribute(KXmlName("Sustain"), Number(0.2));
    KADSR adsr;
    adsr.SetSampleRate(48000.0);
    adsr.Store(node, kADSRStoreRead);
    EXPECT_TRUE(adsr.IsCustomShape());
    EXPECT_EQ(adsr.Get(KADSRValue::Sustain), 0.5);  // not read with a custom shape
    // The custom course: attack curve over the attack, release from its end level.
    const KADSRCurve& c = adsr.SharedCurve();
    EXPECT_EQ(c.attackEnd, 480.0);
    EXPECT_DOUBLE_EQ(c.releaseStart, 480.0 + 2400.0);
    KADSRCurve running;
    adsr.Trigger(running, 0);
    EXPECT_NEAR(running.evaluator.ValueAt(240.0), 1.0, 1e-9);
    EXPECT_NEAR(running.evaluator.ValueAt(c.releaseStart), 0.5, 1e-9);

    KXmlNode written(KString("MIDIEnvelope"));
    adsr.Store(written, kADSRStoreWrite);
    EXPECT_NE(written.FindSubItem(KString("EnvelopeAttack")), nullptr);
    EXPECT_NE(written.FindSubItem(KString("EnvelopeRelease")), nullptr);
    EXPECT_FALSE(written.HasAttribute(KXmlName("Sustain")));

    // A standard shape read afterwards resets the drawn curves.
    adsr.AttackCurve().GetPoint(1).y = 0.9;
    KXmlNode standard(KString("MIDIEnvelope"));
    adsr.Store(standard, kADSRStoreRead);
    ASSERT_EQ(adsr.AttackCurve().GetPointCount(), 3);
    EXPECT_EQ(adsr.AttackCurve().GetPoint(1).y, 1.0);
    EXPECT_EQ(adsr.AttackCurve().GetPoint(2).y, 0.5);
    ASSERT_EQ(adsr.ReleaseCurve().GetPointCount(), 2);
    EXPECT_EQ(adsr.ReleaseCurve().GetPoint(0).y, 1.0);
}

TEST(KADSRStore, StoredNumbersStayInTheirRanges) {
    struct Case {
        const char* key;
        KADSRValue which;
        double stored, want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"Attack", KADSRValue::Attack, 1e300, 10.0},
        {"Attack", KADSRValue::Attack, -5.0, 0.0},
        {"Attack", KADSRValue::Attack, nan, 0.01},
        {"Sustain", KADSRValue::Sustain, 7.0, 1.0},
        {"TremoloRate", KADSRValue::TremoloRate, -9.0, -2.0},
        {"Release", KADSRValue::Release, INFINITY, 0.05},
    };
    for (const Case& k : cases) {
        KXmlNode node(KString("MIDIEnvelope"));
        node.SetAttribute(KXmlName(KString::FromLatin1(k.key)), Number(k.stored));
        KADSR adsr;
        adsr.SetSampleRate(48000.0);
        adsr.Store(node, kADSRStoreRead);
        EXPECT_EQ(adsr.Get(k.which), k.want) << k.key << " " << k.stored;
        EXPECT_TRUE(std::isfinite(adsr.SharedCurve().releaseEnd));
    }
}

TEST(KADSRStore, RoundTripIsExact) {
    KADSR adsr;
    const double values[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.15, -0.25, 0.35, -0.45, 1.25};
    for (int32_t k = 0; k < KADSR::kValueCount; ++k) adsr.Set(static_cast<KADSRValue>(k), values[k]);
    adsr.SetTremoloInDecayStage(true);
    adsr.SetTremoloBySustain(true);
    adsr.SetTremoloSync(5);
    adsr.SetStageSync(6);
    KXmlNode first(KString("MIDIEnvelope"));
    adsr.Store(first, kADSRStoreWrite);
    KADSR loaded;
    loaded.Store(first, kADSRStoreRead);
    for (int32_t k = 0; k < KADSR::kValueCount; ++k) EXPECT_EQ(loaded.Get(static_cast<KADSRValue>(k)), values[k]) << k;
    KXmlNode second(KString("MIDIEnvelope"));
    loaded.Store(second, kADSRStoreWrite);
    EXPECT_EQ(xmlroundtrip::Difference(first, second, false), "");
}

TEST(KADSRStore, AfterRandomizeDropsTheTremoloTwiceInThree) {
    SharedRandom::SetState(0x1234ABCD);
    int32_t kept = 0, expected = 0;
    for (int32_t i = 0; i < 300; ++i) {
        KADSR adsr;
        adsr.Set(KADSRValue::Tremolo, 0.5);
        adsr.Update();
        // The one shared generator: whatever drew before, the next draw decides.
        const uint64_t state = SharedRandom::Step(SharedRandom::GetState());
        if ((static_cast<uint32_t>(state >> 16)) % 3 == 0) ++expected;
        adsr.AfterRandomize();
        EXPECT_EQ(adsr.Get(KADSRValue::Tremolo), adsr.GetStored(KADSRValue::Tremolo));
        EXPECT_EQ(adsr.SharedCurve().tremoloOn, adsr.Get(KADSRValue::Tremolo) > 0.0);
        if (adsr.Get(KADSRValue::Tremolo) > 0.0) ++kept;
    }
    EXPECT_EQ(kept, expected);
    EXPECT_GT(kept, 60);
    EXPECT_LT(kept, 140);
}

}  // namespace
