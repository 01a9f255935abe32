// Parameters as the host sees them: identifiers, names in 8-bit text, the
// master bypass, values the host sets or confirms, and the plug-in's own
// automation with its echo.
#include "AaxFakeHost.h"
#include "plugin/base/KAudioPlugin.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

namespace {

using namespace aaxtest;
constexpr int32_t kParametersBlock = 32;

class AaxParameters : public ::testing::Test {
protected:
    void SetUp() override {
        gProduct = Product::Parameters;
        gParameterNames = {u"Caf\u00e9", u"\u0151 x", u"abcdefghijabcdefghijabcdefghijabcdefghij"};
        instance = session.Create(2, 2);
        ASSERT_TRUE(instance->effect);
    }
    void TearDown() override {
        gProduct = Product::Compressor;
        gParameterNames = {u"A", u"B", u"C"};
    }
    void Block() {
        auto in = Tone(2, kParametersBlock, 0.5f);
        auto out = Tone(2, kParametersBlock, 0.0f);
        instance->Run(session.process, in, out, kParametersBlock);
    }
    double Value(const char* id) {
        double v = -1.0;
        EXPECT_EQ(instance->effect->GetParameterNormalizedValue(id, &v), AAX_SUCCESS);
        return v;
    }
    std::string Name(const char* id, int32_t length) {
        AAX_CString text;
        EXPECT_EQ(instance->effect->GetParameterNameOfLength(id, &text, length), AAX_SUCCESS);
        return text.Get();
    }
    KAudioPlugin& Plugin() { return *instance->Adapter().GetPlugin(); }

