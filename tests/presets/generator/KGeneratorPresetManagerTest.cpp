// Shape presets of a signal generator: a preset holds the whole generator,
// loading one marks the shape edited, and the current preset is the
// generator's own stored record.
#include "presets/generator/KGeneratorPresetManager.h"

#include "modulation/generator/KSignalGenerator.h"
#include "support/DataHome.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

TEST(KGeneratorPresetManager, APresetRestoresTheShapeAndMarksItEdited) {
    DataHome home;
    KSignalGenerator generator;
    KGeneratorPresetManager& manager = KGeneratorPresetManager::Attach(generator);
    EXPECT_EQ(generator.GetPresetManager(), &manager);
    EXPECT_EQ(manager.GetTypeName().ToUtf8(), "KSignalGenerator");
    generator.EditSettings().value = 7.0;
    ASSERT_TRUE(manager.CreatePreset(KString("Saw")));
    generator.EditSettings().value = 3.0;
    generator.SetChangedMark(0);
    generator.SetShapeMark(0);
    ASSERT_TRUE(manager.LoadNextPreset(1));
    EXPECT_DOUBLE_EQ(generator.EditSettings().value, 7.0);
    EXPECT_EQ(generator.GetChangedMark(), 1);
    EXPECT_EQ(generator.GetShapeMark(), 1);
    EXPECT_EQ(generator.CurrentPreset().identifier.ToUtf8(), "Saw");
    KXmlNode stored;
    KStoreContext writing;
    writing.flags = 1;
    generator.Store(stored, writing);
    EXPECT_EQ(xmltest::AttributeText(stored, "CurrentPresetID"), "Saw");
}
