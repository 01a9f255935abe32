// The effect a host gets: entry, construction, lifecycle and the answers to
// its queries.
#include "Vst2FakeHost.h"
#include "io/xml/KXmlNode.h"
#include "platform/module/WarningBox.h"
#include "platform/window/EditorEmbedding.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/options/KPluginConfigurationOptions.h"

#include <gtest/gtest.h>

using namespace vst2test;

namespace {

intptr_t Call(vst2::EffectBase* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
              float opt = 0.0f) {
    return e->GetEffect()->dispatcher(e->GetEffect(), opcode, index, value, ptr, opt);
}

class Vst2AdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHost = &host;
        gProduct = Product::Compressor;
        gProductsMade = 0;
        platform::ClearRecordedWarningBoxes();
    }
    void TearDown() override {
        effect.reset();
        gHost = nullptr;
    }
    KAudioPluginVSTAdapter& Adapter() { return *AsAdapter(effect.get()); }

    FakeHost host;
    EffectPtr effect;
};

TEST_F(Vst2AdapterTest, TheStereoEffectAsTheHostSeesIt) {
    effect.reset(Create(vst2::FourCharCode('V', 'x', 'h', 't')));
    ASSERT_NE(effect, nullptr);
    const vst2::AEffect& e = *effect->GetEffect();
    EXPECT_EQ(e.magic, vst2::kEffectMagic);
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.numPrograms, 1);
    EXPECT_EQ(e.numParams, Adapter().GetPlugin()->GetHostParameterCount());
    EXPECT_EQ(e.uniqueID, 0x56786874);
    // Has an editor where the system's windows can hold one, can replace,
    // programs are chunks (49; 48 without the editor).
    const int32_t editor = platform::CanEmbedEditors() ? vst2::kEffFlagsHasEditor : 0;
    EXPECT_EQ(e.flags, editor | vst2::kEffFlagsCanReplacing | vst2::kEffFlagsProgramChunks);
    if (editor == 0) { EXPECT_EQ(Call(effect.get(), vst2::kEffEditOpen), 0); }
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetVendorVersion), 133376);
    // Created under the category "Dynamics", it still answers the
    // interface's unclassified category (no synth).
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetPlugCategory), vst2::kPlugCategUnknown);
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetVstVersion), 2400);
    EXPECT_EQ(Call(effect.get(), vst2::kEffSetBypass, 0, 1), 0);
    // Not announced, but safe to call.
    EXPECT_EQ(e.flags & vst2::kEffFlagsCanDoubleReplacing, 0);
    ASSERT_NE(e.processDoubleReplacing, nullptr);
    e.processDoubleReplacing(effect->GetEffect(), nullptr, nullptr, 64);
    EXPECT_EQ(Adapter().GetHostName().ToUtf8(), "Test host");
}

TEST_F(Vst2AdapterTest, PinsAreLabelledPerChannelOfEachBus) {
    effect.reset(Create());
    struct Pin {
        int32_t opcode;
        int32_t index;
        bool valid;
        const char* label;
    };
    const Pin pins[] = {
        {vst2::kEffGetInputProperties, 0, true, "In 1"},   {vst2::kEffGetInputProperties, 1, true, "In 2"},
        {vst2::kEffGetInputProperties, 2, false, ""},      {vst2::kEffGetInputProperties, -1, false, ""},
        {vst2::kEffGetOutputProperties, 1, true, "Out 2"}, {vst2::kEffGetOutputProperties, 2, false, ""}};
    for (const Pin& p : pins) {
        vst2::VstPinProperties pin{};
        std::strcpy(pin.shortLabel, "keep");
        EXPECT_EQ(Call(effect.get(), p.opcode, p.index, 0, &pin), p.valid ? 1 : 0) << p.index;
        EXPECT_STREQ(pin.label, p.label);
        EXPECT_STREQ(pin.shortLabel, "keep");
        if (!p.valid) continue;
        EXPECT_EQ(pin.flags, 3);
        EXPECT_EQ(pin.arrangementType, 1);
    }
}

