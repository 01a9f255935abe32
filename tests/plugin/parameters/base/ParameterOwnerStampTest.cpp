// The owner's change stamp: every road by which a value, a processing value,
// a ramp start, an open state or a binding of a parameter changes moves it,
// for every kind; a block that keeps decisions against the stamp relies on
// each of these.
#include <gtest/gtest.h>

#include <functional>

#include "support/ParameterSetFixture.h"
#include "support/ParameterTestSupport.h"

namespace {

struct StampCase {
    const char* road;
    std::function<void(ParameterSetFixture&)> write;
    // Run before the stamp is read: what the write needs to find.
    std::function<void(ParameterSetFixture&)> prepare = nullptr;
};

// A tree that loads every fixture parameter away from its default.
void WriteLoadedTree(KXmlNode& tree) {
    ParameterSetFixture other;
    for (KParameter* p : other.All())
        if (p->SetNormalizedValue(0.9)) p->NotifyChanged(p->GetNormalizedValue());
    for (KParameter* p : other.All()) p->Store(tree, WritingContext(), true);
}

}  // namespace

TEST(ParameterOwnerStamp, EveryWriteRoadMovesTheStamp) {
    static double bound = 0.25;
    static uint8_t boundByte = 1;
    KXmlNode loaded(KString("Set"));
    WriteLoadedTree(loaded);
    // clang-format off
    const StampCase cases[] = {
        {"double host value", [](ParameterSetFixture& f) { f.percent.SetNormalizedValue(0.7); }},
        {"double notify", [](ParameterSetFixture& f) { f.percent.NotifyChanged(0.7); }},
        {"update by code", [](ParameterSetFixture& f) { f.percent.Update(false, true, false); }},
        {"ramp begun by a block",
         [](ParameterSetFixture& f) {
             double start = 0.0, step = 0.0;
             EXPECT_TRUE(f.gain.GetRamp(64, start, step, 1.0));
         },
         [](ParameterSetFixture& f) { f.gain.NotifyChanged(0.9); }},
        {"ramp start moved", [](ParameterSetFixture& f) { f.percent.MoveRampStart(0.5); }},
        {"ramp reset", [](ParameterSetFixture& f) { f.gain.ResetRamp(); }},
        {"processing synced", [](ParameterSetFixture& f) { f.gain.SyncProcessingValue(); }},
        {"gain applied", [](ParameterSetFixture& f) { f.gain.ApplyGain(2.0); }},
        {"processing bound", [](ParameterSetFixture& f) { f.percent.BindProcessing(&bound); }},
        {"double loaded", [&loaded](ParameterSetFixture& f) { f.percent.Store(loaded, ReadingContext(), true); }},
        {"double loaded by key", [&loaded](ParameterSetFixture& f) {
             f.percent.StoreAs(loaded, ReadingContext(), KString("#Mix"), 0.2);
         }},
        {"switch by host", [](ParameterSetFixture& f) { f.onOff.SetNormalizedValue(0.0); }},
        {"switch byte by editor", [](ParameterSetFixture& f) { f.onOff.Set(false); }},
        {"switch loaded", [&loaded](ParameterSetFixture& f) { f.onOff.Store(loaded, ReadingContext(), true); }},
        {"switch loaded by key", [&loaded](ParameterSetFixture& f) {
             f.onOff.StoreAs(loaded, ReadingContext(), KString("#Enable"), true);
         }},
        {"switch bound", [](ParameterSetFixture& f) { f.onOff.BindValue(&boundByte); }},
        {"group by host", [](ParameterSetFixture& f) { f.group.SetNormalizedValue(1.0); }},
        {"group opened by code", [](ParameterSetFixture& f) { f.group.SetOpen(true); }},
        {"group loaded", [&loaded](ParameterSetFixture& f) { f.group.Store(loaded, ReadingContext(), true); }},
        {"group bound", [](ParameterSetFixture& f) { f.group.BindValue(&boundByte); }},
        {"integer by host", [](ParameterSetFixture& f) { f.integer.SetNormalizedValue(0.9); }},
        {"integer loaded", [&loaded](ParameterSetFixture& f) { f.integer.Store(loaded, ReadingContext(), true); }},
        {"integer loaded by key", [&loaded](ParameterSetFixture& f) {
             f.integer.StoreAs(loaded, ReadingContext(), KString("#Count"), 5);
         }},
        {"list by host", [](ParameterSetFixture& f) { f.byIndex.SetNormalizedValue(0.9); }},
        {"list loaded", [&loaded](ParameterSetFixture& f) { f.byIndex.Store(loaded, ReadingContext(), true); }},
    };
    // clang-format on
    for (const StampCase& c : cases) {
        ParameterSetFixture f;
        RecordingOwner owner;
        for (KParameter* p : f.All()) p->SetOwner(&owner);
        if (c.prepare) c.prepare(f);
        const uint32_t before = owner.GetChangeStamp();
        c.write(f);
        EXPECT_NE(owner.GetChangeStamp(), before) << c.road;
    }
}

// Reads, and a resting ramp (start equal to the value), leave it where it is.
TEST(ParameterOwnerStamp, ReadsAndRestingRampsLeaveTheStamp) {
    ParameterSetFixture f;
    RecordingOwner owner;
    for (KParameter* p : f.All()) p->SetOwner(&owner);
    const uint32_t before = owner.GetChangeStamp();
    double start = 0.0, step = 0.0;
    EXPECT_FALSE(f.gain.GetRamp(64, start, step, 1.0));
    for (KParameter* p : f.All()) {
        (void)p->GetNormalizedValue();
        (void)p->GetProcessingNormalized();
    }
    EXPECT_TRUE(f.onOff.Get());
    EXPECT_EQ(owner.GetChangeStamp(), before);
}
