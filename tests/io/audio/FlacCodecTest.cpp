#include "io/audio/FlacCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"

namespace {

void Encode(KMemoryStream& stream, int32_t channels, int64_t frames) {
    KAudioSample sample;
    sample.Allocate(channels, 44100.0, frames);
    for (int32_t c = 0; c < channels; ++c) {
        for (int64_t i = 0; i < frames; ++i) {
            sample.GetChannel(c)[i] = static_cast<float>(0.9 * std::sin(0.01 * (c + 1) * static_cast<double>(i)));
        }
    }
    EncodeFLAC(sample, stream);
    stream.Seek(0, 0);
}

TEST(FlacCodec, RoundTripKeepsChannelsFramesRateAndValues) {
    KMemoryStream stream;
    Encode(stream, 2, 8192);
    KAudioSample decoded;
    DecodeFLAC(decoded, stream, 8193);
    ASSERT_EQ(decoded.GetChannelCount(), 2);
    ASSERT_EQ(decoded.GetFrameCount(), 8192);
    EXPECT_EQ(decoded.GetSampleRate(), 44100.0);
    double worst = 0.0;
    for (int32_t c = 0; c < 2; ++c) {
        for (int64_t i = 0; i < 8192; ++i) {
            const double want = 0.9 * std::sin(0.01 * (c + 1) * static_cast<double>(i));
            worst = std::max(worst, std::fabs(decoded.GetChannel(c)[i] - want));
        }
    }
    EXPECT_LT(worst, 2.0 / 8388607.0);
}

TEST(FlacCodec, RefusesStreamsLongerThanTheLimitAndBrokenData) {
    {
        KMemoryStream stream;
        Encode(stream, 1, 9000);
        KAudioSample decoded;
        try {
            DecodeFLAC(decoded, stream, 8193);
            ADD_FAILURE() << "a stream above the limit decoded";
        } catch (const KException& e) { EXPECT_EQ(e.Code(), KException::InvalidData); }
        EXPECT_FALSE(decoded.HasAudio());
    }
    const std::vector<uint8_t> garbage = {'f', 'L', 'a', 'C', 1, 2, 3, 4, 5, 6, 7, 8};
    KMemoryStream broken;
    broken.Write(garbage.data(), static_cast<int64_t>(garbage.size()));
    broken.Seek(0, 0);
    KAudioSample decoded;
    try {
        DecodeFLAC(decoded, broken, 8193);
        ADD_FAILURE() << "garbage decoded";
    } catch (const KException& e) { EXPECT_EQ(e.Code(), KException::InvalidData); }
}

}  // namespace
