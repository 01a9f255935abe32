#include "plugin/modular/KAudioPluginModular.h"

#include "support/HostBlock.h"
#include "support/ModularTestContainer.h"
#include "support/PassThroughPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PassThroughPlugin;

std::unique_ptr<KAudioPlugin> ModularModuleSlotMakePassThrough() { return std::make_unique<PassThroughPlugin>(); }

std::unique_ptr<KAudioPlugin> MakeReducer() {
    auto module = std::make_unique<PassThroughPlugin>();
    module->Options().gainReductionDisplay = true;
    return module;
}

// A container with a pass-through type and one whose module shows its gain
// reduction; it counts the editor set-ups a rename asks for.
class SlotContainer : public KAudioPluginModular {
public:
    SlotContainer() : KAudioPluginModular(testsupport::ModularConstruction()) {
        SetClassName(KString("SlotTest"), KString("Tools"));
        KModuleType pass;
        pass.key = KString("Pass");
        pass.factory = &ModularModuleSlotMakePassThrough;
        Registry().Add(pass);
        KModuleType reducer;
        reducer.key = KString("Reducer");
        reducer.factory = &MakeReducer;
        Registry().Add(reducer);
    }
    void OnSetupGUI() override { ++guiSetups; }
    const KModuleType& Type(const char* key) { return *Registry().FindByName(KString::FromLatin1(key)); }

    int32_t guiSetups = 0;
};

std::unique_ptr<SlotContainer> MakeContainer(bool meters) {
    auto modular = std::make_unique<SlotContainer>();
    modular->SetKeepMeters(meters);
    modular->Initialize();
    modular->SetHostSampleRate(48000.0);
    modular->Setup();
    return modular;
}

bool HasRow(KAudioPlugin& plugin, const std::string& name) {
    for (int32_t row = 0; row < plugin.GetHostRowCount(); ++row)
        if (plugin.GetHostParameterName(row, true) == KString::FromLatin1(name)) return true;
    return false;
}

// The meters a module shows join its "Enabled" and "Bank" under its name
// when the container keeps meters; the gain-reduction meter only for a
// module that declares it.
TEST(KModularModuleSlot, PublishesItsMetersWithItsSwitches) {
    struct Case {
        bool keepMeters;
        const char* type;
        const char* name;
        bool meters;
        bool reduction;
    };
    const Case cases[] = {
        {true, "Pass", "Pass 1", true, false},
        {true, "Reducer", "Reducer 1", true, true},
        {false, "Reducer", "Reducer 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.keepMeters ? " with meters" : " without meters"));
        auto modular = MakeContainer(c.keepMeters);
        modular->PlaceModule(0, 0, modular->Type(c.type));
        modular->ClearParameters();
        modular->AddHostParameters();
        const std::string prefix = std::string(c.name) + " - ";
        EXPECT_TRUE(HasRow(*modular, prefix + "Enabled"));
        EXPECT_TRUE(HasRow(*modular, prefix + "Bank"));
        for (const char* meter : {"Meters - In", "Meters - In dB", "Meters - Out", "Meters - Out dB"})
            EXPECT_EQ(HasRow(*modular, prefix + meter), c.meters) << meter;
        EXPECT_EQ(HasRow(*modular, prefix + "Meters - Gain reduction"), c.reduction);
        EXPECT_FALSE(HasRow(*modular, prefix + "Meters - Level detector"));
    }
}

// A full-scale block reads 1 and 0 dB; silence reads the meter's floor.
TEST(KModularModuleSlot, MetersFollowTheBlockThroughTheModule) {
    auto modular = MakeContainer(true);
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, modular->Type("Pass"));
    testsupport::HostBlock block(*modular, 32);
    block.In(0)[5] = -1.0f;
    modular->ProcessBasicPlugin(block.Ins(), block.Outs(), 32);
    EXPECT_DOUBLE_EQ(slot->GetMeterValue(KModuleMeter::In), 1.0);
    EXPECT_DOUBLE_EQ(slot->GetMeterValue(KModuleMeter::OutDb), 0.0);
    auto quiet = MakeContainer(true);
    KModularModuleSlot* silent = quiet->PlaceModule(0, 0, quiet->Type("Pass"));
    testsupport::HostBlock zeros(*quiet, 32);
    quiet->ProcessBasicPlugin(zeros.Ins(), zeros.Outs(), 32);
    EXPECT_DOUBLE_EQ(silent->GetMeterValue(KModuleMeter::In), 0.0);
    EXPECT_DOUBLE_EQ(silent->GetMeterValue(KModuleMeter::InDb), -80.0);
}

