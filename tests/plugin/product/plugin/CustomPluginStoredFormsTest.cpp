// The product's sound through its stored forms and at its start: every
// stored form of a product with random settings, loaded into a fresh
// instance, renders the same samples as the original; a fresh, restarted or
// loaded instance plays at its settled level from the first sample.
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/lists/KAudioPluginListBase.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/state/KHostChunk.h"
#include "presets/groups/KPresetManagerPluginGroupBase.h"
#include "support/ProductHost.h"
#include "support/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using testsupport::ProductHost;

namespace {

constexpr int32_t kCustomPluginStoredFormsPublicCount = 17;
constexpr int32_t kDryWet = 3;
constexpr int32_t kBypassStress = 13;
constexpr size_t kCustomPluginStoredFormsLength = 12000;

// Decaying noise bursts over a steady tone: quiet and loud passages.
std::vector<float> Material() {
    std::vector<float> x(kCustomPluginStoredFormsLength);
    uint32_t seed = 777;
    for (size_t i = 0; i < x.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
        const double t = static_cast<double>(i % 6000) / 48000.0;
        x[i] = static_cast<float>(0.7 * noise * std::exp(-t * 25.0) + 0.05 * std::sin(double(i) * 0.13));
    }
    return x;
}

// The first sample where the two renders differ, or -1.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int64_t>(i);
    return -1;
}

std::vector<double> RandomPublicValues(std::mt19937& random) {
    std::uniform_real_distribution<double> position(0.0, 1.0);
    std::vector<double> values(kCustomPluginStoredFormsPublicCount);
    for (double& v : values) v = position(random);
    return values;
}

void SetPublic(ProductHost& h, const std::vector<double>& values) {
    for (int32_t i = 0; i < kCustomPluginStoredFormsPublicCount; ++i) h.SetMulti(i, values[static_cast<size_t>(i)]);
}

KAudioPlugin& Model(ProductHost& h, int32_t model) {
    auto& order = static_cast<KAudioPluginListBase&>(h.plugin->GetEntry(1)->Module());
    return order.GetSlot(model)->Module();
}

// The groups of a model that have presets of their own.
std::vector<KParameterGroup*> PresetGroups(KAudioPlugin& module) {
    std::vector<KParameterGroup*> groups;
    for (int32_t i = 0; i < module.GetParameterCount(); ++i) {
        KParameter* p = module.GetParameter(i);
        if (p->GetType() != KParameterBase::kGroup) continue;
        auto* group = static_cast<KParameterGroup*>(p);
        if (group->HasGroupPresets()) groups.push_back(group);
    }
    return groups;
}

// Every parameter of the group's section at a random position.
void RandomizeSection(KAudioPlugin& module, KParameterGroup& group, std::mt19937& random) {
    std::uniform_real_distribution<double> position(0.0, 1.0);
    bool inside = false;
    for (int32_t i = 0; i < module.GetParameterCount(); ++i) {
        KParameter* p = module.GetParameter(i);
        if (p == &group) {
            inside = true;
        } else if (inside && p->HasFlagE(KParameter::kSectionStart)) {
            break;
        }
        if (!inside || !p->HasFlagB(KParameterBase::kPersistent)) continue;
        if (p->SetNormalizedValue(position(random))) p->NotifyChanged(p->GetNormalizedValue());
    }
}

// The node saved as bytes and read back into loaded.
void ThroughBytes(const KXmlNode& node, KXmlNode& loaded) {
    KMemoryStream bytes;
    node.SaveKBX(bytes, true);
    bytes.Seek(0, 0);
    loaded.Load(bytes);
}

struct Form {
    const char* name;
    // Gives the original its random settings and brings them into the copy
    // through the stored form.
    std::function<void(ProductHost& original, ProductHost& copy, std::mt19937& random)> roundTrip;
};

const Form kForms[] = {
    {"host chunk",
     [](ProductHost& a, ProductHost& b, std::mt19937& random) {
         SetPublic(a, RandomPublicValues(random));
         KMemoryStream chunk;
         ASSERT_TRUE(SavePluginSettings(*a.plugin, chunk));
         ASSERT_TRUE(LoadPluginSettings(*b.plugin, chunk.GetData(), chunk.GetSize()));
     }},
    {"preset",
     [](ProductHost& a, ProductHost& b, std::mt19937& random) {
         SetPublic(a, RandomPublicValues(random));
         KXmlNode preset(KString("Vexholtsettings"));
         preset.SetFlags(KXmlNode::kFlagPreset);
         a.plugin->StorePreset(preset, KStoreContext{1});
         KXmlNode loaded;
         ThroughBytes(preset, loaded);
         loaded.SetFlags(KXmlNode::kFlagPreset);
         b.plugin->StorePreset(loaded, KStoreContext{0});
     }},
    {"section preset",
     [](ProductHost& a, ProductHost& b, std::mt19937& random) {
         const std::vector<double> values = RandomPublicValues(random);
         SetPublic(a, values);
         KPluginMultiParameters& from = a.plugin->MultiParameters();
         KPluginMultiParameters& to = b.plugin->MultiParameters();
         for (int32_t m = 0; m < from.GetMultiParameterCount(); ++m) {
             KXmlNode section(KString("preset"));
             ASSERT_TRUE(from.GetMultiParameter(m)->SavePreset(section));
             KXmlNode loaded;
             ThroughBytes(section, loaded);
             ASSERT_TRUE(to.GetMultiParameter(m)->LoadPreset(loaded)) << m;
         }
         SetPublic(b, values);
     }},
    {"group preset",
     [](ProductHost& a, ProductHost& b, std::mt19937& random) {
         for (int32_t model = 0; model < 4; ++model) {
             const std::vector<KParameterGroup*> from = PresetGroups(Model(a, model));
             const std::vector<KParameterGroup*> to = PresetGroups(Model(b, model));
             ASSERT_EQ(from.size(), to.size());
             ASSERT_FALSE(from.empty());
             for (size_t g = 0; g < from.size(); ++g) {
                 RandomizeSection(Model(a, model), *from[g], random);
                 KXmlNode preset(KString("preset"));
                 KPresetManagerPluginGroupBase saving(*from[g], from[g]->GetPresetValue());
                 ASSERT_TRUE(saving.SavePreset(preset, 0, true, KString("Random")));
                 KXmlNode loaded;
                 ThroughBytes(preset, loaded);
                 KPresetManagerPluginGroupBase loading(*to[g], to[g]->GetPresetValue());
                 ASSERT_TRUE(loading.LoadPreset(loaded));
             }
         }
     }},
};

}  // namespace

