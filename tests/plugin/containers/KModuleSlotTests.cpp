#include "plugin/containers/KModuleSlot.h"

#include "core/math/KDecibels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "io/xml/KXmlNode.h"
#include "plugin/containers/KAudioPluginWithFX.h"
#include "support/ModuleContainerSupport.h"
#include "support/ParameterTestSupport.h"
#include "support/SignalTestSupport.h"
#include "support/SlotMeterReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

using testsupport::HideLevelMeters;
using testsupport::MeterReader;
using testsupport::PassThroughPlugin;
using testsupport::Read;
using testsupport::Reader;

// Set up, so that the meters have their release constants.
class SlotTestContainer : public testsupport::TestModuleContainer {
public:
    explicit SlotTestContainer(bool meters) : TestModuleContainer(meters) { Setup(); }
};

// A module whose state is empty.
class StatelessModule : public PassThroughPlugin {
public:
    void Store(KXmlNode&, const KStoreContext&) override {}
};

struct MeterCase {
    const char* what;
    std::vector<float> first;
    std::vector<float> second;
    double linear;
    double decibels;
};

TEST(KModuleSlot, LevelMetersTakeThePeakOfAllChannels) {
    const std::vector<float> sine = testsupport::SineWave(1000.0, 48000.0, 480, 1.0);
    const std::vector<float> silence(480, 0.0f);
    const std::vector<float> quarter(480, -0.25f);
    const MeterCase cases[] = {
        {"full-scale sine", sine, silence, 1.0, 0.0},
        {"silence", silence, silence, 0.0, -80.0},  // -200 dB, clamped by the meter
        {"quarter on the second channel", silence, quarter, 0.5, 20.0 * std::log10(0.25)},
    };
    for (const MeterCase& c : cases) {
        SlotTestContainer container(true);
        KModuleSlot& slot = container.Add(std::make_unique<PassThroughPlugin>(), "A");
        std::vector<float> a = c.first, b = c.second;
        float* channels[] = {a.data(), b.data()};
        slot.UpdateInputMeters(channels, 480, 2);
        slot.UpdateOutputMeters(channels, 480, 2);
        for (KModuleMeter m : {KModuleMeter::In, KModuleMeter::Out})
            EXPECT_NEAR(slot.GetMeterValue(m), c.linear, 1e-6) << c.what;
        for (KModuleMeter m : {KModuleMeter::InDb, KModuleMeter::OutDb})
            EXPECT_NEAR(slot.GetMeterValue(m), c.decibels, 1e-5) << c.what;
    }
}

// The peak and the smallest sample wherever they stand: in the vector lanes,
// in the tail after them, on a later channel; missing channels are skipped.
TEST(KModuleSlot, PeakAndMinimumFindTheirSampleAnywhere) {
    for (const int32_t count : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 37, 64, 100}) {
        for (int32_t at = 0; at < count; ++at) {
            std::vector<float> a(static_cast<std::size_t>(count), 0.5f), b = a;
            a[static_cast<std::size_t>(at)] = -0.9f;
            b[static_cast<std::size_t>(count - 1 - at)] = 0.125f;
            float* channels[] = {b.data(), nullptr, a.data()};
            ASSERT_EQ(KModuleSlot::Peak(channels, count, 3), 0.9f) << count << " " << at;
            ASSERT_EQ(KModuleSlot::Minimum(channels, count, 3), -0.9f) << count << " " << at;
            ASSERT_EQ(KModuleSlot::Minimum(channels, count, 1), 0.125f);
        }
    }
    EXPECT_EQ(KModuleSlot::Peak(nullptr, 8, 1), 0.0);
    EXPECT_EQ(KModuleSlot::Minimum(nullptr, 8, 1), 1.0);
}

