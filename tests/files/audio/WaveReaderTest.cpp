#include "files/audio/WaveReader.h"

#include <gtest/gtest.h>

#include "io/audio/KAudioChunkList.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "support/AudioFileBytes.h"
#include "support/ExpectThrows.h"
#include "support/TempFolder.h"

namespace {

using namespace testsupport;

void WaveReaderRead(KAudioSample& s, const Bytes& file) {
    KMemoryStream m;
    m.Attach(file.data(), static_cast<int64_t>(file.size()));
    ReadWave(s, m);
}

void ExpectInvalid(const Bytes& file, const char* message, int code = 256) {
    KAudioSample s;
    ExpectThrows([&] { WaveReaderRead(s, file); }, message, code);
    EXPECT_EQ(s.GetChannelArrayCount(), 0) << message;
}

Bytes Pcm16(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) PutLE(b, static_cast<uint64_t>(v), 2);
    return b;
}

TEST(WaveReader, ReadsShapeDepthRateAndIgnoresAPartialFrame) {
    KAudioSample s;
    WaveReaderRead(s, Wave(1, 2, 44100, 16, Pcm16({16384, -16384})));
    EXPECT_EQ(s.GetChannelCount(), 2);
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_EQ(s.GetBitsPerSample(), 16);
    EXPECT_EQ(s.GetSampleRate(), 44100.0);
    EXPECT_EQ(s.GetChannel(1)[0], -16384.0f * 3.0518509447574615e-05f);

    Bytes seven = Pcm16({1, 2, 3});
    seven.push_back(9);
    WaveReaderRead(s, Wave(1, 2, 44100, 16, seven));
    EXPECT_EQ(s.GetLength(), 1);
}

TEST(WaveReader, FloatPathsAndOddChunksBeforeTheData) {
    Bytes data;
    const float values[4] = {0.5f, -0.25f, 1.5f, -2.0f};
    for (float v : values) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        PutLE(data, u, 4);
    }
    for (int channels : {1, 2}) {
        Bytes list = {'a', 'b', 'c'};
        const Bytes file = Riff(
            {RiffChunk("fmt ", WaveFormat(3, channels, 48000, 32)), RiffChunk("LIST", list), RiffChunk("data", data)});
        KAudioSample s;
        WaveReaderRead(s, file);
        ASSERT_EQ(s.GetLength(), 4 / channels);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetChannel(i % channels)[i / channels], values[i]);
    }
}

TEST(WaveReader, RefusesBrokenHeadersWithTheirTexts) {
    ExpectInvalid(Bytes{'R', 'I', 'F', 'F'}, "Invalid file contents. No WAVe header found.");
    Bytes notRiff = Wave(1, 1, 8000, 16, Pcm16({1}));
    notRiff[0] = 'X';
    ExpectInvalid(notRiff, "Invalid file contents. The stream is not a RIFF standard file.");
    Bytes notWave = Wave(1, 1, 8000, 16, Pcm16({1}));
    notWave[8] = 'X';
    ExpectInvalid(notWave, "Invalid file contents. Note a WAVe file.");
    ExpectInvalid(Wave(2, 1, 8000, 16, Pcm16({1})), "Invalid file contents. Invalid WAVe file format tag contents.");
    ExpectInvalid(Riff({RiffChunk("data", Pcm16({1}))}), "Invalid file contents. No format chunk found.");
    ExpectInvalid(Riff({RiffChunk("fmt ", WaveFormat(1, 1, 8000, 16))}), "Invalid file contents. No data chunk found.");
    ExpectInvalid(Riff({RiffChunk("fmt ", WaveFormat(1, 1, 8000, 16)), RiffChunk("data", {}, 0)}),
                  "Invalid file contents. Invalid data chunk length.");
    ExpectInvalid(Riff({RiffChunk("fmt ", WaveFormat(1, 1, 8000, 16)), RiffChunk("junk", {}, -4)}),
                  "Invalid file contents. Invalid unknown chunk length.");
}

TEST(WaveReader, RefusesFormatsWithoutAFrameSize) {
    ExpectInvalid(Wave(1, 0, 8000, 16, Pcm16({1})), "Invalid file contents. Invalid WAVe file format tag contents.");
    ExpectInvalid(Wave(1, -2, 8000, 16, Pcm16({1})), "Invalid file contents. Invalid WAVe file format tag contents.");
    for (int bits : {0, 4, 12, 20, 40})
        ExpectInvalid(Wave(1, 1, 8000, bits, Pcm16({1, 2})), "Invalid source bitrate.", 0);
}

