// Presets of an ADSR envelope: a preset holds the envelope's settings, the
// current preset is the envelope's own record and travels with its store.
#include "presets/adsr/KADSRPresetManager.h"

#include "modulation/modulators/adsr/KADSR.h"
#include "support/DataHome.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

TEST(KADSRPresetManager, APresetRestoresTheEnvelopeAndIsStoredAsCurrent) {
    DataHome home;
    KADSR adsr;
    KADSRPresetManager& manager = KADSRPresetManager::Attach(adsr);
    EXPECT_EQ(adsr.GetPresetManager(), &manager);
    EXPECT_EQ(manager.GetTypeName().ToUtf8(), "KADSR");
    adsr.Set(KADSRValue::Attack, 1.5);
    adsr.SetStageSync(2);
    ASSERT_TRUE(manager.CreatePreset(KString("Slow")));
    adsr.Set(KADSRValue::Attack, 0.1);
    adsr.SetStageSync(0);
    ASSERT_TRUE(manager.LoadNextPreset(1));
    EXPECT_DOUBLE_EQ(adsr.Get(KADSRValue::Attack), 1.5);
    EXPECT_EQ(adsr.GetStageSync(), 2);
    EXPECT_EQ(adsr.CurrentPreset().identifier.ToUtf8(), "Slow");

    KStoreContext writing;
    writing.flags = 1;
    KXmlNode stored;
    adsr.Store(stored, writing);
    EXPECT_EQ(xmltest::AttributeText(stored, "CurrentPresetID"), "Slow");
    KADSR back;
    back.Store(stored, KStoreContext{});
    EXPECT_EQ(back.CurrentPreset().identifier.ToUtf8(), "Slow");
    EXPECT_EQ(back.CurrentPreset().name.ToUtf8(), "Slow");
    KXmlNode again;
    back.Store(again, writing);
    EXPECT_EQ(xmltest::SaveKBXBytes(again), xmltest::SaveKBXBytes(stored));
}

TEST(KADSRPresetManager, ACancelledNameSavesNothing) {
    KADSR adsr;
    adsr.Set(KADSRValue::Attack, 1.5);
    const KPresetNameDialog previous = SetPresetNameDialog([](KString&, KString&) { return false; });
    KXmlNode node(KString("preset"));
    EXPECT_FALSE(adsr.SavePreset(node, 0, false, KString("Slow")));
    EXPECT_FALSE(node.HasAttribute(KXmlName("Attack")));
    SetPresetNameDialog(previous);
    EXPECT_TRUE(adsr.SavePreset(node, 0, true, KString()));
    EXPECT_TRUE(node.HasAttribute(KXmlName("Attack")));
}