TEST_F(Vst2AdapterTest, CanDoAnswers) {
    effect.reset(Create());
    const std::pair<const char*, intptr_t> answers[] = {
        {"receiveVstTimeInfo", 1},
        {"bypass", -1},
        {"offline", 0},
        {"receiveVstMidiEvent", 1},
        {"sendVstMidiEvents", -1},
        {"plugAsChannelInsert", 1},
        {"ReceiveVstTimeInfo", 0},
        {"", 0},
    };
    for (const auto& [text, answer] : answers) {
        EXPECT_EQ(Call(effect.get(), vst2::kEffCanDo, 0, 0, const_cast<char*>(text)), answer) << text;
    }
}

TEST_F(Vst2AdapterTest, TextsFitTheHostsBuffersAndAreTerminated) {
    gProduct = Product::Parameters;
    gParameterNames = {"Attack of the first follower in the side chain"};
    effect.reset(Create());
    char text[80];
    std::memset(text, 'x', sizeof text);
    Call(effect.get(), vst2::kEffGetParamName, 0, 0, text);
    EXPECT_LE(std::strlen(text), 24u);
    EXPECT_EQ(std::string(text).find(' '), std::string::npos) << text;
    EXPECT_EQ(text[std::strlen(text) + 1], 'x');  // nothing written past the terminator
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Tarnwick");
    for (int32_t index : {-1, 1}) {
        std::memset(text, 'x', sizeof text);
        Call(effect.get(), vst2::kEffGetParamName, index, 0, text);
        EXPECT_STREQ(text, "") << index;
    }
}

TEST_F(Vst2AdapterTest, KeyNamesAreThePluginsOwn) {
    gProduct = Product::Parameters;
    gKeyNames = {{60, "Middle C"}, {61, std::string(100, 'k')}};
    effect.reset(Create());
    vst2::MidiKeyName key{};
    key.thisKeyNumber = 60;
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetMidiKeyName, 0, 0, &key), 1);
    EXPECT_STREQ(key.keyName, "Middle C");
    key.thisKeyNumber = 61;
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetMidiKeyName, 0, 0, &key), 1);
    EXPECT_EQ(std::strlen(key.keyName), 63u);
    vst2::MidiKeyName unnamed{};
    unnamed.thisKeyNumber = 62;
    EXPECT_EQ(Call(effect.get(), vst2::kEffGetMidiKeyName, 0, 0, &unnamed), 0);
    EXPECT_STREQ(unnamed.keyName, "");
    gKeyNames.clear();
}

TEST_F(Vst2AdapterTest, NamesAreCutToTheHostsBuffers) {
    gProduct = Product::Parameters;
    gPluginName = std::string(100, 'n');
    effect.reset(Create());
    gPluginName.clear();
    const std::pair<int32_t, std::size_t> buffers[] = {{vst2::kEffGetEffectName, 32}, {vst2::kEffGetProductString, 64}};
    for (const auto& [opcode, size] : buffers) {
        char text[128];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(Call(effect.get(), opcode, 0, 0, text), 1);
        EXPECT_EQ(std::strlen(text), size - 1) << opcode;
        EXPECT_EQ(text[size], 'x') << opcode;
    }
}

TEST_F(Vst2AdapterTest, SpeakerArrangementsTheHostImposes) {
    effect.reset(Create());
    auto arrangement = [](int32_t channels) {
        vst2::VstSpeakerArrangement a{};
        a.numChannels = channels;
        return a;
    };
    vst2::VstSpeakerArrangement mono = arrangement(1), three = arrangement(3), none = arrangement(0),
                                stereo = arrangement(2);
    auto set = [&](vst2::VstSpeakerArrangement* in, vst2::VstSpeakerArrangement* out) {
        return Call(effect.get(), vst2::kEffSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(in), out);
    };
    EXPECT_EQ(set(&three, &stereo), 0);
    EXPECT_TRUE(Adapter().LayoutMatches());
    EXPECT_EQ(set(&mono, &mono), 1);
    EXPECT_EQ(Adapter().GetHostInputTotal(), 1);
    EXPECT_EQ(Adapter().GetHostOutputTotal(), 1);
    EXPECT_FALSE(Adapter().LayoutMatches());
    EXPECT_EQ(Adapter().GetHostInputChannels(), 1);
    EXPECT_EQ(Adapter().GetHostOutputChannels(), 1);
    EXPECT_EQ(set(&stereo, &none), 1);
    EXPECT_EQ(Adapter().GetHostOutputChannels(), 1);
    EXPECT_EQ(Adapter().GetHostOutputTotal(), 0);
    // A side the host leaves out keeps what it was.
    EXPECT_EQ(set(nullptr, &stereo), 1);
    EXPECT_EQ(Adapter().GetHostInputChannels(), 2);
    EXPECT_EQ(Adapter().GetHostOutputChannels(), 2);
    EXPECT_TRUE(Adapter().LayoutMatches());
}