    Session session;
    std::unique_ptr<Instance> instance;
};

TEST_F(AaxParameters, MasterBypassNamesByLength) {
    const std::pair<int32_t, const char*> cases[] = {{3, "MByp"},           {5, "MByp"},          {6, "MstByp"},
                                                     {7, "MstByp"},         {8, "Mast Byp"},      {12, "Mast Byp"},
                                                     {13, "Master Bypass"}, {40, "Master Bypass"}};
    for (const auto& [length, name] : cases) EXPECT_EQ(Name("MasterBypassID", length), name) << length;
}

TEST_F(AaxParameters, MasterBypassValueTexts) {
    struct Case {
        double value;
        int32_t maxLength;
        const char* text;
    };
    const Case cases[] = {{0.3, 4, "Byp"}, {0.0, 4, "Off"}, {1.0, 8, "Bypassed"}, {0.5, 7, "Byp"}, {0.0, 20, "Off"}};
    for (const Case& c : cases) {
        AAX_CString text;
        EXPECT_EQ(instance->effect->GetParameterStringFromValue("MasterBypassID", c.value, &text, c.maxLength),
                  AAX_SUCCESS);
        EXPECT_EQ(text.Get(), c.text) << c.value << " " << c.maxLength;
    }
}

TEST_F(AaxParameters, RowNamesReachTheHostAsEightBitText) {
    AAX_CParameterManager& manager = instance->Adapter().Parameters();
    ASSERT_NE(manager.GetParameterByID("0"), nullptr);
    EXPECT_EQ(manager.GetParameterByID("0")->Name(), "Caf\xE9");
    EXPECT_EQ(manager.GetParameterByID("1")->Name(), "o x");
    EXPECT_EQ(manager.GetParameterByID("2")->Name(), "abcdefghijabcdefghijabcdefghijab");
    EXPECT_EQ(Name("0", 32), "Caf\xE9");
    EXPECT_EQ(Name("1", 2), "OX");
    EXPECT_EQ(Name("2", 32), "Abcdefghijabcdefghijabcdefghijab");
    EXPECT_EQ(manager.GetParameterByID("MasterBypassID")->NumberOfSteps(), 2);
    EXPECT_EQ(manager.GetParameterByID("0")->NumberOfSteps(), 128);
}

TEST_F(AaxParameters, RowValueTextIsThePluginsTextCut) {
    const KString full = Plugin().GetHostRow(0)->GetParameter().FormatValue(0.5);
    ASSERT_GT(full.Length(), 2);
    for (int32_t m : {0, 2, 100}) {
        AAX_CString text;
        EXPECT_EQ(instance->effect->GetParameterStringFromValue("0", 0.5, &text, m), AAX_SUCCESS);
        EXPECT_EQ(text.Get(), full.Mid(0, m).ToLatin1()) << m;
    }
    // While the audio thread holds the table, the text comes at once: the one
    // made for that value before, none for a value never shown.
    testsupport::ThreadActor audio;
    audio.Run([&] { Plugin().ParameterLock().Lock(true, true, false); });
    AAX_CString busy("x");
    EXPECT_EQ(instance->effect->GetParameterStringFromValue("0", 0.5, &busy, 100), AAX_SUCCESS);
    EXPECT_EQ(busy.Get(), full.ToLatin1());
    EXPECT_EQ(instance->effect->GetParameterStringFromValue("0", 0.3125, &busy, 100), AAX_SUCCESS);
    EXPECT_EQ(busy.Get(), "");
    audio.Run([&] { Plugin().ParameterLock().Unlock(true); });
}

TEST_F(AaxParameters, IdentifiersThatAreNoRowNumberAreRefused) {
    for (const char* id : {"abc", "", "-1", " 1", "1x", "99999999999"}) {
        AAX_CString text;
        double v = 0.0;
        AAX_CEffectParameters& e = *instance->effect;
        EXPECT_EQ(e.GetParameterNameOfLength(id, &text, 8), AAX_ERROR_INVALID_PARAMETER_ID) << id;
        EXPECT_EQ(e.GetParameterDefaultNormalizedValue(id, &v), AAX_ERROR_INVALID_PARAMETER_ID) << id;
        EXPECT_EQ(e.GetParameterNormalizedValue(id, &v), AAX_ERROR_INVALID_PARAMETER_ID) << id;
        EXPECT_EQ(e.GetParameterStringFromValue(id, 0.5, &text, 8), AAX_ERROR_INVALID_PARAMETER_ID) << id;
        EXPECT_EQ(e.SetParameterNormalizedValue(id, 0.5), AAX_ERROR_INVALID_PARAMETER_ID) << id;
        EXPECT_EQ(e.SetParameterNormalizedRelative(id, 0.5), AAX_ERROR_INVALID_PARAMETER_ID) << id;
    }
    Block();
    EXPECT_DOUBLE_EQ(Value("0"), 0.0);
    // A number past the rows is a row that does not exist: neutral answers.
    EXPECT_DOUBLE_EQ(Value("999"), 0.0);
    EXPECT_EQ(Name("999", 8), "");
}

TEST_F(AaxParameters, DefaultValueIsTheDefaultNotTheCurrentValue) {
    EXPECT_EQ(instance->effect->SetParameterNormalizedValue("2", 0.7), AAX_SUCCESS);
    Block();
    EXPECT_NEAR(Value("2"), 0.7, 1e-6);
    double d = -1.0;
    EXPECT_EQ(instance->effect->GetParameterDefaultNormalizedValue("2", &d), AAX_SUCCESS);
    EXPECT_NEAR(d, 0.2, 1e-9);
    EXPECT_EQ(instance->effect->GetParameterDefaultNormalizedValue("MasterBypassID", &d), AAX_SUCCESS);
    EXPECT_EQ(d, 0.0);
}

TEST_F(AaxParameters, RelativeChangeIsClamped) {
    instance->effect->SetParameterNormalizedValue("1", 0.9);
    Block();
    EXPECT_EQ(instance->effect->SetParameterNormalizedRelative("1", 0.25), AAX_SUCCESS);
    Block();
    EXPECT_DOUBLE_EQ(Value("1"), 1.0);
    EXPECT_DOUBLE_EQ(instance->Adapter().Parameters().GetParameterByID("1")->NormalizedValue(), 1.0);
}

TEST_F(AaxParameters, HostWritesNeverTouchTheParameterUnderTheAudioThreadsLock) {
    Block();
    testsupport::ThreadActor audio;
    audio.Run([&] { Plugin().ParameterLock().Lock(true, true, false); });
    EXPECT_EQ(instance->effect->UpdateParameterNormalizedValue("0", 0.8, AAX_EUpdateSource::Parameter), AAX_SUCCESS);
    EXPECT_EQ(instance->effect->SetParameterNormalizedValue("0", 0.8), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(Plugin().GetHostRow(0)->GetParameter().GetNormalizedValue(), 0.0);
    audio.Run([&] { Plugin().ParameterLock().Unlock(true); });
    EXPECT_EQ(instance->effect->UpdateParameterNormalizedValue("0", 0.6, AAX_EUpdateSource::Parameter), AAX_SUCCESS);
    Block();
    EXPECT_NEAR(Value("0"), 0.6, 1e-9);
}

TEST_F(AaxParameters, BypassAutomationDropsTheHostsEcho) {
    Plugin().SetBypass(true);
    // A host that answers the request with a different value first.
    instance->onSetValue = [&] {
        instance->effect->UpdateParameterNormalizedValue("MasterBypassID", 0.0, AAX_EUpdateSource::Parameter);
    };
    instance->Adapter().SendBypassAutomation();
    EXPECT_TRUE(Plugin().GetBypass());
    EXPECT_EQ(Plugin().AutomationSuppression().load(), 0);
    ASSERT_FALSE(instance->requests.empty());
    EXPECT_EQ(instance->requests.back().id, "MasterBypassID");
    EXPECT_EQ(instance->requests.back().value, 1.0);
    // The library keeps its parameter and the bypass port in step.
    ASSERT_FALSE(instance->packets.empty());
    EXPECT_EQ(instance->packets.back(), std::make_pair(KAudioPluginAAXAdapter::kFieldBypass, 1));
    // Outside automation the host's value applies.
    instance->effect->UpdateParameterNormalizedValue("MasterBypassID", 0.0, AAX_EUpdateSource::Parameter);
    EXPECT_FALSE(Plugin().GetBypass());
}

TEST_F(AaxParameters, AutomationGestureGoesToTheHostAsTouchSetRelease) {
    KAudioPluginInterface& link = instance->Adapter();
    link.OpenHostEdit(1);
    link.SendAutomation(1, 0.6);
    link.CloseHostEdit(1);
    std::vector<std::string> kinds;
    for (const auto& r : instance->requests) {
        kinds.push_back(r.kind + " " + r.id);
        if (r.kind == "set") { EXPECT_DOUBLE_EQ(r.value, 0.6); }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"touch 1", "set 1", "release 1"}));
    EXPECT_EQ(Plugin().AutomationSuppression().load(), 0);
    EXPECT_DOUBLE_EQ(instance->Adapter().Parameters().GetParameterByID("1")->NormalizedValue(), 0.6);
}

}  // namespace