// What a placed module reports of its gain and detector reaches its slot's
// meters, as in every module container.
TEST(KModularModuleSlot, AModulesFeedsReachItsSlotsMeters) {
    auto modular = MakeContainer(true);
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, modular->Type("Reducer"));
    std::vector<float> gain(16, 1.0f), detector(16, 0.0f);
    gain[3] = 0.5f;
    detector[7] = -0.25f;
    float* gains[] = {gain.data()};
    float* detectors[] = {detector.data()};
    modular->FeedAnalyzer(slot->Module(), gains, 16, 1);
    modular->ForwardToParent(slot->Module(), detectors, 16, 1);
    EXPECT_NEAR(slot->GetMeterValue(KModuleMeter::GainReduction), 20.0 * std::log10(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(slot->GetMeterValue(KModuleMeter::LevelDetector), 0.25);
}

TEST(KModularModuleSlot, RenameKeepsTheNameThroughTheStoreAndSetsTheEditorUpAgain) {
    auto modular = MakeContainer(false);
    modular->PlaceModule(0, 0, modular->Type("Pass"))->Rename(KString("Lead"));
    EXPECT_EQ(modular->guiSetups, 1);
    EXPECT_TRUE(modular->GetEntry(0)->IsRenamed());
    KXmlNode stored;
    modular->Store(stored, KStoreContext{1u});
    auto loaded = MakeContainer(false);
    loaded->Store(stored, KStoreContext{0u});
    ASSERT_EQ(loaded->GetSlotCount(), 1);
    EXPECT_EQ(loaded->GetEntry(0)->GetName(), KString("Lead"));
    EXPECT_TRUE(loaded->GetEntry(0)->IsRenamed());
    // A slot the user never named stores no "Renamed" and reads it clear.
    auto plain = MakeContainer(false);
    plain->PlaceModule(0, 0, plain->Type("Pass"));
    KXmlNode plainStored;
    plain->Store(plainStored, KStoreContext{1u});
    loaded->Store(plainStored, KStoreContext{0u});
    EXPECT_FALSE(loaded->GetEntry(0)->IsRenamed());
}

TEST(KModularModuleSlot, TheGridTakesItsSizeOnlyWhileItHoldsNoModule) {
    auto modular = std::make_unique<SlotContainer>();
    modular->SetColumnCount(3);
    modular->SetRowCount(4);
    modular->Initialize();
    EXPECT_EQ(modular->GetColumnCount(), 3);
    EXPECT_EQ(modular->GetRowCount(), 4);
    for (int32_t c = 0; c < 3; ++c) EXPECT_TRUE(modular->GetColumnOutputEnabled(c));
    EXPECT_NE(modular->PlaceModule(2, 3, modular->Type("Pass"), false), nullptr);
    EXPECT_EQ(modular->PlaceModule(3, 0, modular->Type("Pass"), false), nullptr);
    EXPECT_EQ(modular->PlaceModule(0, 4, modular->Type("Pass"), false), nullptr);
    modular->SetColumnCount(8);
    modular->SetRowCount(16);
    EXPECT_EQ(modular->GetColumnCount(), 3);
    EXPECT_EQ(modular->GetRowCount(), 4);
    EXPECT_EQ(modular->GetSlot(2, 3), modular->GetEntry(0));
}

// Grids past the inline sizes (six columns, sixteen rows) keep every cell.
TEST(KModularModuleSlot, EveryCellOfAnyGridSizeHoldsItsOwnSlot) {
    struct Case {
        int32_t columns, rows;
    };
    for (const Case c : {Case{1, 1}, Case{6, 16}, Case{9, 21}}) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        auto modular = std::make_unique<SlotContainer>();
        modular->SetColumnCount(c.columns);
        modular->SetRowCount(c.rows);
        modular->Initialize();
        for (int32_t x = 0; x < c.columns; ++x) {
            EXPECT_TRUE(modular->GetColumnOutputEnabled(x));
            for (int32_t y = 0; y < c.rows; ++y) ASSERT_EQ(modular->GetSlot(x, y), nullptr);
        }
        KModularModuleSlot* first = modular->PlaceModule(0, 0, modular->Type("Pass"), false);
        KModularModuleSlot* last = modular->PlaceModule(c.columns - 1, c.rows - 1, modular->Type("Pass"), false);
        EXPECT_EQ(modular->GetSlot(c.columns - 1, c.rows - 1), last);
        if (c.columns * c.rows > 1) { EXPECT_EQ(modular->GetSlot(0, 0), first); }
        EXPECT_EQ(modular->GetSlot(c.columns, 0), nullptr);
        EXPECT_EQ(modular->GetSlot(0, c.rows), nullptr);
    }
}

// A slot runs its module as an effect while "Enabled" is on and the module
// is no note layer.
TEST(KModularModuleSlot, RunnableWhenEnabledAndNoNoteLayer) {
    struct Case {
        bool noteLayer, enabled, runnable;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        auto modular = MakeContainer(false);
        modular->Options().noteLayer = c.noteLayer;
        KModularModuleSlot* slot = modular->PlaceModule(0, 0, modular->Type("Pass"), false);
        slot->SetEnabled(c.enabled);
        EXPECT_EQ(slot->IsRunnable(), c.runnable) << c.noteLayer << c.enabled;
    }
}

}  // namespace