// Channels that share one buffer (a linked module's signals) give the peak
// of that buffer, NaN blocks included, and a different channel after them
// still counts.
TEST(KModuleSlot, PeakOfChannelsSharingABuffer) {
    std::vector<float> a(37, 0.25f), b(37, -0.5f), n(37, 0.125f);
    a[20] = -0.75f;
    n[15] = std::numeric_limits<float>::quiet_NaN();  // forgotten by its lane
    n[36] = 0.375f;
    const float* none = nullptr;
    struct Case {
        const char* what;
        std::vector<const float*> channels;
        float peak;
    };
    const Case cases[] = {
        {"a twice", {a.data(), a.data()}, 0.75f},
        {"a twice then b", {a.data(), a.data(), b.data()}, 0.75f},
        {"b twice then a", {b.data(), b.data(), a.data()}, 0.75f},
        {"a, missing, a", {a.data(), none, a.data()}, 0.75f},
        {"NaN block twice", {n.data(), n.data()}, 0.375f},
        {"NaN block twice then b", {n.data(), n.data(), b.data()}, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KModuleSlot::Peak(c.channels.data(), 37, static_cast<int32_t>(c.channels.size())), c.peak) << c.what;
    }
}

// Channels that share one buffer are measured once for the smallest sample:
// the same bits as a second pass over the repeat from the first pass's
// result, with NaN and zeros of both signs in the lanes and in the tail.
TEST(KModuleSlot, MinimumOfChannelsSharingABuffer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {nan, -nan, 0.0f, -0.0f, 0.5f, -0.25f, 1.0f, std::numeric_limits<float>::infinity()};
    uint32_t seed = 12345u;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int32_t trial = 0; trial < 4000; ++trial) {
        const int32_t count = 1 + static_cast<int32_t>(next() >> 27);  // 1 to 32
        std::vector<float> a(static_cast<std::size_t>(count));
        for (float& x : a) x = values[(next() >> 16) % std::size(values)];
        const float once = SimdKernels::Smallest(a.data(), count, a[0]);
        const float twice = SimdKernels::Smallest(a.data(), count, once);
        const float* shared[] = {a.data(), a.data()};
        ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(KModuleSlot::Minimum(shared, count, 2))),
                  std::bit_cast<uint32_t>(twice))
            << trial;
    }
}

TEST(KModuleSlot, NoMetersWithoutBuffersOrWhenTheOwnerKeepsNone) {
    std::vector<float> loud(64, 1.0f);
    float* channels[] = {loud.data()};
    float* missingFirst[] = {nullptr, loud.data()};
    SlotTestContainer keeping(true);
    KModuleSlot& slot = keeping.Add(std::make_unique<PassThroughPlugin>(), "A");
    slot.UpdateInputMeters(nullptr, 64, 1);
    slot.UpdateInputMeters(missingFirst, 64, 2);
    EXPECT_EQ(slot.GetMeterValue(KModuleMeter::In), 0.0);
    EXPECT_EQ(slot.GetMeterValue(KModuleMeter::InDb), -80.0);

    SlotTestContainer bare(false);
    KModuleSlot& quiet = bare.Add(std::make_unique<PassThroughPlugin>(), "A");
    EXPECT_FALSE(quiet.HasMeters());
    quiet.UpdateInputMeters(channels, 64, 1);
    EXPECT_EQ(quiet.GetMeterValue(KModuleMeter::In), 0.0);
    const int32_t rows = bare.GetHostRowCount();
    quiet.AddHostParameters(bare, KString("A"));
    EXPECT_EQ(bare.GetHostRowCount(), rows);
}

