// The parameter side: the list the host reads, values in flight, texts, the
// MIDI controller mapping, the unit and its program list.
#include "AdapterFixture.h"
#include "ThreadActor.h"
#include "core/locks/KLockGuard.h"
#include "hosts/vst3/sdk/KVst3Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;
using vst3test::AdapterFixture;
using vst3test::PluginShape;

namespace {

std::string Ascii(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

std::vector<ParamID> Ids(KAudioPluginVST3Adapter& a) {
    std::vector<ParamID> ids;
    for (int32_t i = 0; i < a.getParameterCount(); ++i) {
        ParameterInfo info{};
        EXPECT_EQ(a.getParameterInfo(i, info), kResultOk);
        ids.push_back(info.id);
    }
    return ids;
}

}  // namespace

TEST(Vst3Parameters, ListOfAnEffectWithInputs) {
    AdapterFixture f(PluginShape{23, 1, 1});
    f.Start();
    std::vector<ParamID> expected;
    for (ParamID i = 0; i < 23; ++i) expected.push_back(i);
    expected.push_back(32767);
    for (ParamID c = 0; c < 130; ++c) expected.push_back(10000 + c);
    EXPECT_EQ(Ids(f.Adapter()), expected);
    ParameterInfo info{};
    f.Adapter().getParameterInfo(0, info);
    EXPECT_EQ(Ascii(info.title), "Value0");
    EXPECT_EQ(info.flags, kCanAutomate);
    EXPECT_EQ(info.stepCount, 0);
    f.Adapter().getParameterInfo(23, info);
    EXPECT_EQ(Ascii(info.title), "Bypass");
    EXPECT_EQ(info.flags, kCanAutomate | kIsBypass);
    EXPECT_EQ(info.stepCount, 1);
    f.Adapter().getParameterInfo(24 + 7, info);
    EXPECT_EQ(Ascii(info.title), "MIDI CC 7");
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(f.Adapter().getParameterInfo(154, info), kResultFalse);
}

TEST(Vst3Parameters, StepCountsAndDefaultsOfTheKinds) {
    AdapterFixture f(PluginShape{1, 1, 1, false, false, true});
    f.Start();
    ParameterInfo info{};
    ASSERT_EQ(f.Adapter().getParameterInfo(1, info), kResultOk);
    EXPECT_EQ(Ascii(info.title), "Switch");
    EXPECT_EQ(info.stepCount, 1);
    ASSERT_EQ(f.Adapter().getParameterInfo(2, info), kResultOk);
    EXPECT_EQ(Ascii(info.title), "Choice");
    EXPECT_EQ(info.stepCount, 4);
    EXPECT_EQ(info.defaultNormalizedValue, static_cast<float>(f.Plugin().GetParameter(2)->GetDefaultNormalized()));
    String128 text{};
    ASSERT_EQ(f.Adapter().getParamStringByValue(2, 1.0, text), kResultOk);
    EXPECT_EQ(Ascii(text), "E");
    char16_t choice[] = u"B";
    double value = -1.0;
    ASSERT_EQ(f.Adapter().getParamValueByString(2, choice, value), kResultOk);
    EXPECT_EQ(value, f.Plugin().GetParameter(2)->ParseText(KString("B")));
}

TEST(Vst3Parameters, InstrumentListsControllersOfEveryChannel) {
    AdapterFixture f(PluginShape{2, 0, 1});
    f.Start();
    const std::vector<ParamID> ids = Ids(f.Adapter());
    ASSERT_EQ(ids.size(), 2u + 1 + 2080);
    ParameterInfo info{};
    f.Adapter().getParameterInfo(3, info);
    EXPECT_EQ(info.id, 10000u);
    EXPECT_EQ(Ascii(info.title), "MIDI CC 0 channel 1");
    f.Adapter().getParameterInfo(3 + 15, info);
    EXPECT_EQ(info.id, 10000u + 15 * 130);
    EXPECT_EQ(Ascii(info.title), "MIDI CC 0 channel 16");
    f.Adapter().getParameterInfo(3 + 16, info);
    EXPECT_EQ(info.id, 10001u);
    EXPECT_EQ(Ascii(info.title), "MIDI CC 1 channel 1");
    f.Adapter().getParameterInfo(3 + 2079, info);
    EXPECT_EQ(info.id, 10000u + 15 * 130 + 129);
    EXPECT_EQ(Ascii(info.title), "MIDI CC 129 channel 16");
}

TEST(Vst3Parameters, MidiControllerAssignment) {
    struct Case {
        int32_t inputs;
        int16_t channel;
        CtrlNumber controller;
        ParamID expected;
    };
    for (const Case& c :
         {Case{1, 3, 7, 10007}, Case{0, 3, 7, 10397}, Case{1, 0, 129, 10129}, Case{0, 15, 128, 12078}}) {
        AdapterFixture f(PluginShape{1, c.inputs, 1});
        f.Start();
        ParamID id = 0;
        EXPECT_EQ(f.Adapter().getMidiControllerAssignment(0, c.channel, c.controller, id), kResultOk);
        EXPECT_EQ(id, c.expected);
    }
}

TEST(Vst3Parameters, ValueTexts) {
    AdapterFixture f;
    f.Start();
    String128 text{};
    const struct {
        ParamID id;
        double value;
        const char* expected;
    } cases[] = {{10005, 0.5, "0.5000"}, {32767, 1.0, "On"}, {32767, 0.5, "On"}, {32767, 0.49, "Off"}, {99, 0.5, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.Adapter().getParamStringByValue(c.id, c.value, text), kResultOk);
        EXPECT_EQ(Ascii(text), c.expected) << c.id;
    }
    char16_t on[] = u"on";
    double value = -1.0;
    EXPECT_EQ(f.Adapter().getParamValueByString(32767, on, value), kResultOk);
    EXPECT_EQ(value, 1.0);
    char16_t number[] = u"0.2500";
    EXPECT_EQ(f.Adapter().getParamValueByString(10005, number, value), kResultOk);
    EXPECT_EQ(value, 0.25);
}

TEST(Vst3Parameters, HostValueAnswersUntilTheNextBlock) {
    AdapterFixture f;
    f.Start();
    EXPECT_EQ(f.Adapter().setParamNormalized(1, 0.25), kResultOk);
    EXPECT_EQ(f.Adapter().getParamNormalized(1), 0.25);
    EXPECT_EQ(f.Plugin().ValueAt(1).GetNormalizedValue(), 0.0);
    EXPECT_EQ(f.Adapter().setParamNormalized(1, 0.5), kResultOk);
    EXPECT_EQ(f.Adapter().PendingHostValueCount(), 1);
    EXPECT_EQ(f.Adapter().setParamNormalized(4000, 0.5), kResultFalse);
    f.Block(64, nullptr, nullptr);
    EXPECT_EQ(f.Adapter().PendingHostValueCount(), 0);
    EXPECT_EQ(f.Adapter().getParamNormalized(1), 0.0);
}

TEST(Vst3Parameters, BusyParameterLockAnswersTheLastValue) {
    AdapterFixture f;
    f.Start();
    f.Plugin().ValueAt(2).SetNormalizedValue(0.75);
    EXPECT_EQ(f.Adapter().getParamNormalized(2), 0.75);
    testsupport::ThreadActor audio;
    audio.Run([&] { f.Plugin().ParameterLock().Lock(true); });
    f.Plugin().ValueAt(2).SetNormalizedValue(0.1);
    EXPECT_EQ(f.Adapter().getParamNormalized(2), 0.75);
    String128 text{};
    text[0] = u'x';
    EXPECT_EQ(f.Adapter().getParamStringByValue(2, 0.5, text), kResultOk);
    EXPECT_EQ(text[0], 0);
    // A value the plug-in sent meanwhile is the one the host knows.
    f.Adapter().PerformEdit(2, 0.3);
    EXPECT_EQ(f.Adapter().getParamNormalized(2), 0.3);
    audio.Run([&] { f.Plugin().ParameterLock().Unlock(); });
    EXPECT_EQ(f.Adapter().getParamNormalized(2), 0.1);
}

TEST(Vst3Parameters, TitlesRefreshOnlyWithAHandler) {
    AdapterFixture f;
    f.Start();
    f.Adapter().UpdateParameterNames();
    EXPECT_TRUE(f.Handler().calls.empty());
    f.Adapter().setComponentHandler(&f.Handler());
    f.Adapter().UpdateParameterNames();
    ASSERT_FALSE(f.Handler().calls.empty());
    EXPECT_EQ(f.Handler().calls.back().kind, 'r');
    EXPECT_EQ(f.Handler().calls.back().value, kParamValuesChanged | kParamTitlesChanged);
}

TEST(Vst3Parameters, UnitAndProgramList) {
    AdapterFixture f;
    f.Start();
    UnitInfo unit{};
    ASSERT_EQ(f.Adapter().getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, 0);
    EXPECT_EQ(unit.parentUnitId, -1);
    EXPECT_EQ(unit.programListId, 32766);
    EXPECT_EQ(Ascii(unit.name), "Root");
    EXPECT_EQ(f.Adapter().getUnitInfo(1, unit), kResultFalse);
    ProgramListInfo list{};
    ASSERT_EQ(f.Adapter().getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(Ascii(list.name), "Presets");
    EXPECT_EQ(list.programCount, 128);
    String128 name{};
    EXPECT_EQ(f.Adapter().getProgramName(32766, 5, name), kResultOk);
    EXPECT_EQ(Ascii(name), "5");
    EXPECT_EQ(f.Adapter().getProgramName(0, 5, name), kResultFalse);
    EXPECT_EQ(f.Adapter().getProgramName(32766, 128, name), kResultFalse);
    // Key names are the plug-in's own.
    EXPECT_EQ(f.Adapter().hasProgramPitchNames(32766, 0), kResultFalse);
    EXPECT_EQ(f.Adapter().getProgramPitchName(32766, 0, 60, name), kResultFalse);
    f.Plugin().keyNames = true;
    EXPECT_EQ(f.Adapter().hasProgramPitchNames(32766, 0), kResultTrue);
    ASSERT_EQ(f.Adapter().getProgramPitchName(32766, 0, 60, name), kResultOk);
    EXPECT_EQ(Ascii(name), "Middle C");
    EXPECT_EQ(f.Adapter().getProgramPitchName(32766, 0, 61, name), kResultFalse);
}

// A row the plug-in does not use now is offered as one the host cannot
// automate; the bypass stays automatable.
TEST(Vst3Parameters, RowsOutOfUseCannotBeAutomated) {
    AdapterFixture f(PluginShape{4, 1, 1});
    f.Start();
    f.Plugin().activeRows = 2;
    ParameterInfo info{};
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(f.Adapter().getParameterInfo(i, info), kResultOk);
        EXPECT_EQ((info.flags & kCanAutomate) != 0, i < 2) << i;
    }
    ASSERT_EQ(f.Adapter().getParameterInfo(4, info), kResultOk);
    EXPECT_EQ(info.flags, kCanAutomate | kIsBypass);
    f.Plugin().activeRows = -1;
    f.Adapter().getParameterInfo(3, info);
    EXPECT_EQ(info.flags, kCanAutomate);
}
