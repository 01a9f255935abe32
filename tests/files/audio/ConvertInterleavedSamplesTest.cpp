#include "files/audio/ConvertInterleavedSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "io/audio/KAudioSample.h"
#include "support/AudioFileBytes.h"
#include "support/ExpectThrows.h"

namespace {

using testsupport::Bytes;
using testsupport::PutLE;

TEST(ConvertInterleavedSamples, IntegerCodesByDepth) {
    struct Case {
        int bits;
        int64_t code;
        float want;
    };
    const Case cases[] = {
        {8, 0, -1.0078740f},       {8, 127, -0.007874016f},  {8, 128, 0.0f},         {8, 255, 1.0f},
        {16, -32768, -1.0000305f}, {16, 32767, 1.0f},        {24, 8388607, 1.0f},    {24, -8388608, -1.0000001f},
        {32, 2147483647, 1.0f},    {32, -1073741824, -0.5f}, {64, INT64_MIN, -1.0f},
    };
    for (const Case& c : cases) {
        Bytes data;
        PutLE(data, static_cast<uint64_t>(c.code), c.bits / 8);
        KAudioSample s;
        ConvertInterleavedSamples(s, data.data(), static_cast<int64_t>(data.size()), c.bits, 1, false, 0, 0);
        ASSERT_EQ(s.GetLength(), 1);
        EXPECT_FLOAT_EQ(s.GetChannel(0)[0], c.want) << c.bits << " " << c.code;
    }
}

TEST(ConvertInterleavedSamples, FloatsAreCopiedExactlyAndDoublesLimited) {
    const float in[4] = {std::numeric_limits<float>::infinity(), -0.0f, 1e-40f, 3.5f};
    for (int channels : {1, 2}) {
        Bytes data(sizeof(in));
        std::memcpy(data.data(), in, sizeof(in));
        data.push_back(0);  // a trailing partial frame
        KAudioSample s;
        ConvertInterleavedSamples(s, data.data(), static_cast<int64_t>(data.size()), 32, channels, true, 0, 0);
        ASSERT_EQ(s.GetLength(), 4 / channels);
        for (int i = 0; i < 4; ++i) {
            const float got = s.GetChannel(i % channels)[i / channels];
            EXPECT_EQ(std::memcmp(&got, &in[i], 4), 0) << channels << " " << i;
        }
    }
    Bytes nan(4);
    const uint32_t quiet = 0x7FC01234u;
    std::memcpy(nan.data(), &quiet, 4);
    KAudioSample s;
    ConvertInterleavedSamples(s, nan.data(), 4, 32, 1, true, 0, 0);
    uint32_t bits = 0;
    std::memcpy(&bits, s.GetChannel(0), 4);
    EXPECT_EQ(bits, quiet);

    const double doubles[3] = {250.0, -1000.0, 0.25};
    Bytes d(sizeof(doubles));
    std::memcpy(d.data(), doubles, sizeof(doubles));
    ConvertInterleavedSamples(s, d.data(), static_cast<int64_t>(d.size()), 64, 1, true, 0, 0);
    EXPECT_EQ(s.GetChannel(0)[0], 100.0f);
    EXPECT_EQ(s.GetChannel(0)[1], -100.0f);
    EXPECT_EQ(s.GetChannel(0)[2], 0.25f);
}

TEST(ConvertInterleavedSamples, SkippedChannelsPartialFramesAndOffsets) {
    Bytes data;
    for (int v : {100, -100, 200, -200, 300}) PutLE(data, static_cast<uint64_t>(v), 2);
    KAudioSample s;
    ConvertInterleavedSamples(s, data.data(), 10, 16, 1, false, 1, 0);
    ASSERT_EQ(s.GetChannelArrayCount(), 1);
    ASSERT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.GetChannel(0)[1], 200.0f * 3.0518509447574615e-05f);
    ConvertInterleavedSamples(s, data.data(), 10, 16, 2, false, 0, 0);
    EXPECT_EQ(s.GetLength(), 2);  // 10 bytes of 4-byte frames
    EXPECT_EQ(s.GetChannel(1)[1], -200.0f * 3.0518509447574615e-05f);

    KAudioSample room;
    room.Setup(1, 48000.0, 4, true);
    ConvertInterleavedSamples(room, data.data(), 4, 16, 1, false, 0, 2);
    EXPECT_EQ(room.GetChannel(0)[1], 0.0f);
    EXPECT_EQ(room.GetChannel(0)[3], -100.0f * 3.0518509447574615e-05f);
    testsupport::ExpectThrows([&] { ConvertInterleavedSamples(room, data.data(), 10, 16, 1, false, 0, 2); },
                              "Invalid sample length.", KException::InvalidArgument);
}

TEST(ConvertInterleavedSamples, RefusesOtherDepthsAndChannelCounts) {
    const uint8_t data[8] = {};
    KAudioSample s;
    for (int bits : {0, 12, 40, 48, 56, -8}) {
        testsupport::ExpectThrows([&] { ConvertInterleavedSamples(s, data, 8, bits, 1, false, 0, 0); },
                                  "Invalid source bitrate.", 0);
    }
    testsupport::ExpectThrows([&] { ConvertInterleavedSamples(s, data, 8, 16, 0, false, 0, 0); },
                              "Invalid channel count.", 0);
    testsupport::ExpectThrows([&] { ConvertInterleavedSamples(s, data, 8, 16, 1, false, -1, 0); },
                              "Invalid channel count.", 0);
}

}  // namespace
