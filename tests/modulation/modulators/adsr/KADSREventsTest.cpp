// The envelope's events: a load or the randomizer's post-processing refresh
// the bound parameters through the values' events; a parameter change and a
// tempo change make their events due without posting them (no lock, no heap
// call where they happen), and the GUI side posts each once. The tremolo
// generator works under the envelope's lock, or its own without one.
#include <gtest/gtest.h>

#include "core/events/KEventReceiver.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/math/KSharedRandom.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/modulators/adsr/KADSRParameters.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "support/AllocationCounter.h"
#include "support/XmlTestSupport.h"

namespace {

struct Counter : KEventReceiver {
    int32_t changes = 0;
    int32_t OnChange(const KParameterEvent&) {
        ++changes;
        return 0;
    }
    int32_t OnEvent(const KEventPayload&) { return 0; }
};

struct Envelope {
    KADSR adsr;
    KADSRParameters set;
    Envelope() { set.Define(adsr); }
};

TEST(KADSREvents, ALoadRefreshesEveryParameterAndTheRandomizerTheTremolo) {
    Envelope e;
    Counter attack;
    Counter tremolo;
    e.set.At(KADSRValue::Attack).OnChange().AddHandler(&attack, &Counter::OnChange);
    e.set.At(KADSRValue::Tremolo).OnChange().AddHandler(&tremolo, &Counter::OnChange);
    KXmlNode node;
    node.SetAttribute(KXmlName("Attack"), xmltest::Text("1.5"));
    e.adsr.Store(node, KStoreContext{});
    EXPECT_EQ(attack.changes, 1);
    EXPECT_EQ(tremolo.changes, 1);
    EXPECT_DOUBLE_EQ(e.set.At(KADSRValue::Attack).DoubleValue().Get(), 1.5);

    // Two draws in three take the tremolo away and say so; the third keeps it.
    int32_t taken = 0;
    for (int32_t i = 0; i < 30; ++i) {
        e.adsr.Set(KADSRValue::Tremolo, 0.5);
        const int32_t before = tremolo.changes;
        e.adsr.AfterRandomPreset();
        const bool gone = e.adsr.Get(KADSRValue::Tremolo) == 0.0;
        taken += gone ? 1 : 0;
        EXPECT_EQ(tremolo.changes - before, gone ? 1 : 0);
    }
    EXPECT_GT(taken, 10);
    EXPECT_LT(taken, 30);
}

TEST(KADSREvents, ChangesAreDueWhereTheyHappenAndPostedOnceLater) {
    struct Case {
        const char* what;
        bool listened;
        int32_t pending;
    };
    for (const Case c : {Case{"change", true, 1}, Case{"tempo", true, 1}, Case{"change", false, 0}}) {
        Envelope e;
        e.adsr.SetSampleRate(48000.0);
        const bool tempo = std::string(c.what) == "tempo";
        KEvent<KEventPayload>& event = tempo ? e.adsr.TempoEvent() : e.adsr.ChangeEvent();
        Counter listener;
        if (c.listened) event.AddHandler(&listener, &Counter::OnEvent);
        {
            testsupport::AllocationCounter heap;
            if (tempo) {
                e.adsr.SetTempo(e.adsr.SharedCurve(), 133.0);
            } else {
                KParameterDouble& p = e.set.At(KADSRValue::Decay);
                p.SetNormalizedValue(0.3);
                p.NotifyChanged(0.3);
            }
            EXPECT_EQ(heap.Allocations(), 0u) << c.what;
        }
        EXPECT_EQ(event.PendingCount(), 0) << c.what;
        KEventQueue queue;
        e.adsr.PostPendingEvents(&queue);
        e.adsr.PostPendingEvents(&queue);
        EXPECT_EQ(event.PendingCount(), c.pending) << c.what;
        // The same tempo again is no change.
        e.adsr.SetTempo(e.adsr.SharedCurve(), 133.0);
        event.CancelPending();
        e.adsr.PostPendingEvents(&queue);
        EXPECT_EQ(event.PendingCount(), 0) << c.what;
    }
}

TEST(KADSREvents, TheModulatorsIdleUpdatePostsTheEnvelopesEvents) {
    KLFO lfo;
    lfo.DefineShapeAndADSRParameters();
    Counter listener;
    lfo.Envelope().TempoEvent().AddHandler(&listener, &Counter::OnEvent);
    lfo.Envelope().SetTempo(lfo.Envelope().SharedCurve(), 90.0);
    lfo.ProcessUpdate();
    EXPECT_EQ(lfo.Envelope().TempoEvent().PendingCount(), 1);
    lfo.Envelope().TempoEvent().CancelPending();
}

TEST(KADSREvents, TheTremoloGeneratorWorksUnderTheEnvelopesLock) {
    KADSR adsr;
    adsr.Update();
    KSignalGenerator* generator = adsr.TremoloGenerator();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->Operations().envelope.GetLock(), &generator->Lock());
    KCriticalSectionLock lock;
    adsr.SetLock(&lock);
    for (const KEnvelope* curve : {&generator->Operations().envelope, &generator->Operations().transform,
                                   &generator->Operations().amplitudeTransform}) {
        EXPECT_EQ(curve->GetLock(), &lock);
    }
    adsr.SetLock(nullptr);
    EXPECT_EQ(generator->Operations().transform.GetLock(), &generator->Lock());
    // Made by a store, it is bound at once.
    KADSR stored;
    stored.SetLock(&lock);
    KXmlNode node;
    stored.Store(node, KStoreContext{});
    ASSERT_NE(stored.TremoloGenerator(), nullptr);
    EXPECT_EQ(stored.TremoloGenerator()->Operations().amplitudeTransform.GetLock(), &lock);
}

}  // namespace
