// Parameters, the program name, chunks and automation through the effect.
#include "Vst2FakeHost.h"
#include "plugin/base/KAudioPlugin.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vst2test;

namespace {

class Vst2ParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHost = &host;
        gProduct = Product::Parameters;
        gParameterNames = {"A", "B", "C", "D"};
        effect.reset(Create());
        ASSERT_NE(effect, nullptr);
        Start(effect.get());
    }
    void TearDown() override {
        effect.reset();
        gHost = nullptr;
    }
    static void Start(vst2::EffectBase* e) {
        vst2::AEffect* a = e->GetEffect();
        a->dispatcher(a, vst2::kEffSetSampleRate, 0, 0, nullptr, 48000.0f);
        a->dispatcher(a, vst2::kEffSetBlockSize, 0, 64, nullptr, 0.0f);
        a->dispatcher(a, vst2::kEffMainsChanged, 0, 1, nullptr, 0.0f);
    }
    static void Block(vst2::EffectBase* e) {
        std::vector<float> l(64, 0.25f), r(64, 0.25f), ol(64), orr(64);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        e->GetEffect()->processReplacing(e->GetEffect(), in, out, 64);
    }
    static testsupport::HostParameterPlugin& Plugin(vst2::EffectBase* e) {
        return static_cast<testsupport::HostParameterPlugin&>(*AsAdapter(e)->GetPlugin());
    }
    float Get(int32_t index) { return effect->GetEffect()->getParameter(effect->GetEffect(), index); }
    void Set(int32_t index, float value) { effect->GetEffect()->setParameter(effect->GetEffect(), index, value); }

    FakeHost host;
    EffectPtr effect;
};

TEST_F(Vst2ParametersTest, HostValuesAreClampedAndAppliedAtTheNextBlock) {
    const std::pair<float, double> cases[] = {{1.7f, 1.0}, {-0.2f, 0.0}, {0.5f, 0.5}};
    for (const auto& [sent, applied] : cases) {
        Set(3, sent);
        Block(effect.get());
        EXPECT_DOUBLE_EQ(Plugin(effect.get()).ValueAt(3).GetNormalizedValue(), applied) << sent;
        EXPECT_FLOAT_EQ(Get(3), static_cast<float>(applied)) << sent;
    }
    EXPECT_EQ(Get(-1), 0.0f);
    EXPECT_EQ(Get(4), 0.0f);
}

TEST_F(Vst2ParametersTest, ValuesSetAroundABlockOfNoFramesAreKept) {
    // Hosts that flush parameters call processReplacing with no frames.
    vst2::AEffect* a = effect->GetEffect();
    Set(3, 0.4f);
    std::vector<float> l(1), r(1);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {l.data(), r.data()};
    a->processReplacing(a, in, out, 0);
    EXPECT_FLOAT_EQ(Get(3), 0.4f);
    Block(effect.get());
    EXPECT_FLOAT_EQ(Get(3), 0.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(Plugin(effect.get()).ValueAt(3).GetNormalizedValue()), 0.4f);
}

TEST_F(Vst2ParametersTest, TheHostsEchoOfOurOwnAutomationIsNotApplied) {
    host.onAutomate = [](vst2::AEffect* e, int32_t index, float) { e->setParameter(e, index, 0.9f); };
    AsAdapter(effect.get())->PerformEdit(1, 0.3);
    Block(effect.get());
    ASSERT_EQ(host.automated.size(), 1u);
    EXPECT_EQ(host.automated[0].first, 1);
    EXPECT_FLOAT_EQ(host.automated[0].second, 0.3f);
    EXPECT_NE(Plugin(effect.get()).ValueAt(1).GetNormalizedValue(), 0.9);
    EXPECT_EQ(Plugin(effect.get()).AutomationSuppression().load(), 0);
    // After the send the host is heard again.
    Set(1, 0.9f);
    Block(effect.get());
    EXPECT_FLOAT_EQ(static_cast<float>(Plugin(effect.get()).ValueAt(1).GetNormalizedValue()), 0.9f);
}

// A host that plays its automation from its audio thread (this one, once it
// has run a block) while its main thread saves the state or sets the plug-in
// up: the save raises the plug-in's report suppression, the set-up holds the
// processing. Neither value is an echo nor may be lost: each reaches the
// plug-in, the second by the first block that runs after the set-up.
TEST_F(Vst2ParametersTest, ValuesTheAudioThreadSetsDuringASaveOrASetUpAreKept) {
    Block(effect.get());
    KAudioPlugin& plugin = Plugin(effect.get());
    plugin.AutomationSuppression().fetch_add(1);
    Set(1, 0.6f);
    plugin.AutomationSuppression().fetch_sub(1);
    Block(effect.get());
    EXPECT_FLOAT_EQ(static_cast<float>(Plugin(effect.get()).ValueAt(1).GetNormalizedValue()), 0.6f);

    testsupport::ThreadActor setup;
    setup.Run([&] { plugin.ProcessingLock().Lock(true, true, false); });
    Set(2, 0.35f);
    setup.Run([&] { plugin.ProcessingLock().Unlock(true); });
    Block(effect.get());
    EXPECT_FLOAT_EQ(static_cast<float>(Plugin(effect.get()).ValueAt(2).GetNormalizedValue()), 0.35f);
}

