// The parameter lock: held values survive a load, nested holds write back
// once, a hold follows the switch as it was when it began, and the stored
// "ParamLock" element.
#include "modulation/sections/KParamLock.h"

#include <gtest/gtest.h>

#include "io/xml/KXmlNode.h"
#include "support/MultiParameterTestSupport.h"
#include "support/XmlAttributeNames.h"

namespace {

const KStoreContext kParamLockWrite{1};
const KStoreContext kParamLockRead{0};

// A lock over targets T0 and T1 of a host without multiparameters.
struct ParamLockRig {
    ParamLockRig() : host(0, 3), lock(&host) {
        for (const char* name : {"T0", "T1"}) {
            ParameterLink& link = lock.AddLink(lock.CreateLink());
            link.SetParameterName(KString::FromLatin1(name));
            link.Resolve();
            link.SetEnabled(true);
        }
        lock.SetEnabled(true);
    }
    // What a load does to the targets.
    void Load(double value) {
        for (int i = 0; i < 3; ++i) host.Target(i).SetNormalizedValue(value);
    }

    FakeSectionHost host;
    KParamLock lock;
};

TEST(KParamLock, LockedValuesSurviveALoad) {
    struct Case {
        bool enabled;
        bool secondLinkEnabled;
        double t0, t1, t2;
    };
    for (const Case c :
         {Case{true, true, 0.25, 0.5, 0.9}, Case{true, false, 0.25, 0.9, 0.9}, Case{false, true, 0.9, 0.9, 0.9}}) {
        ParamLockRig rig;
        rig.lock.SetEnabled(c.enabled);
        rig.lock.LinkAt(1).SetEnabled(c.secondLinkEnabled);
        rig.host.Target(0).SetNormalizedValue(0.25);
        rig.host.Target(1).SetNormalizedValue(0.5);
        rig.lock.BeginHold();
        rig.Load(0.9);
        rig.lock.EndHold();
        EXPECT_DOUBLE_EQ(rig.host.Target(0).Position(), c.t0) << c.enabled << c.secondLinkEnabled;
        EXPECT_DOUBLE_EQ(rig.host.Target(1).Position(), c.t1) << c.enabled << c.secondLinkEnabled;
        EXPECT_DOUBLE_EQ(rig.host.Target(2).Position(), c.t2) << c.enabled << c.secondLinkEnabled;
        EXPECT_EQ(rig.lock.GetHoldCount(), 0);
    }
}

TEST(KParamLock, NestedHoldsTakeAndWriteBackOnce) {
    ParamLockRig rig;
    rig.host.Target(0).SetNormalizedValue(0.25);
    rig.lock.BeginHold();
    rig.Load(0.75);
    rig.lock.BeginHold();  // an inner load: the outer values stay taken
    rig.Load(0.9);
    rig.lock.EndHold();
    EXPECT_DOUBLE_EQ(rig.host.Target(0).Position(), 0.9);
    rig.lock.EndHold();
    EXPECT_DOUBLE_EQ(rig.host.Target(0).Position(), 0.25);
}

TEST(KParamLock, ALoadThatSwitchesTheLockOnDoesNotWriteBack) {
    ParamLockRig rig;
    rig.lock.SetEnabled(false);
    rig.host.Target(0).SetNormalizedValue(0.25);
    rig.lock.BeginHold();
    rig.Load(0.9);
    rig.lock.SetEnabled(true);  // read from the state being loaded
    rig.lock.EndHold();
    EXPECT_DOUBLE_EQ(rig.host.Target(0).Position(), 0.9);
    EXPECT_EQ(rig.lock.GetHoldCount(), 0);
}

TEST(KParamLock, ALoadThatReplacesTheListStillGetsTheTakenValuesBack) {
    ParamLockRig rig;
    rig.host.Target(0).SetNormalizedValue(0.25);
    KXmlNode stored(KString("Plugin"));
    rig.lock.Store(stored, kParamLockWrite);  // the lock as saved, T0 then at 0.25
    rig.host.Target(0).SetNormalizedValue(0.5);
    rig.lock.BeginHold();
    rig.Load(0.9);
    rig.lock.Store(stored, kParamLockRead);  // the state's own lock list replaces the links
    rig.lock.EndHold();
    EXPECT_DOUBLE_EQ(rig.host.Target(0).Position(), 0.5);
    KXmlNode none(KString("Plugin"));
    rig.lock.BeginHold();
    rig.Load(0.1);
    rig.lock.Store(none, kParamLockRead);  // a state without a lock list
    rig.lock.EndHold();
    EXPECT_DOUBLE_EQ(rig.host.Target(0).Position(), 0.5);
}

TEST(KParamLock, StoreRoundTripAndEmptyElement) {
    ParamLockRig rig;
    KXmlNode node(KString("Plugin"));
    rig.lock.Store(node, kParamLockWrite);
    KXmlNode* element = node.FindSubItem(KString("ParamLock"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(AttributeNames(*element), "Enabled");
    EXPECT_EQ(element->CountSubItems(KString("Parameter")), 2);

    ParamLockRig back;
    back.lock.Clear();
    back.lock.Store(node, kParamLockRead);
    EXPECT_TRUE(back.lock.IsEnabled());
    ASSERT_EQ(back.lock.GetLinkCount(), 2);
    EXPECT_EQ(back.lock.LinkAt(1).GetTargetIndex(), 1);

    KParamLock empty(&rig.host);
    KXmlNode clean(KString("Plugin"));
    empty.Store(clean, kParamLockWrite);
    EXPECT_EQ(clean.GetChildCount(), 0);
    rig.lock.Store(clean, kParamLockRead);
    EXPECT_FALSE(rig.lock.IsEnabled());
    EXPECT_EQ(rig.lock.GetLinkCount(), 0);
    EXPECT_EQ(clean.GetChildCount(), 0);
}

}  // namespace
