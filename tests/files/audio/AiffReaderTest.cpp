#include "files/audio/AiffReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "support/AudioFileBytes.h"
#include "support/ExpectThrows.h"

namespace {

using namespace testsupport;

template <class Reader>
void ReadWith(Reader reader, KAudioSample& s, const Bytes& file) {
    KMemoryStream m;
    m.Attach(file.data(), static_cast<int64_t>(file.size()));
    reader(s, m);
}

void Aiff(KAudioSample& s, const Bytes& file) { ReadWith(ReadAiff, s, file); }
void KafRead(KAudioSample& s, const Bytes& file) { ReadWith(ReadKaf, s, file); }

TEST(AiffReader, ExtendedRates) {
    struct Case {
        Bytes bytes;
        double rate;
    };
    const Case cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},  {{0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 48000.0},
        {{0x40, 0x0F, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 96000.0},  {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        {{0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, -44100.0}, {Extended(22050), 22050.0},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtendedToSampleRate(c.bytes.data()), c.rate);
    const uint8_t infinite[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isinf(ExtendedToSampleRate(infinite)));
}

TEST(AiffReader, BigEndianAndSowtGiveTheSameSamples) {
    Bytes be, le;
    for (int v : {1000, -1000, 32767, -32768}) {
        PutBE(be, static_cast<uint64_t>(v), 2);
        PutLE(le, static_cast<uint64_t>(v), 2);
    }
    KAudioSample a, b;
    Aiff(a, Form("AIFF", {AiffChunk("COMM", AiffComm(2, 2, 16, 44100)), AiffChunk("SSND", AiffSsnd(be))}));
    Aiff(b, Form("AIFC", {AiffChunk("COMM", AiffComm(2, 2, 16, 44100, "sowt")), AiffChunk("ODD ", {1, 2, 3}),
                          AiffChunk("SSND", AiffSsnd(le))}));
    ASSERT_EQ(a.GetLength(), 2);
    ASSERT_EQ(b.GetLength(), 2);
    EXPECT_EQ(a.GetSampleRate(), 44100.0);
    EXPECT_EQ(a.GetBitsPerSample(), 16);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 2; ++i) EXPECT_EQ(a.GetChannel(c)[i], b.GetChannel(c)[i]);
    }
    EXPECT_EQ(a.GetChannel(1)[1], -32768.0f * 3.0518509447574615e-05f);
}

TEST(AiffReader, IntegerUnlessAFloatCompressionAndSigned8Bit) {
    Bytes ints;
    PutBE(ints, 0x40000000u, 4);
    KAudioSample s;
    for (const char* type : {"NONE", static_cast<const char*>(nullptr)}) {
        Aiff(s, Form(type ? "AIFC" : "AIFF",
                     {AiffChunk("COMM", AiffComm(1, 1, 32, 48000, type)), AiffChunk("SSND", AiffSsnd(ints))}));
        ASSERT_EQ(s.GetLength(), 1);
        EXPECT_FLOAT_EQ(s.GetChannel(0)[0], 0.5f);
    }
    Bytes sowtInts;
    PutLE(sowtInts, 0xC0000000u, 4);
    Aiff(s,
         Form("AIFC", {AiffChunk("COMM", AiffComm(1, 1, 32, 48000, "sowt")), AiffChunk("SSND", AiffSsnd(sowtInts))}));
    EXPECT_FLOAT_EQ(s.GetChannel(0)[0], -0.5f);
    Bytes floats;
    PutBE(floats, 0x3F000000u, 4);  // 0.5f
    for (const char* type : {"fl32", "FL32"}) {
        Aiff(s,
             Form("AIFC", {AiffChunk("COMM", AiffComm(1, 1, 32, 48000, type)), AiffChunk("SSND", AiffSsnd(floats))}));
        EXPECT_EQ(s.GetChannel(0)[0], 0.5f) << type;
    }
    Bytes doubles;
    PutBE(doubles, 0xBFD0000000000000ull, 8);  // -0.25
    Aiff(s, Form("AIFC", {AiffChunk("COMM", AiffComm(1, 1, 64, 48000, "fl64")), AiffChunk("SSND", AiffSsnd(doubles))}));
    EXPECT_EQ(s.GetChannel(0)[0], -0.25f);

    Aiff(s,
         Form("AIFF", {AiffChunk("COMM", AiffComm(1, 3, 8, 8000)), AiffChunk("SSND", AiffSsnd({0x00, 0x7F, 0x80}))}));
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetChannel(0)[0], 0.0f);
    EXPECT_EQ(s.GetChannel(0)[1], 1.0f);
    EXPECT_FLOAT_EQ(s.GetChannel(0)[2], -1.0078740f);
}