// A level carried from the module before skips the look at the buffers,
// not the slot's own switches: a slot without meters, or whose container
// stopped keeping them, moves no input meter from it, as the measuring
// road moves none; one that keeps them moves it as that road does. The
// container's switch is followed as it is at each feed, turned either way
// after feeds went by.
TEST(KModuleSlot, ACarriedInputLevelFeedsOnlyWhereTheMeasuringRoadFeeds) {
    struct Case {
        const char* what;
        bool defined;                // the container keeps meters when the slot is made
        std::vector<bool> switches;  // and keeps them or not at each feed
    };
    const Case cases[] = {
        {"keeping meters", true, {true, true}},
        {"made without meters", false, {false, true}},
        {"its container stopped keeping them", true, {false}},
        {"stopped after a feed", true, {true, false}},
        {"kept again after a stop", true, {false, true}},
    };
    std::vector<float> loud(64, 0.5f);
    float* buffers[] = {loud.data(), loud.data()};
    for (const Case& c : cases) {
        SlotTestContainer container(c.defined);
        KModuleSlot& carried = container.Add(std::make_unique<PassThroughPlugin>(), "A");
        KModuleSlot& measured = container.Add(std::make_unique<PassThroughPlugin>(), "B");
        const KModuleSlot::Level level = KModuleSlot::LevelOf(KModuleSlot::Peak(buffers, 64, 2));
        bool fed = false;
        for (std::size_t k = 0; k < c.switches.size(); ++k) {
            container.SetKeepMeters(c.switches[k]);
            const double before = carried.GetMeterValue(KModuleMeter::In);
            carried.FeedChainedInput(buffers, 64, 2, [&] { return &level; });
            measured.FeedChainedInput(buffers, 64, 2, [] { return static_cast<const KModuleSlot::Level*>(nullptr); });
            for (KModuleMeter m : {KModuleMeter::In, KModuleMeter::InDb})
                EXPECT_EQ(std::bit_cast<uint64_t>(carried.GetMeterValue(m)),
                          std::bit_cast<uint64_t>(measured.GetMeterValue(m)))
                    << c.what << " feed " << k << " meter " << static_cast<int>(m);
            const bool feeds = c.defined && c.switches[k];
            // The first feed lifts the meter from rest; later ones hold it.
            if (!fed) { EXPECT_EQ(carried.GetMeterValue(KModuleMeter::In) != before, feeds) << c.what << " " << k; }
            fed = fed || feeds;
        }
        EXPECT_EQ(carried.GetMeterValue(KModuleMeter::In) != 0.0, fed) << c.what;
    }
}

// A container whose modules inherit the no-meters flag: its slots define
// no meters, publish none and count as inactive.
TEST(KModuleSlot, TheNoMetersFlagLeavesSlotsWithoutMetersAndInactive) {
    for (const bool noMeters : {false, true}) {
        SCOPED_TRACE(noMeters);
        SlotTestContainer container(true);
        container.Options().noMeters = noMeters;
        KModuleSlot& slot = container.Add(std::make_unique<PassThroughPlugin>(), "A");
        EXPECT_EQ(slot.Module().Options().noMeters, noMeters);
        EXPECT_EQ(slot.HasMeters(), !noMeters);
        EXPECT_EQ(slot.IsActive(), !noMeters);
        const int32_t rows = container.GetHostRowCount();
        slot.AddHostParameters(container, KString("A"));
        EXPECT_EQ(container.GetHostRowCount() - rows, noMeters ? 0 : 4);
    }
}

// The module's editor event is the change the user made to it: that slot
// keeps its name from now on and the owner repaints.
TEST(KModuleSlot, TheModulesEditorEventMarksItsSlotAndRepaintsTheOwner) {
    class RepaintCounting : public SlotTestContainer {
    public:
        RepaintCounting() : SlotTestContainer(true) {}
        void InvalidateEditor() override { ++repaints; }
        int32_t repaints = 0;
    };
    RepaintCounting container;
    KModuleSlot& a = container.Add(std::make_unique<PassThroughPlugin>(), "A");
    KModuleSlot& b = container.Add(std::make_unique<PassThroughPlugin>(), "B");
    EXPECT_FALSE(a.IsRenamed());
    b.Module().Fire(b.Module().EditorEvent());
    EXPECT_FALSE(a.IsRenamed());
    EXPECT_TRUE(b.IsRenamed());
    EXPECT_EQ(container.repaints, 1);
    a.Module().Fire(a.Module().EditorEvent());
    EXPECT_TRUE(a.IsRenamed());
    EXPECT_EQ(container.repaints, 2);
}

