// Buses as the host sees them, and the speaker arrangements it may propose.
#include "AdapterFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;
using vst3test::AdapterFixture;
using vst3test::PluginShape;

namespace {

std::string Name(const BusInfo& info) {
    std::string out;
    for (const char16_t* c = info.name; *c != 0; ++c) out.push_back(static_cast<char>(*c));
    return out;
}

}  // namespace

TEST(Vst3Buses, SideChainAndMidiBuses) {
    AdapterFixture f(PluginShape{1, 2, 1, true, true});
    f.Start();
    EXPECT_EQ(f.Adapter().getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(f.Adapter().getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(f.Adapter().getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(f.Adapter().getBusCount(kEvent, kOutput), 1);
    EXPECT_EQ(f.Adapter().getBusCount(7, kInput), 0);
    BusInfo info{};
    ASSERT_EQ(f.Adapter().getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(Name(info), "In");
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.flags, kDefaultActive);
    ASSERT_EQ(f.Adapter().getBusInfo(kAudio, kInput, 1, info), kResultOk);
    EXPECT_EQ(Name(info), "Sidechain");
    EXPECT_EQ(info.busType, kAux);
    ASSERT_EQ(f.Adapter().getBusInfo(kEvent, kOutput, 0, info), kResultOk);
    EXPECT_EQ(Name(info), "Midi Out");
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_EQ(info.mediaType, kEvent);
    EXPECT_EQ(info.direction, kOutput);
    EXPECT_EQ(f.Adapter().getBusInfo(kAudio, kOutput, 5, info), kResultFalse);
    EXPECT_EQ(f.Adapter().getBusInfo(7, kOutput, 0, info), kResultFalse);
    EXPECT_EQ(f.Adapter().activateBus(kAudio, kInput, 1, 1), kResultOk);
    EXPECT_EQ(f.Adapter().activateBus(kAudio, kInput, 2, 1), kResultFalse);
    EXPECT_EQ(f.Adapter().canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(f.Adapter().canProcessSampleSize(kSample32), kResultTrue);
}

TEST(Vst3Buses, SpeakerArrangements) {
    struct Case {
        std::vector<SpeakerArrangement> in;
        std::vector<SpeakerArrangement> out;
        tresult result;
        SpeakerArrangement in0, in1, out0;
    };
    const SpeakerArrangement S = kSpeakerArrStereo, M = kSpeakerArrMono;
    const Case cases[] = {
        {{M, M}, {M}, kResultOk, M, M, M},
        {{kSpeakerArr51}, {S}, kResultFalse, S, S, S},
        {{kSpeakerArrEmpty}, {S}, kResultFalse, S, S, S},
        {{S}, {kSpeakerArrEmpty}, kResultFalse, S, S, S},
        {{S, M}, {S}, kResultOk, S, M, S},
        {{}, {M}, kResultOk, S, S, M},
        {{M}, {}, kResultOk, M, M, S},
    };
    for (const Case& c : cases) {
        AdapterFixture f(PluginShape{1, 2, 1});
        f.Start();
        SpeakerArrangement* in = c.in.empty() ? nullptr : const_cast<SpeakerArrangement*>(c.in.data());
        SpeakerArrangement* out = c.out.empty() ? nullptr : const_cast<SpeakerArrangement*>(c.out.data());
        // A side without its array is given a count all the same: it must be left as it was.
        EXPECT_EQ(f.Adapter().setBusArrangements(in, c.in.empty() ? 2 : static_cast<int32_t>(c.in.size()), out,
                                                 c.out.empty() ? 1 : static_cast<int32_t>(c.out.size())),
                  c.result);
        SpeakerArrangement a = 0;
        ASSERT_EQ(f.Adapter().getBusArrangement(kInput, 0, a), kResultOk);
        EXPECT_EQ(a, c.in0);
        ASSERT_EQ(f.Adapter().getBusArrangement(kInput, 1, a), kResultOk);
        EXPECT_EQ(a, c.in1);
        ASSERT_EQ(f.Adapter().getBusArrangement(kOutput, 0, a), kResultOk);
        EXPECT_EQ(a, c.out0);
        EXPECT_EQ(f.Adapter().getBusArrangement(kOutput, 1, a), kResultFalse);
        if (c.result == kResultOk) {
            const int32_t inCount = c.in.empty() ? 2 : ChannelCount(c.in[0]);
            EXPECT_EQ(f.Adapter().GetHostInputChannels(), inCount);
        }
        // Whatever was proposed, the block still runs.
        EXPECT_EQ(f.Block(64, nullptr, nullptr), kResultOk);
    }
}
