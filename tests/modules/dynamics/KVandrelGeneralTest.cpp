// The dynamics engine's construction and its General panel: the plug-in base
// settings the constructor makes, the definition options, the panel's keys,
// steps and texts.
#include "modules/dynamics/KVandrel.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::TestHostAdapter;

namespace {

struct VandrelGeneralEngineHost {
    explicit VandrelGeneralEngineHost(const KVandrelDefinitionOptions& options = {}) {
        auto e = std::make_unique<KVandrel>();
        e->SetDefinitionOptions(options);
        engine = e.get();
        host = std::make_unique<TestHostAdapter>(std::move(e));
        host->Configure(48000.0, 2, 2);
    }
    KParameter* Find(const char* key) const {
        for (int32_t i = 0; i < engine->GetParameterCount(); ++i) {
            KParameter* p = engine->GetParameter(i);
            if (p->GetIdentifier().ToUtf8() == key) return p;
        }
        return nullptr;
    }
    KVandrel* engine;
    std::unique_ptr<TestHostAdapter> host;
};

std::string Text(const KParameter& p) { return p.GetText().ToUtf8(); }

}  // namespace

TEST(KVandrelTest, ConstructionSetsTheModuleOptions) {
    KVandrel engine;
    EXPECT_EQ(engine.GetDisplayName().ToUtf8(), "KVandrel");
    EXPECT_EQ(engine.GetCategory().ToUtf8(), "Dynamics");
    EXPECT_EQ(engine.Options().multiParameterCount, 32);
    EXPECT_EQ(engine.Options().productMultiParameterCount, 64);
    EXPECT_EQ(engine.Options().modulatorCount, 8);
    EXPECT_EQ(engine.Options().markedModulatorIndex, 0);
    EXPECT_TRUE(engine.Options().onlyMultiParametersPublic);
    EXPECT_EQ(engine.GetInputBusCount(), 2);
    EXPECT_EQ(engine.GetOutputBusCount(), 1);
    EXPECT_EQ(engine.GetShapeCollapsed(), 0);
    EXPECT_FLOAT_EQ(engine.GetDetectorDrive(), 1.0f);
    // The ceiling option is on, but nothing has clipped yet.
    EXPECT_EQ(engine.GetOutputCeiling(), -1.0);
}

TEST(KVandrelTest, ModulatorCountComesFromTheDefinition) {
    VandrelGeneralEngineHost product;
    EXPECT_EQ(product.engine->Options().modulatorCount, 0);
    EXPECT_EQ(product.engine->Options().multiParameterCount, 64);
    KVandrelDefinitionOptions options;
    options.modulators = 8;
    options.automateMPRanges = true;
    VandrelGeneralEngineHost custom(options);
    EXPECT_EQ(custom.engine->Options().modulatorCount, 8);
    EXPECT_TRUE(custom.engine->AutomatesMultiParameterRanges());
}

TEST(KVandrelTest, GeneralPanelKeysRangesAndSteps) {
    VandrelGeneralEngineHost h;
    struct Case {
        const char* key;
        const char* name;
        double min;
        double max;
        double def;
        double step;
    };
    const Case cases[] = {
        {"GainIn", "Input gain", -40, 40, 0, 0.02},
        {"Drive", "Drive", -40, 40, 0, 0.02},
        {"Gain", "Post gain", -40, 40, 0, 0.02},
        {"SubGain", "Temp gain", -40, 40, 0, 0.02},
        {"OutputGain", "Output gain", -40, 40, 0, 0.02},
        {"OutputGain2", "Output gain 2", -40, 40, 0, 0.02},
        {"PostSatGain", "Post-sat gain", -40, 40, 0, 0.02},
        {"FinalGain", "Final gain", -40, 40, 0, 0.02},
        {"Depth", "Dry/Wet", 0, 1, 1, 0.00025},
        {"LookAhead", "Look-ahead", 0, 1, 0, 0.00025},
        {"Maximize", "Maximize", 0, 1, 0, 0.00025},
        {"GROffset", "GR offset", -20, 20, 0, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* p = dynamic_cast<KParameterDouble*>(h.Find(c.key));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetNameText().ToUtf8(), c.name);
        EXPECT_DOUBLE_EQ(p->DoubleValue().GetMin(), c.min);
        EXPECT_DOUBLE_EQ(p->DoubleValue().GetMax(), c.max);
        EXPECT_DOUBLE_EQ(p->DoubleValue().GetDefault(), c.def);
        EXPECT_DOUBLE_EQ(p->DoubleValue().Get(), c.def);
        EXPECT_NEAR(p->DoubleValue().GetInc(), c.step, 1e-12);
        EXPECT_NEAR(p->DoubleValue().GetMaxInc(), 10 * c.step, 1e-11);
    }
    EXPECT_EQ(h.Find("PostSatGain")->GetStamp(), 110000u);
    EXPECT_EQ(h.Find("FinalGain")->GetStamp(), 110000u);
    EXPECT_TRUE(h.Find("GainIn")->GetFlagsA() & KParameterBase::kSplitsBlock);
    EXPECT_FALSE(h.Find("FinalGain")->GetFlagsA() & KParameterBase::kSplitsBlock);
    EXPECT_EQ(h.Find("GainIn")->GetShortName().ToUtf8(), "Input");
    EXPECT_EQ(h.Find("ShapeMode")->GetNormalizedValue() * 2, 1.0);
    ASSERT_NE(h.Find("SuperFastAttack"), nullptr);
    ASSERT_NE(h.Find("SideChainCompensation"), nullptr);
}