TEST(KModuleSlot, MeterHostRowsFollowTheModulesDisplays) {
    struct Case {
        bool reduction, detector;
        int32_t rows;
    };
    for (const Case c : {Case{false, false, 4}, Case{true, false, 5}, Case{true, true, 6}}) {
        SlotTestContainer container(true);
        auto module = std::make_unique<PassThroughPlugin>();
        module->Options().gainReductionDisplay = c.reduction;
        module->Options().detectorDisplay = c.detector;
        KModuleSlot& slot = container.Add(std::move(module), "Comp 1");
        const int32_t first = container.GetHostRowCount();
        slot.AddHostParameters(container, slot.GetName());
        ASSERT_EQ(container.GetHostRowCount() - first, c.rows);
        EXPECT_EQ(container.GetHostParameterName(first, true).ToUtf8(), "Comp 1 - Meters - In");
        EXPECT_EQ(container.GetHostParameterName(first + 3, true).ToUtf8(), "Comp 1 - Meters - Out dB");
        if (c.detector) {
            EXPECT_EQ(container.GetHostParameterName(first + 5, true).ToUtf8(), "Comp 1 - Meters - Level detector");
        }
    }
}

TEST(KModuleSlot, SettingsOfAStatelessModuleLeaveNothing) {
    SlotTestContainer container(true);
    KModuleSlot& slot = container.Add(std::make_unique<StatelessModule>(), "A");
    KXmlNode node(KString("Plugin"));
    EXPECT_FALSE(slot.StorePluginSettings(node, KStoreContext{1u}));
    EXPECT_EQ(node.FindSubItem(KString("PluginSettings")), nullptr);
    EXPECT_FALSE(node.HasAttribute(KXmlName("Renamed")));

    slot.OnModuleChanged();
    slot.StorePluginSettings(node, KStoreContext{1u});
    EXPECT_TRUE(node.HasAttribute(KXmlName("Renamed")));
    KXmlNode plain(KString("Plugin"));
    slot.StorePluginSettings(plain, KStoreContext{0u});
    EXPECT_FALSE(slot.IsRenamed());
    slot.StorePluginSettings(node, KStoreContext{0u});
    EXPECT_TRUE(slot.IsRenamed());
}

TEST(KModuleSlot, ModuleSettingsTravelInPluginSettings) {
    SlotTestContainer container(true);
    KModuleSlot& slot = container.Add(std::make_unique<PassThroughPlugin>(), "A");
    slot.Module().SetBypass(true);
    KXmlNode node(KString("Plugin"));
    EXPECT_TRUE(slot.StorePluginSettings(node, KStoreContext{1u}));
    ASSERT_NE(node.FindSubItem(KString("PluginSettings")), nullptr);

    SlotTestContainer other(true);
    KModuleSlot& copy = other.Add(std::make_unique<PassThroughPlugin>(), "A");
    copy.StorePluginSettings(node, KStoreContext{0u});
    EXPECT_TRUE(copy.Module().GetBypass());
}

}  // namespace

// The dB meter skips the logarithm when the level is surely below the fall:
// the bound must never claim that of a level at or above it. Falls just
// around each peak's exact decibels (a few ulps, a millionth of a dB and a
// tenth of a dB away) and peaks at the edges of the range.
TEST(KModuleSlot, TheDecibelBoundNeverHidesALevelAtOrAboveTheFall) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> peaks = {0.0,   1e-12, 1e-10,        1.0000001e-10, 0.5, 0.70710678118654752,
                                 1.0,   1.5,   1.9999999999, 2.0,           3.0, 1e6,
                                 1e299, 1e301, inf,          nan,           -1.0};
    uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        peaks.push_back(std::ldexp(1.0 + static_cast<double>(state >> 12) / 4503599627370496.0, -40 + i % 44));
    }
    int skipped = 0;
    for (const double peak : peaks) {
        const double exact = kDecibelsPerNeper * std::log(std::max(peak, KModuleSlot::kMeterFloor));
        for (const double offset : {-0.1, -1e-6, 0.0, 1e-6, 0.1, 0.7}) {
            for (int ulps = -3; ulps <= 3; ++ulps) {
                double fall = exact + offset;
                for (int k = 0; k < std::abs(ulps); ++k) fall = std::nextafter(fall, ulps > 0 ? inf : -inf);
                const KModuleSlot::Level level = KModuleSlot::LevelOf(peak);
                if (!level.Below(fall)) continue;
                ++skipped;
                EXPECT_LT(exact, fall) << peak << " " << offset << " " << ulps;
            }
        }
        const KModuleSlot::Level level = KModuleSlot::LevelOf(peak);
        EXPECT_EQ(std::isnan(level.Decibels()), std::isnan(exact)) << peak;
        if (!std::isnan(exact)) { EXPECT_EQ(level.Decibels(), exact) << peak; }
    }
    // The bound is tight enough to skip most falls a tenth of a dB up.
    EXPECT_GT(skipped, 2000);
}

