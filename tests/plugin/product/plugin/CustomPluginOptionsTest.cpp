// Definition options the product's own definition leaves out: the ignored
// multiparameters, the store modules and latency reporting, with their
// failures.
#include "core/errors/KException.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// A plug-in definition of the product's counts with extra children.
struct Definition {
    explicit Definition(const std::string& children, const std::string& attributes = "")
        : text("<plugin name=\"Vexholt\" publicmulti=\"17\" multi=\"23\"" + attributes + ">" + children + "</plugin>") {
    }
    KEmbeddedBlob Blob() const {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int32_t>(text.size())};
    }
    std::string text;
};

// Initialize's KException message, or "" when it ran through.
std::string InitializeError(CustomPlugin& plugin) {
    try {
        plugin.Initialize();
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "";
}

}  // namespace

TEST(CustomPluginOptions, IgnoredMultiparametersAreNotStorable) {
    const Definition d("<ignoremultiparameters>2,5</ignoremultiparameters>");
    CustomPlugin plugin(d.Blob());
    ASSERT_EQ(InitializeError(plugin), "");
    for (int32_t i = 0; i < 23; ++i) {
        const KMultiParameter& mp = *plugin.MultiParameters().GetMultiParameter(i);
        EXPECT_EQ(mp.IsStorable(), i != 1 && i != 4) << i;
    }
}

TEST(CustomPluginOptions, BadIgnoreListsAreRefused) {
    for (const char* list : {"0", "24", "1,,2", "x", "-1", "3,"}) {
        const Definition d(std::string("<ignoremultiparameters>") + list + "</ignoremultiparameters>");
        CustomPlugin plugin(d.Blob());
        EXPECT_EQ(InitializeError(plugin), "Incorrect ignore multiparameters settings.") << list;
    }
}

TEST(CustomPluginOptions, StoreModulesByNameAndUnknownOnes) {
    const Definition d("<storemodule id=\"R\" presets=\"0\">Ratio 1</storemodule><storemodule>Order 1</storemodule>");
    CustomPlugin plugin(d.Blob());
    ASSERT_EQ(InitializeError(plugin), "");
    const auto& list = plugin.Definition().StoreModules();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name.ToUtf8(), "R");
    EXPECT_FALSE(list[0].presets);
    EXPECT_EQ(list[0].module, &plugin.GetEntry(2)->Module());
    EXPECT_EQ(list[1].name.ToUtf8(), "Order 1");
    EXPECT_TRUE(list[1].presets);

    const Definition unknown("<storemodule>Nope</storemodule>");
    CustomPlugin other(unknown.Blob());
    EXPECT_EQ(InitializeError(other), "Module with id Nope has not been found.");
}

TEST(CustomPluginOptions, CeilingParameterByNameAndUnknownOnes) {
    {
        CustomPlugin plain;
        plain.Initialize();
        EXPECT_EQ(plain.GetOutputCeiling(), -1.0);  // none without the option
    }
    const Definition d("<CeilingParam>Volume &amp; Panorama 1 - Gain</CeilingParam>");
    CustomPlugin plugin(d.Blob());
    ASSERT_EQ(InitializeError(plugin), "");
    EXPECT_DOUBLE_EQ(plugin.GetOutputCeiling(), 1.0);  // the gain's 0 dB as a factor
    // Right after a gain change the ceiling is the ramp's start, the gain
    // before; reading it again gives the same (the read leaves the
    // parameter's own ramp alone).
    KParameter& gain =
        plugin.GetHostRow(plugin.GetParameterIndex(KString("Volume & Panorama 1 - Gain")))->GetParameter();
    gain.SetNormalizedValue(0.0);
    gain.NotifyChanged(gain.GetNormalizedValue());
    EXPECT_DOUBLE_EQ(plugin.GetOutputCeiling(), 1.0);
    EXPECT_DOUBLE_EQ(plugin.GetOutputCeiling(), 1.0);
    for (const char* name : {"No such parameter", "Order 1 - Order"}) {
        const Definition bad(std::string("<CeilingParam>") + name + "</CeilingParam>");
        CustomPlugin other(bad.Blob());
        EXPECT_EQ(InitializeError(other), "Ceiling parameter has not been found.") << name;
    }
}

// What the host is told of the latency: the oversampled chain's latency,
// or 0 where the definition switches reporting off (the plug-in still
// counts it for its own compensation).
TEST(CustomPluginOptions, LatencyReportingDecidesWhatTheHostIsTold) {
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {" latencyreporting=\"1\"", true}, {" latencyreporting=\"0\"", false}};
    for (const auto& [attribute, reported] : cases) {
        const Definition d("", attribute);
        auto owned = std::make_unique<CustomPlugin>(d.Blob());
        CustomPlugin& plugin = *owned;
        testsupport::TestHostAdapter host(std::move(owned));
        host.Configure(48000.0, 2, 2);
        plugin.SetOversampling(4);
        host.Configure(48000.0, 2, 2);
        const int32_t latency = plugin.GetLatencySamples();
        ASSERT_GT(latency, 0) << attribute;
        ASSERT_FALSE(host.latencyReports.empty()) << attribute;
        EXPECT_EQ(host.latencyReports.back(), reported ? latency : 0) << attribute;
        EXPECT_EQ(plugin.GetReportedLatency(), reported ? latency : 0) << attribute;
    }
}

TEST(CustomPluginOptions, PresetGroupsFindTheirModulesAndRefuseNumbersOutsideTheSlots) {
    const Definition d("<presetid name=\"Dyn\" Modules=\" ratio 1 ,Order 1\">1,17</presetid>");
    CustomPlugin plugin(d.Blob());
    ASSERT_EQ(InitializeError(plugin), "");
    const auto& groups = plugin.Definition().PresetGroups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[1].modules.size(), 2u);
    EXPECT_EQ(groups[1].modules[0].module, &plugin.GetEntry(2)->Module());
    EXPECT_EQ(groups[1].modules[1].module, &plugin.GetEntry(1)->Module());
    EXPECT_TRUE(groups[1].modules[0].presets);

    const Definition beyond("<presetid name=\"Dyn\">18</presetid>");
    CustomPlugin other(beyond.Blob());
    EXPECT_EQ(InitializeError(other), "Preset ID Dyn lists multiparameter 18, which is not between 1 and 17.");
}
