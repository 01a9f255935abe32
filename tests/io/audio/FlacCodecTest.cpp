#include "io/audio/FlacCodec.h"

#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "support/ExpectThrows.h"

namespace {

FLAC__StreamEncoderWriteStatus WriteToMemory(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                             uint32_t, uint32_t, void* client) {
    static_cast<KMemoryStream*>(client)->Write(buffer, static_cast<int64_t>(bytes));
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// A mono FLAC stream of exactly these integers at the given depth and rate.
void EncodeIntegers(KMemoryStream& out, const std::vector<int32_t>& values, uint32_t bits, uint32_t rate) {
    FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(e, 1);
    FLAC__stream_encoder_set_bits_per_sample(e, bits);
    FLAC__stream_encoder_set_sample_rate(e, rate);
    ASSERT_EQ(FLAC__stream_encoder_init_stream(e, WriteToMemory, nullptr, nullptr, nullptr, &out),
              FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    ASSERT_TRUE(FLAC__stream_encoder_process_interleaved(e, values.data(), static_cast<uint32_t>(values.size())));
    FLAC__stream_encoder_finish(e);
    FLAC__stream_encoder_delete(e);
    out.Seek(0, 0);
}

void EncodeSample(KMemoryStream& stream, int32_t channels, int32_t frames, int32_t bits, double rate = 44100.0) {
    KAudioSample sample;
    sample.Setup(channels, rate, frames, false);
    sample.SetBitsPerSample(bits);
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < frames; ++i) {
            sample.GetChannel(c)[i] = static_cast<float>(0.9 * std::sin(0.01 * (c + 1) * static_cast<double>(i)));
        }
    }
    EncodeFLAC(sample, stream);
    stream.Seek(0, 0);
}

TEST(FlacCodec, RoundTripKeepsShapeRateAndTruncatedValues) {
    for (int32_t bits : {8, 16, 24, 32}) {
        KMemoryStream stream;
        EncodeSample(stream, 2, 8192, bits);
        KAudioSample decoded;
        ReadFlac(decoded, stream, 2147483647);
        ASSERT_EQ(decoded.GetChannelCount(), 2);
        ASSERT_EQ(decoded.GetLength(), 8192);
        EXPECT_EQ(decoded.GetSampleRate(), 44100.0);
        EXPECT_EQ(decoded.GetBitsPerSample(), bits < 24 ? 16 : 24) << bits;
        for (int32_t c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < 8192; ++i) {
                const float x = static_cast<float>(0.9 * std::sin(0.01 * (c + 1) * static_cast<double>(i)));
                const double code = bits < 24
                                        ? std::trunc(static_cast<double>(static_cast<int32_t>(x * 32765.0f))) * 65536.0
                                        : std::trunc(static_cast<double>(x) * 8388605.0) * 256.0;
                ASSERT_EQ(decoded.GetChannel(c)[i], static_cast<float>(code * (1.0 / 2147483647.0)))
                    << bits << " " << i;
            }
        }
    }
}

TEST(FlacCodec, FullScaleWritesThe32765CodeAndClipsBeyond) {
    KAudioSample sample;
    sample.Setup(1, 48000.0, 6, false);
    sample.SetBitsPerSample(16);
    const float in[6] = {1.0f, -1.0f, 1.5f, -3.0f, NAN, 0.5f};
    std::copy_n(in, 6, sample.GetChannel(0));
    KMemoryStream stream;
    EncodeFLAC(sample, stream);
    stream.Seek(0, 0);
    KAudioSample decoded;
    ReadFlac(decoded, stream, 2147483647);
    ASSERT_EQ(decoded.GetLength(), 6);
    const auto code = [&](int i) { return std::nearbyint(decoded.GetChannel(0)[i] * 2147483647.0 / 65536.0); };
    EXPECT_EQ(code(0), 32765);
    EXPECT_EQ(code(1), -32765);
    EXPECT_EQ(code(2), 32765);  // clipped, not wrapped
    EXPECT_EQ(code(3), -32765);
    EXPECT_EQ(code(4), 0);
    EXPECT_EQ(code(5), 16382);
}

TEST(FlacCodec, EveryDepthReachesFullScale) {
    // value, bits, expected float
    struct Case {
        int32_t value;
        uint32_t bits;
        float want;
    };
    for (const Case& c : {Case{16384, 16, 0.5f}, Case{1024, 12, 0.5f}, Case{262144, 20, 0.5f}, Case{64, 8, 0.5f},
                          Case{-2048, 12, -1.0f}, Case{4194304, 24, 0.5f}}) {
        KMemoryStream stream;
        EncodeIntegers(stream, {c.value, 0, 0, 0}, c.bits, 44100);
        KAudioSample decoded;
        ReadFlac(decoded, stream, 2147483647);
        ASSERT_EQ(decoded.GetLength(), 4);
        EXPECT_EQ(decoded.GetChannel(0)[0], c.want) << c.bits;
        EXPECT_EQ(decoded.GetBitsPerSample(), static_cast<int32_t>(c.bits));
    }
}

TEST(FlacCodec, RefusesLowRatesTheLimitAndBrokenDataLeavingTheSample) {
    KAudioSample decoded;
    decoded.Setup(1, 22050.0, 5, true);
    {
        KMemoryStream stream;
        EncodeIntegers(stream, {1, 2, 3}, 16, 8000);
        testsupport::ExpectThrows([&] { ReadFlac(decoded, stream, 2147483647); }, "Could not load FLAC file.", 0);
    }
    {
        KMemoryStream stream;
        EncodeSample(stream, 1, 9000, 24);
        testsupport::ExpectThrows([&] { ReadFlac(decoded, stream, 9000); }, "Could not load FLAC file.", 0);
    }
    const std::vector<uint8_t> garbage = {'f', 'L', 'a', 'C', 1, 2, 3, 4, 5, 6, 7, 8};
    KMemoryStream broken;
    broken.Write(garbage.data(), static_cast<int64_t>(garbage.size()));
    broken.Seek(0, 0);
    testsupport::ExpectThrows([&] { ReadFlac(decoded, broken, 2147483647); }, "Could not load FLAC file.", 0);
    EXPECT_EQ(decoded.GetLength(), 5);  // untouched by the failures
    EXPECT_EQ(decoded.GetSampleRate(), 22050.0);

    KMemoryStream ok;
    EncodeIntegers(ok, {1, 2, 3}, 16, 11025);
    ReadFlac(decoded, ok, 2147483647);
    EXPECT_EQ(decoded.GetSampleRate(), 11025.0);
}

TEST(FlacCodec, EncoderReportsTheInitStatusByName) {
    KAudioSample sample;
    sample.Setup(9, 48000.0, 4, true);
    KMemoryStream stream;
    testsupport::ExpectThrows(
        [&] { EncodeFLAC(sample, stream); },
        "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS", 0);
}

}  // namespace