TEST(AiffReader, RefusesWhatItCannotRead) {
    KAudioSample s;
    const Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    ExpectThrows([&] { Aiff(s, riff); }, "Invalid file contents. The stream is not an AIFF standard file.", 256);
    ExpectThrows(
        [&] {
            Aiff(s, Form("AIFF", {AiffChunk("SSND", AiffSsnd({1, 2}))}));
        },
        "Invalid file contents. The stream is not an AIFF standard file.", 256);
    ExpectThrows(
        [&] {
            Aiff(s, Form("AIFF", {AiffChunk("COMM", AiffComm(0, 1, 16, 8000)), AiffChunk("SSND", AiffSsnd({1, 2}))}));
        },
        "Invalid file contents. The stream is not an AIFF standard file.", 256);
    ExpectThrows(
        [&] {
            Aiff(s, Form("AIFF", {AiffChunk("COMM", AiffComm(1, 1, 12, 8000)), AiffChunk("SSND", AiffSsnd({1, 2}))}));
        },
        "Invalid source bitrate.", 0);
    ExpectThrows([&] { Aiff(s, Form("AIFF", {AiffChunk("COMM", AiffComm(1, 1, 16, 8000))})); },
                 "Could not read the required data from stream.", 256);
    Bytes cut = Form("AIFF", {AiffChunk("COMM", AiffComm(1, 1, 16, 8000)), AiffChunk("SSND", AiffSsnd({1, 2}))});
    cut[cut.size() - 11] = 0x7F;  // the SSND length reaches far beyond the file
    ExpectThrows([&] { Aiff(s, cut); }, "Invalid file contents. Could not load AIFF samples.", 256);
    EXPECT_EQ(s.GetChannelArrayCount(), 0);
}

// The 80-bit rate reaches infinity: a rate no recording has is refused where
// the file is read, before anything is sized by it.
TEST(AiffReader, RefusesAbsurdSampleRates) {
    KAudioSample s;
    auto withRate = [](const Bytes& rate) {
        Bytes comm = AiffComm(1, 1, 16, 8000);
        std::copy(rate.begin(), rate.end(), comm.begin() + 8);
        return Form("AIFF", {AiffChunk("COMM", comm), AiffChunk("SSND", AiffSsnd({1, 2}))});
    };
    const Bytes rates[] = {{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0},
                           {0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0},
                           {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                           {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0},
                           Extended(10000001),
                           Extended(2147483647)};
    for (const Bytes& rate : rates)
        ExpectThrows([&] { Aiff(s, withRate(rate)); }, "Invalid file contents. Invalid sample rate.", 256);
    Aiff(s, withRate(Extended(10000000)));
    EXPECT_EQ(s.GetSampleRate(), 10000000.0);
    ExpectThrows([&] { KafRead(s, Kaf(10000001, 1, 1, 1.0f, {1})); }, "Invalid file contents. Invalid KAF header.",
                 256);
}

TEST(KafReader, ScalesTheStoredValues) {
    KAudioSample s;
    KafRead(s, Kaf(44100, 1, 1, 1.0f, {2147483647}));
    EXPECT_EQ(s.GetChannel(0)[0], 1.0f);
    KafRead(s, Kaf(44100, 2, 2, 0.5f, {0, 0, -2147483647, 1073741824}));
    EXPECT_EQ(s.GetChannel(1)[0], -0.5f);
    EXPECT_EQ(s.GetChannel(1)[1], 0.25f);
    EXPECT_EQ(s.GetSampleRate(), 44100.0);
    EXPECT_EQ(s.GetBitsPerSample(), 32);
}

TEST(KafReader, RefusesBrokenHeadersAndMissingValues) {
    KAudioSample s;
    Bytes short59 = Kaf(44100, 1, 1, 1.0f, {});
    short59.pop_back();
    ExpectThrows([&] { KafRead(s, short59); }, "Invalid file contents. No KAF header found.", 256);
    ExpectThrows([&] { KafRead(s, Kaf(44100, 0, 1, 1.0f, {})); }, "Invalid file contents. Invalid KAF header.", 256);
    ExpectThrows([&] { KafRead(s, Kaf(-1, 1, 1, 1.0f, {1})); }, "Invalid file contents. Invalid KAF header.", 256);
    Bytes wrongMagic = Kaf(44100, 1, 1, 1.0f, {1});
    wrongMagic[3] = '2';
    ExpectThrows([&] { KafRead(s, wrongMagic); }, "Invalid file contents. Invalid KAF header.", 256);
    // A header claiming 2^31 - 1 frames of a 64-byte file is refused before allocating.
    ExpectThrows([&] { KafRead(s, Kaf(44100, 8, 0x7FFFFFFF, 1.0f, {1})); },
                 "Invalid file contents. Could not load samples.", 256);
    EXPECT_EQ(s.GetChannelArrayCount(), 0);
}

TEST(KafReader, AValueShortFillsEveryEarlierValue) {
    // A stream that cannot report its size: the read itself finds the end.
    class Unsized : public KMemoryStream {
    public:
        int64_t GetSize() override { throw KException(KString("no size"), KException::NotImplemented); }
    };
    const Bytes file = Kaf(8000, 1, 3, 1.0f, {1073741824, 1073741824});
    Unsized m;
    m.Attach(file.data(), static_cast<int64_t>(file.size()));
    KAudioSample s;
    ExpectThrows([&] { ReadKaf(s, m); }, "Invalid file contents. Could not load samples.", 256);
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_FLOAT_EQ(s.GetChannel(0)[1], 0.5f);
}

}  // namespace