// A level step takes a road without calls while the fall is the one it took
// last and nobody listens to the meters, and the road that works it all out
// otherwise: both must show what the base's meter updates show, step after
// step, through count and rate changes, odd levels and a listener that comes.
TEST(KModuleSlot, LevelStepsShowWhatTheBaseMeterUpdatesShow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SlotTestContainer container(true);
    KModuleSlot& slot = container.Add(std::make_unique<PassThroughPlugin>(), "A");
    KParameterDoubleOf<KValueDouble> linear(0.0, 0.0, 1.0);
    KParameterDoubleOf<KValueDouble> decibels(-80.0, -80.0, 0.0);
    EventCounter listener;
    const struct {
        const char* what;
        double peak;
        int32_t count;
        double rate;    // the container set up again at this rate first; 0: not
        bool listened;  // a listener added to the linear meter first
    } steps[] = {
        {"first step", 0.5, 32, 0.0, false},
        {"falling", 0.01, 32, 0.0, false},
        {"still falling", 0.01, 32, 0.0, false},
        {"rising", 0.9, 32, 0.0, false},
        {"silence", 0.0, 32, 0.0, false},
        {"another count", 0.0, 100, 0.0, false},
        {"held count", 0.2, 100, 0.0, false},
        {"a NaN", nan, 100, 0.0, false},
        {"below zero", -0.25, 100, 0.0, false},
        {"minus zero", -0.0, 100, 0.0, false},
        {"an infinity", std::numeric_limits<double>::infinity(), 100, 0.0, false},
        {"a denormal", 1e-310, 100, 0.0, false},
        {"after them", 0.001, 100, 0.0, false},
        {"rate changed", 0.001, 100, 44100.0, false},
        {"listened to", 0.001, 100, 0.0, true},
        {"listened, rising", 0.7, 100, 0.0, false},
        {"one sample", 0.0, 1, 0.0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.rate > 0.0) {
            container.SetHostSampleRate(s.rate);
            container.Setup();
        }
        if (s.listened) slot.Meter(KModuleMeter::Out).OnChangeDeferred().AddHandler(&listener, &EventCounter::On);
        slot.UpdateOutputLevel(s.peak, s.count);
        container.UpdateMeterParameter(linear, std::sqrt(s.peak), s.count);
        container.UpdateMeterParameterLinear(
            decibels, kDecibelsPerNeper * std::log(std::max(s.peak, KModuleSlot::kMeterFloor)), s.count);
        EXPECT_EQ(std::bit_cast<uint64_t>(slot.GetMeterValue(KModuleMeter::Out)),
                  std::bit_cast<uint64_t>(linear.DoubleValue().Get()));
        EXPECT_EQ(std::bit_cast<uint64_t>(slot.GetMeterValue(KModuleMeter::OutDb)),
                  std::bit_cast<uint64_t>(decibels.DoubleValue().Get()));
    }
    EXPECT_GT(listener.calls + slot.Meter(KModuleMeter::Out).OnChangeDeferred().PendingCount(), 0);
}