// A rate no recording has would size every analysis of the sample.
TEST(WaveReader, RefusesAbsurdSampleRates) {
    for (int rate : {0, -44100, 10000001, 2147483647})
        ExpectInvalid(Wave(1, 1, rate, 16, Pcm16({1})), "Invalid file contents. Invalid sample rate.");
    KAudioSample s;
    WaveReaderRead(s, Wave(1, 1, 10000000, 16, Pcm16({1})));
    EXPECT_EQ(s.GetSampleRate(), 10000000.0);
    WaveReaderRead(s, Wave(1, 1, 1, 16, Pcm16({1})));
    EXPECT_EQ(s.GetSampleRate(), 1.0);
}

TEST(WaveReader, RefusesADataLengthBeyondTheFileBeforeAllocating) {
    // 0x7FFFFFF0 bytes declared, 2 present: the sample must not be sized to the header.
    Bytes file = Riff({RiffChunk("fmt ", WaveFormat(1, 1, 8000, 16))});
    PutText(file, "data");
    PutLE(file, 0x7FFFFFF0u, 4);
    Append(file, Pcm16({1}));
    ExpectInvalid(file, "Invalid file contents. Could not load WAV samples.");
}

Bytes Smpl(uint32_t loops, size_t size) {
    Bytes b;
    for (uint32_t i = 0; i < 9; ++i) PutLE(b, i == 7 ? loops : 100 + i, 4);
    for (uint32_t i = 0; i < 6; ++i) PutLE(b, 200 + i, 4);
    b.resize(size, 0);
    return b;
}

void LoadChunks(KAudioChunkList& list, const Bytes& file) {
    KMemoryStream m;
    m.Attach(file.data(), static_cast<int64_t>(file.size()));
    LoadCustomChunks(list, m);
}

TEST(WaveReader, CustomChunksKeepSamplerLoopAndInstrument) {
    const Bytes inst = {60, 2, 3, 10, 100, 1, 127, 9};
    const Bytes file = Riff({RiffChunk("fmt ", WaveFormat(1, 1, 8000, 16)), RiffChunk("data", Pcm16({1, 2})),
                             RiffChunk("smpl", Smpl(1, 60)), RiffChunk("inst", inst), RiffChunk("odd ", {1, 2, 3})});
    KAudioChunkList list;
    LoadChunks(list, file);
    EXPECT_TRUE(list.hasSampler);
    EXPECT_TRUE(list.hasLoop);
    EXPECT_TRUE(list.hasInstrument);
    EXPECT_EQ(list.sampler[0], 100);
    EXPECT_EQ(list.loop[0], 200);
    EXPECT_EQ(list.loop[20], 205);
    EXPECT_EQ(list.instrument[4], 100);
    ASSERT_EQ(list.chunks.size(), 3u);
    EXPECT_EQ(list.chunks[2].size(), 12u);  // identifier, length rounded to 4, data and pad
    EXPECT_EQ(list.chunks[2][4], 4);

    LoadChunks(list, Riff({RiffChunk("smpl", Smpl(0, 60))}));
    EXPECT_TRUE(list.hasSampler);
    EXPECT_FALSE(list.hasLoop);
    EXPECT_EQ(list.chunks.size(), 1u);
}

TEST(WaveReader, AHugeChunkEndsTheScanAndAShortOneFails) {
    const Bytes file = Riff({RiffChunk("big ", Bytes(2 << 20, 0)), RiffChunk("inst", {1, 2, 3, 4, 5, 6, 7, 0})});
    KAudioChunkList list;
    LoadChunks(list, file);
    EXPECT_TRUE(list.chunks.empty());
    EXPECT_FALSE(list.hasInstrument);

    Bytes cut = Riff({RiffChunk("inst", {1, 2})});
    cut[16] = 100;  // the chunk claims 100 bytes
    ExpectThrows([&] { LoadChunks(list, cut); }, "Invalid file contents. The file format seems to be broken.", 256);
}

TEST(WaveReader, LoadWaveFileKeepsTheSamplesWhenTheChunkListIsBroken) {
    TempFolder folder;
    Bytes file = Riff({RiffChunk("fmt ", WaveFormat(1, 1, 8000, 16)), RiffChunk("data", Pcm16({16384, 0})),
                       RiffChunk("smpl", Smpl(1, 60)), RiffChunk("bad ", {}, -6)});
    folder.WriteFile("a.wav", AsString(file));
    KAudioSample s;
    LoadWaveFile(s, folder.K("a.wav"));
    EXPECT_EQ(s.GetLength(), 2);
    ASSERT_NE(s.GetCustomChunks(), nullptr);
    EXPECT_TRUE(s.GetCustomChunks()->hasSampler);  // collected before the failure
}

}  // namespace
