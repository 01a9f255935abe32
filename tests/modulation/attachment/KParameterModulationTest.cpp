#include "modulation/attachment/KParameterModulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/HostParameterPlugin.h"
#include "support/ModulationTestSupport.h"

namespace {

TEST(ParameterModulation, CreationNamesAndHostEntries) {
    ModulationFixture f("Cutoff");
    EXPECT_EQ(&CreateModulator(f.target, &f.list, nullptr), f.modulation);  // a second call keeps the first
    KModulationSlotSet& p = f.modulation->Parameters();
    EXPECT_EQ(p.amount.GetName(false), KString("Cutoff mod  - Depth"));
    EXPECT_EQ(p.amount.GetName(true), KString("Depth"));
    EXPECT_EQ(p.plain.GetName(false), KString("Cutoff mod  - Analog drift"));
    EXPECT_EQ(p.plain.GetIdentifier(), KString("Analog"));
    EXPECT_EQ(f.modulation->Slot(3, 3).depth.GetName(false), KString("Cutoff mod  - D4"));
    EXPECT_EQ(f.modulation->Slot(0, 0).depth.DoubleValue().GetMin(), -1.0);
    EXPECT_EQ(f.modulation->Slot(0, 1).depth.DoubleValue().GetMin(), 0.0);
    EXPECT_FALSE(p.amount.HasFlagB(KParameterBase::kPersistent));
    EXPECT_FALSE(p.amount.HasFlagA(KParameterBase::kPublic));
    EXPECT_EQ(f.modulation->GetDepth(), 0.0);
    EXPECT_EQ(f.modulation->GetDrift(), 0.0);

    testsupport::HostParameterPlugin plugin;
    AddToHostTable(f.target, plugin, KString("Filter"));
    ASSERT_EQ(plugin.GetHostRowCount(), 1 + KParameterModulation::kHostEntryCount);
    const char* names[] = {"Cutoff", "Depth", "Analog drift", "A1", "A2", "A3", "A4", "B1", "B2", "B3",
                           "B4",     "C1",    "C2",           "C3", "C4", "D1", "D2", "D3", "D4"};
    for (int32_t i = 0; i < plugin.GetHostRowCount(); ++i) {
        KString want = i == 0 ? KString("Cutoff") : KString("Cutoff mod  - ");
        if (i > 0) want += KString::FromLatin1(names[i]);
        EXPECT_EQ(plugin.GetHostRow(i)->GetParameter().GetName(false), want) << i;
    }
}

TEST(ParameterModulation, DepthText) {
    ModulationFixture f;
    f.target.DoubleValue().Set(0.5);
    const KString text = f.modulation->FormatDepthText(0.75);  // depth 0.5
    EXPECT_EQ(text, KString("50.00% , max ") + f.target.FormatValue(1.0));
    EXPECT_EQ(f.modulation->Parameters().amount.FormatValue(0.75), text);
    EXPECT_DOUBLE_EQ(f.modulation->Parameters().amount.ParseText(KString("50")), 0.75);
    f.modulation->SetCircular(true);
    EXPECT_EQ(f.modulation->FormatDepthText(0.6), KString("20.00% , max ") + f.target.FormatValue(0.7));
}

TEST(ParameterModulation, DomainAndCircularRule) {
    const double pos5020 = std::log(5020.0 / 20.0) / std::log(1000.0);
    const struct {
        KModulationDomain domain;
        bool circular;
        double x, m, want;
    } cases[] = {
        {KModulationDomain::Off, false, 0.8, 0.5, 1.0},
        {KModulationDomain::Off, true, 0.8, 0.5, 0.3},
        {KModulationDomain::Off, false, 0.2, -1.3, 0.0},
        {KModulationDomain::Off, true, 0.2, -1.3, 0.9},
        {KModulationDomain::LinearFrequency, false, 0.0, 0.5, pos5020},
        {KModulationDomain::LinearFrequency, false, 0.0, 2.5, 1.0},
        {KModulationDomain::LinearFrequency, false, 0.5, -5.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(KParameterModulation::ApplyDomain(c.domain, c.circular, c.x, c.m), c.want, 1e-9)
            << c.x << " + " << c.m;
    }
}

}  // namespace