TEST(CustomPluginStoredForms, EveryFormOfRandomSettingsRendersTheSameSamples) {
    const std::vector<float> x = Material();
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        int32_t failures = 0;
        for (uint32_t seed = 1; seed <= 50 && failures < 3; ++seed) {
            std::mt19937 random(seed);
            ProductHost a, b;
            form.roundTrip(a, b, random);
            if (::testing::Test::HasFatalFailure()) return;
            const std::vector<float> original = a.Render(x);
            const std::vector<float> copy = b.Render(x);
            const int64_t at = FirstDifference(original, copy);
            if (at >= 0) ++failures;
            EXPECT_EQ(at, -1) << "seed " << seed << ": " << original[static_cast<size_t>(at < 0 ? 0 : at)] << " vs "
                              << copy[static_cast<size_t>(at < 0 ? 0 : at)];
        }
    }
}

namespace {

// Level (dB) of y over [from, to).
double LevelDb(const std::vector<float>& y, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(y[i]) * y[i];
    return 10.0 * std::log10(sum / double(to - from) + 1e-30);
}

// The largest departure (dB) of a millisecond's level in the first 300 ms
// from the level the tone settles at (the last half of the render).
double LargestStartDeparture(const std::vector<float>& y) {
    const double settled = LevelDb(y, y.size() / 2, y.size());
    double largest = 0.0;
    for (size_t ms = 0; ms < 300; ++ms) {
        const double d = LevelDb(y, ms * 48, ms * 48 + 48) - settled;
        if (std::fabs(d) > std::fabs(largest)) largest = d;
    }
    return largest;
}

std::vector<float> QuietTone() { return testsupport::SineWave(1000.0, 48000.0, 48000, 0.01); }

}  // namespace

TEST(CustomPluginStart, AFreshOrRestartedInstancePlaysAtItsSettledLevel) {
    // A 1 kHz tone at -40 dBFS, as a host's first blocks bring it.
    const std::vector<float> x = QuietTone();
    struct Case {
        int32_t block;
        bool modelsBypassed;
    };
    for (const Case c : {Case{512, false}, Case{2048, false}, Case{512, true}, Case{2048, true}}) {
        SCOPED_TRACE(std::to_string(c.block) + (c.modelsBypassed ? " bypassed" : ""));
        ProductHost h;
        if (c.modelsBypassed)
            for (int32_t m = 0; m < 4; ++m) h.SetMulti(kBypassStress + m, 1.0);
        EXPECT_NEAR(LargestStartDeparture(h.Render(x, c.block)), 0.0, 0.01);
        // A stop and start: the host sets the instance up again.
        h.host->Configure(48000.0, 2, 2);
        EXPECT_NEAR(LargestStartDeparture(h.Render(x, c.block)), 0.0, 0.01);
    }
}

TEST(CustomPluginStart, ValuesSetBeforeTheFirstBlockOrByALoadTakeEffectAtOnce) {
    const std::vector<float> x = QuietTone();
    {
        // Dry/wet 0 before the first block: the input comes back from the
        // first sample, no glide from the default.
        ProductHost h;
        h.SetMulti(kDryWet, 0.0);
        const std::vector<float> y = h.Render(x);
        EXPECT_NEAR(LevelDb(y, 0, 48), LevelDb(x, 0, 48), 0.01);
        EXPECT_NEAR(LargestStartDeparture(y), 0.0, 0.01);
    }
    {
        // A running instance loads a state with Dry/wet 0.
        ProductHost saved;
        saved.SetMulti(kDryWet, 0.0);
        KMemoryStream chunk;
        ASSERT_TRUE(SavePluginSettings(*saved.plugin, chunk));
        ProductHost h;
        h.Render(x);
        ASSERT_TRUE(LoadPluginSettings(*h.plugin, chunk.GetData(), chunk.GetSize()));
        const std::vector<float> y = h.Render(x);
        EXPECT_NEAR(LevelDb(y, 0, 48), LevelDb(x, 0, 48), 0.01);
    }
    {
        // While it plays, a change still glides.
        ProductHost h;
        h.Render(x);
        h.SetMulti(kDryWet, 0.0);
        const std::vector<float> y = h.Render(x);
        EXPECT_GT(std::fabs(LargestStartDeparture(y)), 0.5);
    }
}