// A gain-reduction step from the same standing, level and fall as the last
// one is taken from it; every step must still show what the base's reduction
// meter update shows, through held gains, a meter set by someone else, count
// and rate changes that leave the rest alike, and odd levels.
TEST(KModuleSlot, ReductionStepsShowWhatTheBaseReductionUpdateShows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SlotTestContainer container(true);
    KModuleSlot& slot = container.Add(std::make_unique<PassThroughPlugin>(), "A");
    KParameterDoubleOf<KValueDouble> reference(0.0, -40.0, 0.0);
    const struct {
        const char* what;
        float gain;    // every sample of both channels; NaN too
        bool buffers;  // false: none (no reduction)
        int32_t count;
        double rate;      // the container set up again at this rate first; 0: not
        double standing;  // both meters set here first (a load, the editor); NaN: not
    } steps[] = {
        {"reducing", 0.5f, true, 32, 0.0, nan},
        {"held", 0.5f, true, 32, 0.0, nan},
        {"still held", 0.5f, true, 32, 0.0, nan},
        {"releasing", 0.9f, true, 32, 0.0, nan},
        {"still releasing", 0.9f, true, 32, 0.0, nan},
        {"set elsewhere", 0.9f, true, 32, 0.0, -6.0},
        {"set there again", 0.9f, true, 32, 0.0, -6.0},
        {"another count", 0.9f, true, 100, 0.0, -6.0},
        {"another rate, all else alike", 0.9f, true, 100, 44100.0, -6.0},
        {"no buffers", 0.0f, false, 100, 0.0, nan},
        {"no buffers again", 0.0f, false, 100, 0.0, nan},
        {"deep", 1e-12f, true, 100, 0.0, nan},
        {"deep, held at the floor", 1e-12f, true, 100, 0.0, nan},
        {"a NaN gain", std::numeric_limits<float>::quiet_NaN(), true, 100, 0.0, nan},
        {"above unity from a negative zero", 1.5f, true, 100, 0.0, -0.0},
        {"above unity from a zero", 1.5f, true, 100, 0.0, 0.0},
        {"one sample", 0.25f, true, 1, 0.0, nan},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.rate > 0.0) {
            container.SetHostSampleRate(s.rate);
            container.Setup();
        }
        if (!std::isnan(s.standing)) {
            slot.Meter(KModuleMeter::GainReduction).DoubleValue().Set(s.standing);
            reference.DoubleValue().Set(s.standing);
        }
        std::vector<float> left(static_cast<std::size_t>(s.count), s.gain), right = left;
        float* channels[] = {left.data(), right.data()};
        float* const* buffers = s.buffers ? channels : nullptr;
        slot.UpdateGainReduction(buffers, s.count, 2);
        container.UpdateReductionMeterParameter(reference, KModuleSlot::Minimum(buffers, s.count, 2), s.count);
        EXPECT_EQ(std::bit_cast<uint64_t>(slot.GetMeterValue(KModuleMeter::GainReduction)),
                  std::bit_cast<uint64_t>(reference.DoubleValue().Get()));
    }
}

