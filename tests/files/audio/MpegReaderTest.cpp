#include "files/audio/MpegReader.h"

#include <gtest/gtest.h>

#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "support/AudioFileBytes.h"

namespace {

using namespace testsupport;

void Read(KAudioSample& s, const Bytes& file) {
    KMemoryStream m;
    m.Attach(file.data(), static_cast<int64_t>(file.size()));
    ReadMpeg(s, m);
}

TEST(MpegReader, EveryFrameOfAMonoStreamDecodes) {
    KAudioSample s;
    Read(s, SilentMpegFrames(5, false));
    EXPECT_EQ(s.GetChannelCount(), 1);
    EXPECT_EQ(s.GetLength(), 5 * 1152);  // the last frame too
    EXPECT_EQ(s.GetSampleRate(), 44100.0);
    for (int32_t i = 0; i < s.GetLength(); ++i) ASSERT_EQ(s.GetChannel(0)[i], 0.0f);
}

TEST(MpegReader, AStreamGoingFromMonoToStereoFillsBothChannels) {
    Bytes file = SilentMpegFrames(3, false);
    Append(file, SilentMpegFrames(2, true));
    Append(file, SilentMpegFrames(1, false));
    KAudioSample s;
    s.SetBitsPerSample(24);
    Read(s, file);
    ASSERT_EQ(s.GetChannelArrayCount(), 2);
    EXPECT_EQ(s.GetLength(), 6 * 1152);
    for (int32_t i = 0; i < s.GetLength(); ++i) ASSERT_EQ(s.GetChannel(1)[i], 0.0f);
    EXPECT_EQ(s.GetBitsPerSample(), 24);  // left as it was
}

TEST(MpegReader, TextGivesAnEmptySampleWithoutFailure) {
    const std::string text = "This is not audio at all, just a line of text.\n";
    KAudioSample s;
    s.Setup(2, 44100.0, 10, true);
    Read(s, Bytes(text.begin(), text.end()));
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetChannelCount(), 0);
    EXPECT_EQ(s.GetSampleRate(), 0.0);
}

}  // namespace
