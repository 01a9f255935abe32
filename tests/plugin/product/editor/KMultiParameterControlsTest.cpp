// The multiparameters' side of the editor's controls: an order control
// filled from an Info text, and the press of a Trigger or Switch
// multiparameter with its randomizer form.
#include "gui/controls/values/KOrderControl.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "plugin/product/editor/KMultiParameterControls.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MultiControls : ::testing::Test {
    KMultiParameter& Multi(int32_t index) { return *product.plugin->MultiParameters().GetMultiParameter(index); }
    // The order control filled from the Info text; the parameters it watches.
    std::vector<KParameter*> FillOrder(const char* info) {
        Multi(7).SetInfo(KString::FromLatin1(info));
        std::vector<KParameter*> watched;
        filled = KMultiParameterControls::SetupOrderControl(Multi(7), product.plugin->MultiParameters(), order,
                                                            [&](KParameter& p) { watched.push_back(&p); });
        return watched;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < order.GetItemCount(); ++i) labels.push_back(order.GetItem(i).label.GetText().ToUtf8());
        return labels;
    }

    HeadlessWindowRig rig;
    testsupport::ProductHost product;
    KOrderControl order{nullptr, KString("Order"), nullptr};
    bool filled = false;
};

TEST_F(MultiControls, AnInfoTextGivesTheOrderItemsTheirLabelsAndColours) {
    const uint32_t d0 = KMultiParameterControls::DefaultOrderColour(0);
    const uint32_t d1 = KMultiParameterControls::DefaultOrderColour(1);
    struct Case {
        const char* info;
        std::vector<std::string> labels;
        std::vector<uint32_t> colours;
        std::string help;
    };
    const Case cases[] = {
        {"Stress;VariMu;76;DB160",
         {"Stress", "VariMu", "76", "DB160"},
         {d0, d1, KMultiParameterControls::DefaultOrderColour(2), KMultiParameterControls::DefaultOrderColour(3)},
         ""},
        {" A#FF0000 ;B", {"A", "B"}, {0xFFFF0000u, d1}, ""},
        {"Low#Dynamics*2;High<b>Help</b>", {"Low", "High"}, {0xFF7F5D00u, d1}, "<b>Help</b>"},
        {"Low#Nowhere;High", {"Low", "High"}, {0xFF000000u, d1}, ""},
    };
    for (const Case& c : cases) {
        KOrderControl fresh(nullptr, KString("Order"), nullptr);
        Multi(7).SetInfo(KString::FromLatin1(c.info));
        EXPECT_TRUE(
            KMultiParameterControls::SetupOrderControl(Multi(7), product.plugin->MultiParameters(), fresh, nullptr));
        ASSERT_EQ(fresh.GetItemCount(), static_cast<int32_t>(c.labels.size())) << c.info;
        EXPECT_EQ(fresh.GetOrder().GetCount(), fresh.GetItemCount());
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(fresh.GetItem(static_cast<int32_t>(i)).label.GetText().ToUtf8(), c.labels[i]) << c.info;
            EXPECT_EQ(fresh.GetItem(static_cast<int32_t>(i)).colour, c.colours[i]) << c.info << " item " << i;
        }
        EXPECT_EQ(fresh.GetHelp().ToUtf8(), c.help) << c.info;
    }
    EXPECT_EQ(d0, 0xFF803F41u) << "hue 255, half saturation and value";
}

TEST_F(MultiControls, AStarredFirstEntryGivesEveryEntryAnEnableSlot) {
    const std::vector<KParameter*> watched = FillOrder("Low*2;Mid;High*2;Top*0;Over*99");
    ASSERT_EQ(order.GetItemCount(), 5);
    ASSERT_EQ(watched.size(), 1u) << "multiparameter 2 is watched once";
    EXPECT_EQ(watched[0], &Multi(1).Value());
    Multi(1).Value().SetNormalizedValue(0.0);
    const bool expected[] = {false, true, false, true, true};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(order.IsItemEnabled(i), expected[i]) << i;

    KOrderControl plain(nullptr, KString("Order"), nullptr);
    Multi(7).SetInfo(KString("Low;High*2"));
    KMultiParameterControls::SetupOrderControl(Multi(7), product.plugin->MultiParameters(), plain, nullptr);
    EXPECT_TRUE(plain.IsItemEnabled(1)) << "without a star on the first entry no entry has a slot";
}

TEST_F(MultiControls, AnEmptyInfoTextLeavesTheControlAlone) {
    FillOrder("");
    EXPECT_FALSE(filled);
    EXPECT_EQ(order.GetItemCount(), 0);
}

TEST_F(MultiControls, ASwitchTogglesAndATriggerGoesTo1) {
    struct Case {
        KMultiParameterMode mode;
        double before, after;
    };
    for (const Case& c : {Case{KMultiParameterMode::Switch, 0.3, 1.0}, Case{KMultiParameterMode::Switch, 0.7, 0.0},
                          Case{KMultiParameterMode::Trigger, 0.0, 1.0}}) {
        KMultiParameter& m = Multi(13);
        m.SetMode(c.mode);
        m.Value().SetNormalizedValue(c.before);
        KMultiParameterControls::Press(m, *product.plugin);
        EXPECT_EQ(m.Value().GetNormalizedValue(), c.after) << c.before;
    }
}

TEST_F(MultiControls, ARandomizerPressRandomizesItsTargetsAsOneUndoStepAndRestsAt0) {
    KPluginMultiParameters& list = product.plugin->MultiParameters();
    KMultiParameter* randomizer = nullptr;
    for (int32_t i = 0; i < list.GetMultiParameterCount() && randomizer == nullptr; ++i)
        if (list.GetMultiParameter(i)->GetLinkCount() > 0 && list.GetMultiParameter(i)->LinkAt(0).GetTarget())
            randomizer = list.GetMultiParameter(i);
    ASSERT_NE(randomizer, nullptr) << "the product links its multiparameters";
    KParameter& target = *randomizer->LinkAt(0).GetTarget();
    randomizer->SetMode(KMultiParameterMode::Trigger);
    randomizer->SetRandomizer(true);
    randomizer->SwitchTime().SetNormalizedValue(0.0);
    const int32_t steps = product.plugin->GetUndoList().Count();
    std::vector<double> seen{target.GetNormalizedValue()};
    for (int32_t press = 0; press < 3; ++press) {
        KMultiParameterControls::Press(*randomizer, *product.plugin);
        EXPECT_EQ(randomizer->Value().GetNormalizedValue(), 0.0) << "a randomizer rests at 0";
        EXPECT_NE(target.GetNormalizedValue(), seen.back()) << "press " << press << " moves the target";
        seen.push_back(target.GetNormalizedValue());
    }
    EXPECT_GT(product.plugin->GetUndoList().Count(), steps);
    EXPECT_EQ(product.plugin->RandomizerBusyCounter().load(), 0);

    randomizer->SwitchTime().SetNormalizedValue(0.5);
    KMultiParameterControls::Press(*randomizer, *product.plugin);
    EXPECT_EQ(randomizer->Value().GetNormalizedValue(), 1.0) << "with a switch time it ramps like any trigger";
}

}  // namespace