// A chained input meter that stands where the output meters it follows stood
// takes their new values instead of working the step out; both roads must
// give the bits a slot fed the level directly shows. Each case leaves the
// next slot's input standing elsewhere (or not) before the step. The next
// slot may belong to another container (a module inside a module), whose
// meters fall as the first one's only at the same rate.
TEST(KModuleSlot, AChainedInputStepCopiedOrWorkedOutShowsTheSameBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double peak;
        int32_t count;          // of the next slot's step (the first one's is 64)
        double outputStanding;  // of the first slot's linear meter; NaN: as its history left it
        double inputStanding;   // of the next one's; NaN: where the first slot's output stood
        double dbStanding;
        double otherRate;  // the next slot's container set up at this rate; 0: the first slot's container
    } cases[] = {
        {"same standing", 0.25, 64, nan, nan, nan, 0.0},
        {"same standing, silence", 0.0, 64, nan, nan, nan, 0.0},
        {"same standing, above full scale", 4.0, 64, nan, nan, nan, 0.0},
        {"a NaN peak", nan, 64, nan, nan, nan, 0.0},
        {"linear meter elsewhere", 0.25, 64, nan, 0.125, nan, 0.0},
        {"dB meter elsewhere", 0.25, 64, nan, nan, -30.0, 0.0},
        {"a negative zero where a zero stood", 0.0, 64, 0.0, -0.0, nan, 0.0},
        {"another count", 0.25, 32, nan, nan, nan, 0.0},
        {"another container at the same rate", 0.25, 64, nan, nan, nan, 48000.0},
        {"another container at the same rate, rising", 0.9, 64, nan, nan, nan, 48000.0},
        {"another container at another rate", 0.25, 64, nan, nan, nan, 44100.0},
    };
    for (const auto& c : cases) {
        SlotTestContainer container(true);
        SlotTestContainer other(true);
        if (c.otherRate > 0.0) {
            other.SetHostSampleRate(c.otherRate);
            other.Setup();
        }
        SlotTestContainer& nextOwner = c.otherRate > 0.0 ? other : container;
        KModuleSlot& first = container.Add(std::make_unique<PassThroughPlugin>(), "A");
        KModuleSlot& next = nextOwner.Add(std::make_unique<PassThroughPlugin>(), "B");
        KModuleSlot& direct = nextOwner.Add(std::make_unique<PassThroughPlugin>(), "C");
        // A history that leaves the meters falling from a level.
        std::vector<float> loud(64, 0.5f), quiet(64, 0.01f);
        float* out[] = {loud.data(), loud.data()};
        for (float* const* buffers : {out, out}) {
            first.UpdateOutputMeters(buffers, 64, 2);
            next.UpdateInputMeters(buffers, 64, 2);
            direct.UpdateInputMeters(buffers, 64, 2);
        }
        float* soft[] = {quiet.data(), quiet.data()};
        first.UpdateOutputMeters(soft, 64, 2);
        next.UpdateInputMeters(soft, 64, 2);
        direct.UpdateInputMeters(soft, 64, 2);
        if (!std::isnan(c.outputStanding)) first.Meter(KModuleMeter::Out).DoubleValue().Set(c.outputStanding);
        // At another rate the histories part: the next slot is put where the
        // first one's output stands, so that only the fall tells them apart.
        for (KModuleSlot* s : {&next, &direct}) {
            s->Meter(KModuleMeter::In)
                .DoubleValue()
                .Set(std::isnan(c.inputStanding) ? first.GetMeterValue(KModuleMeter::Out) : c.inputStanding);
            s->Meter(KModuleMeter::InDb)
                .DoubleValue()
                .Set(std::isnan(c.dbStanding) ? first.GetMeterValue(KModuleMeter::OutDb) : c.dbStanding);
        }
        // The first slot's chained output step; its level goes on to the next.
        std::vector<float> block(64, static_cast<float>(c.peak));
        float* chained[] = {block.data(), block.data()};
        KModuleSlot::Level level;
        ASSERT_TRUE(first.FeedChainedOutput(chained, 64, 2, true, level)) << c.what;
        next.FeedChainedInput(chained, c.count, 2, [&] { return &level; });
        direct.UpdateInputLevel(KModuleSlot::LevelOf(level.peak), c.count);
        for (KModuleMeter m : {KModuleMeter::In, KModuleMeter::InDb})
            EXPECT_EQ(std::bit_cast<uint64_t>(next.GetMeterValue(m)), std::bit_cast<uint64_t>(direct.GetMeterValue(m)))
                << c.what << " " << static_cast<int>(m);
    }
}

namespace {

// One block of the chain's feeds: the input meters from a level carried
// from the module before, the output meters from the buffers; or silence.
void FeedBlock(KModuleSlot& slot, int32_t k) {
    std::vector<float> block(64, static_cast<float>(0.9 * std::exp(-0.3 * (k % 9))));
    float* buffers[] = {block.data(), block.data()};
    if (k % 7 == 6) return slot.FeedSilence(64);
    const KModuleSlot::Level carried = KModuleSlot::LevelOf(KModuleSlot::Peak(buffers, 64, 2));
    slot.FeedChainedInput(buffers, 64, 2, [&] { return &carried; });
    KModuleSlot::Level level;
    slot.FeedChainedOutput(buffers, 64, 2, true, level);
}

const KModuleMeter kLevelMeters[] = {KModuleMeter::In, KModuleMeter::InDb, KModuleMeter::Out, KModuleMeter::OutDb};

// The meter's value before any audio.
double Rest(KModuleMeter m) { return m == KModuleMeter::InDb || m == KModuleMeter::OutDb ? -80.0 : 0.0; }

}  // namespace