TEST_F(Vst2AdapterTest, SurroundKeepsThePluginsChannelsForHostsFrom2300) {
    // The parameter plug-in allows eight channels per bus.
    gProduct = Product::Parameters;
    KXmlNode configuration;
    KVariant on;
    on.SetBool(true);
    configuration.SetAttribute("Surround", on);
    ResetPluginConfigurationOptions();
    EnsurePluginConfigurationOptions(&configuration);
    struct Case {
        intptr_t version;
        int32_t channels;
        int32_t flags;
        int32_t type;
    };
    for (const Case& c : {Case{2300, 8, 5, 25}, Case{2299, 2, 3, 1}}) {
        host.version = c.version;
        effect.reset(Create());
        EXPECT_EQ(Adapter().GetChannelsPerBus(), c.channels) << c.version;
        EXPECT_EQ(effect->GetEffect()->numInputs, c.channels) << c.version;
        vst2::VstPinProperties pin{};
        EXPECT_EQ(Call(effect.get(), vst2::kEffGetInputProperties, c.channels - 1, 0, &pin), 1);
        EXPECT_EQ(std::string(pin.label), "In " + std::to_string(c.channels));
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_EQ(pin.arrangementType, c.type);
        EXPECT_EQ(Call(effect.get(), vst2::kEffGetInputProperties, c.channels, 0, &pin), 0);
    }
    effect.reset();
    ResetPluginConfigurationOptions();
}

TEST_F(Vst2AdapterTest, SampleRatesAboveOneHundredReachThePlugin) {
    effect.reset(Create());
    Call(effect.get(), vst2::kEffSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(Adapter().GetPlugin()->GetHostSampleRate(), 96000.0);
    Call(effect.get(), vst2::kEffSetSampleRate, 0, 0, nullptr, 50.0f);
    EXPECT_EQ(Adapter().GetPlugin()->GetHostSampleRate(), 96000.0);
    EXPECT_EQ(effect->GetSampleRate(), 50.0f);
}

// The host reads the initial delay at resume: it hears of a latency only
// when it changed from the one it has.
TEST_F(Vst2AdapterTest, ResumeAsksForMidiAndReportsOnlyAChangedLatency) {
    effect.reset(Create());
    host.opcodes.clear();
    Call(effect.get(), vst2::kEffMainsChanged, 0, 1);
    EXPECT_EQ(host.Count(vst2::kAudioMasterWantMidi), 1);
    EXPECT_EQ(host.Count(vst2::kAudioMasterIOChanged), 0);
    EXPECT_EQ(effect->GetEffect()->initialDelay, 0);
}

TEST_F(Vst2AdapterTest, DreamIIInAnyCaseNeverRendersOffline) {
    host.processLevel = vst2::kVstProcessLevelOffline;
    for (const char* product : {"dream ii", "Dream II 2"}) {
        host.product = product;
        effect.reset(Create());
        Call(effect.get(), vst2::kEffMainsChanged, 0, 1);
        EXPECT_EQ(Adapter().GetPlugin()->IsOffline(), std::string(product) != "dream ii") << product;
    }
}

TEST_F(Vst2AdapterTest, AHostWithoutAVersionGetsNoEffect) {
    host.version = 0;
    EXPECT_EQ(KVst2PluginMain(&Callback, "Test", "Dynamics", 1), nullptr);
    EXPECT_EQ(KVst2PluginMain(nullptr, "Test", "Dynamics", 1), nullptr);
    EXPECT_EQ(gProductsMade, 0);
}

TEST_F(Vst2AdapterTest, AFailedConstructionTellsTheUserAndGivesNoEffect) {
    gProduct = Product::Throws;
    EXPECT_EQ(KVst2PluginMain(&Callback, "Test", "Dynamics", 1), nullptr);
    const auto boxes = platform::RecordedWarningBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Could not create plugin Test.\n\nError: The definition is damaged.");
}

}  // namespace
