#include "plugin/base/KAudioPluginBase.h"
#include "plugin/base/KParameterSetDigest.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

#include "support/PassThroughPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

using testsupport::PassThroughPlugin;

namespace {

using KMeter = KParameterDoubleOf<KValueDouble>;

// A plug-in whose host table holds two fixed names.
class NamedPlugin : public PassThroughPlugin {
public:
    void CollectHostParameterNames(std::vector<KString>& names) const override {
        names = {KString("Gain"), second ? KString("Mix") : KString("Dry/wet")};
    }
    bool second = false;
};

class CountingHost : public testsupport::TestHostAdapter {
public:
    using TestHostAdapter::TestHostAdapter;
    void UpdateParameterNames() override { ++nameUpdates; }
    int nameUpdates = 0;
};

}  // namespace

TEST(KAudioPluginBaseTest, MeterUpdates) {
    PassThroughPlugin plugin;
    plugin.SetHostSampleRate(1000.0);
    plugin.Setup();
    const double r = std::exp(-1.0 / 1000.0);
    ASSERT_DOUBLE_EQ(plugin.GetMeterReleaseFactor(), r);
    ASSERT_DOUBLE_EQ(plugin.GetMeterLinearStep(), 0.04);
    KMeter meter(0.0, 0.0, 1.0);
    struct Case {
        double start, level;
        int32_t n;
        double exponential, linear;
    };
    const Case cases[] = {
        {0.0, 0.5, 10, 0.5, 0.5},                          // rises at once
        {0.8, 0.1, 10, 0.8 * std::pow(r, 10), 0.8 - 0.4},  // falls by the release
        {0.8, 0.9, 10, 0.9, 0.9},
        {0.1, 0.0, 100, 0.1 * std::pow(r, 100), 0.0},
        {0.5, 3.0, 1, 1.0, 1.0},  // clamped to the range
    };
    for (const Case& c : cases) {
        meter.DoubleValue().Set(c.start);
        plugin.UpdateMeterParameter(meter, c.level, c.n);
        EXPECT_NEAR(meter.DoubleValue().Get(), c.exponential, 1e-12) << c.start << " " << c.level;
        meter.DoubleValue().Set(c.start);
        plugin.UpdateMeterParameterLinear(meter, c.level, c.n);
        EXPECT_NEAR(meter.DoubleValue().Get(), c.linear, 1e-12) << c.start << " " << c.level;
    }
    // Gain reduction in decibels: -6 dB holds against a shallower level and
    // releases towards 0 dB.
    KMeter reduction(0.0, -60.0, 0.0);
    reduction.DoubleValue().Set(-6.0);
    plugin.UpdateReductionMeterParameter(reduction, 1.0, 100);
    const double g = 1.0 - std::pow(r, 100) * (1.0 - std::pow(10.0, -6.0 / 20.0));
    EXPECT_NEAR(reduction.DoubleValue().Get(), 20.0 * std::log10(g), 1e-12);
    plugin.UpdateReductionMeterParameter(reduction, std::pow(10.0, -12.0 / 20.0), 1);
    EXPECT_NEAR(reduction.DoubleValue().Get(), -12.0, 1e-9);
    EXPECT_FALSE(plugin.UpdateReductionMeterParameter(reduction, std::pow(10.0, -12.0 / 20.0), 0));
}

// A reduction meter at rest stays exactly at 0 dB and reports no change
// while nothing reduces (a gain of 1, above 1, or NaN); one a hair below 0 dB
// returns to exactly +0; a real reduction still shows its decibels.
TEST(KAudioPluginBaseTest, ReductionMeterAtRest) {
    PassThroughPlugin plugin;
    plugin.SetHostSampleRate(48000.0);
    plugin.Setup();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double start, level;
        bool changed;
        double shown;
    };
    const Case cases[] = {
        {0.0, 1.0, false, 0.0},
        {0.0, 2.0, false, 0.0},
        {0.0, nan, false, 0.0},
        {-0.0, 1.0, false, -0.0},
        {-1e-300, 1.0, true, 0.0},
        {-1e-300, 1.5, true, 0.0},
        {0.0, 0.5, true, 20.0 * std::log10(0.5)},
    };
    for (const Case& c : cases) {
        KMeter reduction(0.0, -60.0, 0.0);
        reduction.DoubleValue().Set(c.start);
        EXPECT_EQ(plugin.UpdateReductionMeterParameter(reduction, c.level, 32), c.changed) << c.start << " " << c.level;
        EXPECT_EQ(std::bit_cast<uint64_t>(reduction.DoubleValue().Get()), std::bit_cast<uint64_t>(c.shown))
            << c.start << " " << c.level;
    }
}

TEST(KAudioPluginBaseTest, MeterReleaseFollowsTheBlockLengthAndTheRate) {
    // Alternating lengths and a new rate between equal lengths: each update
    // falls by the factor of its own rate to its own length.
    PassThroughPlugin plugin;
    KMeter meter(0.0, 0.0, 1.0);
    struct Step {
        double rate;
        int32_t n;
    };
    for (const Step s : {Step{1000.0, 10}, Step{1000.0, 10}, Step{1000.0, 3}, Step{1000.0, 10}, Step{2000.0, 10},
                         Step{2000.0, 0}, Step{500.0, 0}, Step{500.0, 64}}) {
        if (plugin.GetHostSampleRate() != s.rate) {
            plugin.SetHostSampleRate(s.rate);
            plugin.Setup();
        }
        meter.DoubleValue().Set(0.8);
        plugin.UpdateMeterParameter(meter, 0.0, s.n);
        EXPECT_DOUBLE_EQ(meter.DoubleValue().Get(), 0.8 * std::pow(std::exp(-1.0 / s.rate), s.n))
            << s.rate << " " << s.n;
        KMeter reduction(0.0, -60.0, 0.0);
        reduction.DoubleValue().Set(-6.0);
        plugin.UpdateReductionMeterParameter(reduction, 1.0, s.n);
        const double g = 1.0 - std::pow(std::exp(-1.0 / s.rate), s.n) * (1.0 - std::pow(10.0, -6.0 / 20.0));
        EXPECT_NEAR(reduction.DoubleValue().Get(), 20.0 * std::log10(g), 1e-12) << s.rate << " " << s.n;
    }
}

TEST(KAudioPluginBaseTest, ParameterSetDigest) {
    // The MD5 of nothing, and of the names fed one after another.
    EXPECT_EQ(ComputeParameterSetDigest({}).ToUtf8(), "D41D8CD98F00B204E9800998ECF8427E");
    auto p = std::make_unique<NamedPlugin>();
    NamedPlugin* plugin = p.get();
    EXPECT_TRUE(plugin->GetParameterSetDigest().IsEmpty());  // no host link yet
    CountingHost host(std::move(p));
    ASSERT_EQ(plugin->GetParameterSetDigest().Length(), 32);
    EXPECT_EQ(plugin->GetParameterSetDigest().ToUtf8(), "4FD0C4BB87A2345B461236509E2783A7");  // MD5 of "GainDry/wet"
    plugin->SetupGUI();
    EXPECT_EQ(host.nameUpdates, 0);
    plugin->second = true;
    plugin->SetupGUI();
    EXPECT_EQ(host.nameUpdates, 1);
    plugin->SetupGUI();
    EXPECT_EQ(host.nameUpdates, 1);
    plugin->RefreshParameterSetDigest(true);
    EXPECT_EQ(host.nameUpdates, 2);
    // A child has no digest.
    PassThroughPlugin child;
    plugin->AttachChild(child, false);
    EXPECT_TRUE(child.ComputeDigest().IsEmpty());
}