// A level pair whose meters nothing can read takes no step and stands at
// rest; one that something can read (its row listed by a host, a link that
// names it, a change handler), on either of its two meters, shows both as a
// slot whose every meter is read does, block after block, silence included.
TEST(KModuleSlot, ALevelPairFeedsWhileAnyOfItsMetersCanBeRead) {
    const Reader readers[] = {Reader::None, Reader::PublicRow, Reader::LinkTarget, Reader::Handler};
    for (const Reader reader : readers) {
        for (const KModuleMeter readMeter : kLevelMeters) {
            SlotTestContainer container(true);
            KModuleSlot& full = container.Add(std::make_unique<PassThroughPlugin>(), "Full");
            KModuleSlot& probe = container.Add(std::make_unique<PassThroughPlugin>(), "Probe");
            HideLevelMeters(probe);
            MeterReader handler;
            Read(probe, readMeter, reader, handler);
            const bool inputRead =
                reader != Reader::None && (readMeter == KModuleMeter::In || readMeter == KModuleMeter::InDb);
            const bool outputRead = reader != Reader::None && !inputRead;
            for (int32_t k = 0; k < 30; ++k) {
                FeedBlock(full, k);
                FeedBlock(probe, k);
                for (const KModuleMeter m : kLevelMeters) {
                    const bool read = m == KModuleMeter::In || m == KModuleMeter::InDb ? inputRead : outputRead;
                    const double want = read ? full.GetMeterValue(m) : Rest(m);
                    ASSERT_EQ(std::bit_cast<uint64_t>(probe.GetMeterValue(m)), std::bit_cast<uint64_t>(want))
                        << static_cast<int>(reader) << " " << static_cast<int>(readMeter) << " block " << k << " meter "
                        << static_cast<int>(m);
                }
            }
            probe.Meter(readMeter).OnChangeDeferred().RemoveReceiver(&handler);
        }
    }
}

// A host row that goes private, its pair's last reader, leaves the pair to
// rest at the next block; a reader of any kind that comes finds it there, and
// from there on the pair shows what a slot that starts from rest at that
// block shows. A change handler counts from the first one added, also once it
// is removed.
TEST(KModuleSlot, ALevelPairRestsWhenItsLastReaderGoesAndMovesFromRestWhenOneComes) {
    for (const Reader comes : {Reader::PublicRow, Reader::LinkTarget, Reader::Handler}) {
        SlotTestContainer container(true);
        KModuleSlot& probe = container.Add(std::make_unique<PassThroughPlugin>(), "Probe");
        // Fed from the block the reader comes on.
        KModuleSlot& late = container.Add(std::make_unique<PassThroughPlugin>(), "Late");
        HideLevelMeters(probe);
        MeterReader handler;
        Read(probe, KModuleMeter::OutDb, Reader::PublicRow, handler);
        Read(probe, KModuleMeter::In, Reader::PublicRow, handler);
        for (int32_t k = 0; k < 5; ++k) FeedBlock(probe, k);
        for (const KModuleMeter m : kLevelMeters) ASSERT_NE(probe.GetMeterValue(m), Rest(m)) << static_cast<int>(m);
        HideLevelMeters(probe);
        FeedBlock(probe, 5);
        for (const KModuleMeter m : kLevelMeters) EXPECT_EQ(probe.GetMeterValue(m), Rest(m)) << static_cast<int>(m);

        Read(probe, KModuleMeter::Out, comes, handler);
        for (int32_t k = 6; k < 30; ++k) {
            if (k == 18) probe.Meter(KModuleMeter::Out).OnChangeDeferred().RemoveReceiver(&handler);
            FeedBlock(probe, k);
            FeedBlock(late, k);
            for (const KModuleMeter m : {KModuleMeter::Out, KModuleMeter::OutDb})
                ASSERT_EQ(std::bit_cast<uint64_t>(probe.GetMeterValue(m)),
                          std::bit_cast<uint64_t>(late.GetMeterValue(m)))
                    << static_cast<int>(comes) << " " << k << " " << static_cast<int>(m);
            for (const KModuleMeter m : {KModuleMeter::In, KModuleMeter::InDb})
                ASSERT_EQ(probe.GetMeterValue(m), Rest(m));
        }
    }
}