TEST(KVandrelTest, GeneralGroupIsFixedAndFirst) {
    VandrelGeneralEngineHost h;
    KParameter* group = h.Find("General");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetType(), KParameterBase::kGroup);
    EXPECT_EQ(group->GetNormalizedValue(), 0.0);
    EXPECT_TRUE(group->GetFlagsA() & KParameterBase::kFixedGroup);
}

TEST(KVandrelTest, GeneralPanelTexts) {
    VandrelGeneralEngineHost h;
    auto& depth = h.engine->General().depth;
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{1.0, "100.0%"}, Case{0.005, "0.50%"}}) {
        depth.Value().Set(c.value);
        EXPECT_EQ(Text(depth), c.text);
    }
    auto& lookAhead = h.engine->General().lookAhead;
    EXPECT_EQ(Text(lookAhead), "Off");
    lookAhead.Value().Set(0.005);
    EXPECT_NE(Text(lookAhead), "Off");
    EXPECT_NE(Text(lookAhead).find("ms"), std::string::npos);
}

// The long help texts are the same constants in every module: each module's
// parameters read them where they are, not a copy of their own.
TEST(KVandrelTest, GeneralHelpTextsAreSharedByEveryModule) {
    VandrelGeneralEngineHost first, second;
    struct Case {
        KParameter& a;
        KParameter& b;
        const char* start;
    };
    KVandrelGeneralParameters& x = first.engine->General();
    KVandrelGeneralParameters& y = second.engine->General();
    for (const Case& c : {Case{x.gainIn, y.gainIn, "<name>Input gain</name> defines"},
                          Case{x.maximize, y.maximize, "<name>Maximize</name> controls"},
                          Case{x.sideChainCompensation, y.sideChainCompensation, "<name>Side-chain compensation"}}) {
        const KString a = c.a.GetHelp(), b = c.b.GetHelp();
        EXPECT_EQ(a.ToUtf8().rfind(c.start, 0), 0u) << c.start;
        ASSERT_NE(a.Chars8(), nullptr) << c.start;
        EXPECT_EQ(a.Chars8(), b.Chars8()) << c.start;
    }
}

namespace {

struct ChangeListener : KEventReceiver {
    void OnChanged(const KPluginEventPayload& payload) {
        ++count;
        flag = payload.flag;
    }
    int32_t count = 0;
    intptr_t flag = 0;
};

}  // namespace

TEST(KVandrelTest, LookAheadChangeFiresTheModuleLatencyChangeAtOnce) {
    VandrelGeneralEngineHost h;
    ChangeListener listener;
    h.engine->LatencyChanged().AddHandler(&listener, &ChangeListener::OnChanged);
    auto& lookAhead = h.engine->General().lookAhead;
    lookAhead.SetNormalizedValue(0.5);
    lookAhead.NotifyChanged(0.5);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.flag, KVandrel::kLookAheadChanged);
    h.engine->General().drive.NotifyChanged(0.7);
    EXPECT_EQ(listener.count, 1);
}