TEST_F(Vst2ParametersTest, AReadWhileTheAudioThreadHoldsTheLockAnswersTheLastValueAtOnce) {
    Set(2, 0.75f);
    Block(effect.get());
    ASSERT_FLOAT_EQ(Get(2), 0.75f);
    testsupport::ThreadActor audio;
    audio.Run([&] { Plugin(effect.get()).ParameterLock().Lock(); });
    EXPECT_FLOAT_EQ(Get(2), 0.75f);
    char name[32] = "x";
    effect->GetEffect()->dispatcher(effect->GetEffect(), vst2::kEffGetParamName, 2, 0, name, 0.0f);
    EXPECT_STREQ(name, "");
    // The display text is the last one read, never a blank.
    char display[32] = "";
    effect->GetEffect()->dispatcher(effect->GetEffect(), vst2::kEffGetParamDisplay, 2, 0, display, 0.0f);
    EXPECT_STRNE(display, "");
    audio.Run([&] { Plugin(effect.get()).ParameterLock().Unlock(); });
    effect->GetEffect()->dispatcher(effect->GetEffect(), vst2::kEffGetParamName, 2, 0, name, 0.0f);
    EXPECT_STREQ(name, "C");
}

TEST_F(Vst2ParametersTest, AChunkRestoresEveryParameterInASecondInstance) {
    const float values[] = {0.1f, 0.2f, 0.7f, 1.0f};
    for (int32_t i = 0; i < 4; ++i) Set(i, values[i]);
    Block(effect.get());
    void* data = nullptr;
    vst2::AEffect* a = effect->GetEffect();
    const intptr_t size = a->dispatcher(a, vst2::kEffGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    const std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    EffectPtr second(Create());
    Start(second.get());
    vst2::AEffect* b = second->GetEffect();
    host.opcodes.clear();
    EXPECT_EQ(b->dispatcher(b, vst2::kEffSetChunk, 0, size, const_cast<uint8_t*>(bytes.data()), 0.0f), 1);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b->getParameter(b, i), values[i]) << i;
    // The restored values reach the host without an edit gesture (a host
    // writing automation in touch mode must not take the load for a touch).
    EXPECT_GE(host.Count(vst2::kAudioMasterAutomate), 4);
    EXPECT_EQ(host.Count(vst2::kAudioMasterBeginEdit), 0);
    EXPECT_EQ(host.Count(vst2::kAudioMasterEndEdit), 0);
    // A damaged chunk changes nothing and says so.
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + size / 2);
    EXPECT_EQ(b->dispatcher(b, vst2::kEffSetChunk, 0, static_cast<intptr_t>(damaged.size()), damaged.data(), 0.0f), 0);
    EXPECT_EQ(b->dispatcher(b, vst2::kEffSetChunk, 0, 0, nullptr, 0.0f), 0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b->getParameter(b, i), values[i]) << i;
}

TEST_F(Vst2ParametersTest, EditsAndDisplayUpdatesReachTheHost) {
    KAudioPluginVSTAdapter& adapter = *AsAdapter(effect.get());
    host.opcodes.clear();
    adapter.BeginEdit(2);
    adapter.EndEdit(2);
    adapter.UpdateParameterNames();
    adapter.NotifyPresetChanged();
    adapter.ReportLatency(32);
    const std::vector<int32_t> expected = {vst2::kAudioMasterBeginEdit, vst2::kAudioMasterEndEdit,
                                           vst2::kAudioMasterUpdateDisplay, vst2::kAudioMasterUpdateDisplay,
                                           vst2::kAudioMasterIOChanged};
    EXPECT_EQ(host.opcodes, expected);
    EXPECT_EQ(effect->GetEffect()->initialDelay, 32);
    EXPECT_EQ(adapter.GetAutomationState(), vst2::kVstAutomationReadWrite);
}

TEST_F(Vst2ParametersTest, TheProgramNameKeepsWhatFollowsTheLastTildeCutTo23) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Factory~Drums~Punchy bus", "Punchy bus"},
        {"A program name of thirty chars", "A program name of thirt"},
        {"ends~", ""},
    };
    for (const auto& [info, expected] : cases) {
        gInfoText = info;
        EffectPtr e(Create());
        char name[vst2::kVstMaxProgNameLen + 8];
        std::memset(name, 'x', sizeof name);
        e->GetEffect()->dispatcher(e->GetEffect(), vst2::kEffGetProgramName, 0, 0, name, 0.0f);
        EXPECT_STREQ(name, expected) << info;
    }
    gInfoText.clear();
}

}  // namespace

// A row the plug-in does not use now cannot be automated; nor can a row that
// does not exist.
TEST_F(Vst2ParametersTest, OnlyRowsInUseCanBeAutomated) {
    vst2::AEffect* a = effect->GetEffect();
    auto automatable = [&](int32_t index) {
        return a->dispatcher(a, vst2::kEffCanBeAutomated, index, 0, nullptr, 0.0f);
    };
    EXPECT_EQ(automatable(3), 1);
    Plugin(effect.get()).activeRows = 2;
    EXPECT_EQ(automatable(1), 1);
    EXPECT_EQ(automatable(2), 0);
    EXPECT_EQ(automatable(3), 0);
    EXPECT_EQ(automatable(4), 0);
    EXPECT_EQ(automatable(-1), 0);
}
