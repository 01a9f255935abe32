#include "io/audio/KAudioSample.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ExpectThrows.h"

namespace {

TEST(KAudioSample, NewSampleIsEmptyAt48kAnd32Bits) {
    KAudioSample s;
    EXPECT_EQ(s.GetChannelCount(), 0);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetSampleRate(), 48000.0);
    EXPECT_EQ(s.GetBitsPerSample(), 32);
    EXPECT_EQ(s.GetCustomChunks(), nullptr);
    EXPECT_FALSE(s.HasExternalBuffers());
}

TEST(KAudioSample, AllocateGuardsEveryChannelWithSilenceAndKeepsASameShape) {
    for (int32_t n : {0, 1, 1000}) {
        KAudioSample s;
        s.Allocate(3, n);
        ASSERT_EQ(s.GetChannelArrayCount(), 3);
        for (int32_t c = 0; c < 3; ++c) {
            const float* x = s.GetChannel(c);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(x - 1) % 32, 0u);
            EXPECT_EQ(x[-1], 0.0f);
            EXPECT_EQ(x[n], 0.0f);
            EXPECT_EQ(x[n + 1], 0.0f);
            EXPECT_EQ(x[n + 2], 0.0f);
        }
    }
    KAudioSample s;
    s.Allocate(2, 1000);
    float* first = s.GetChannel(0);
    s.Allocate(2, 1000);
    EXPECT_EQ(s.GetChannel(0), first);
    s.Clear();
    EXPECT_EQ(s.GetChannelCount(), 2);  // kept by Clear, with empty arrays
    EXPECT_EQ(s.GetChannelArrayCount(), 0);
    s.Allocate(2, 1000);
    ASSERT_EQ(s.GetChannelArrayCount(), 2);
}

TEST(KAudioSample, SetupReallocatesOnlyForARateChangeOfAtLeast1e10) {
    KAudioSample s;
    s.Setup(1, 44100.0, 16, true);
    for (int32_t i = 0; i < 16; ++i) ASSERT_EQ(s.GetChannel(0)[i], 0.0f);
    s.GetChannel(0)[3] = 0.5f;
    s.Setup(1, 44100.0 + 1e-11, 16, false);
    EXPECT_EQ(s.GetChannel(0)[3], 0.5f);
    s.Setup(1, 44100.0 + 1e-11, 16, true);
    EXPECT_EQ(s.GetChannel(0)[3], 0.0f);
    s.GetChannel(0)[3] = 0.5f;
    s.Setup(1, 44100.0 + 1e-9, 16, false);
    EXPECT_EQ(s.GetSampleRate(), 44100.0 + 1e-9);
}

TEST(KAudioSample, AttachedMemoryIsNeverFreed) {
    std::vector<float> left(64, 0.25f), right(64, -0.25f);
    float* data[2] = {left.data(), right.data()};
    {
        KAudioSample s;
        s.AttachBuffers(data, 2, 60, 4);
        EXPECT_TRUE(s.HasExternalBuffers());
        EXPECT_EQ(s.GetChannel(1), right.data() + 4);
        s.Clear();
        EXPECT_FALSE(s.HasExternalBuffers());
        s.AttachBuffers(data, 2, 60, 0);
    }  // destroyed while attached: nothing freed
    EXPECT_EQ(left[10], 0.25f);
}

TEST(KAudioSample, AttachSampleIsAViewFromTheOffset) {
    KAudioSample other;
    other.Setup(1, 22050.0, 1000, false);
    for (int32_t i = 0; i < 1000; ++i) other.GetChannel(0)[i] = static_cast<float>(i);
    other.SetName(KString("x.wav"));
    KAudioSample view;
    view.AttachSample(other, 100, 10);
    EXPECT_EQ(view.GetLength(), 100);
    EXPECT_EQ(view.GetChannel(0)[0], 10.0f);
    EXPECT_EQ(view.GetSampleRate(), 22050.0);
    EXPECT_EQ(view.GetName(), KString("x.wav"));
    view.DetachBuffers();
    EXPECT_EQ(view.GetLength(), 0);
}

TEST(KAudioSample, TakeChannelsMovesOwnership) {
    KAudioSample temp, target;
    temp.Setup(2, 44100.0, 32, true);
    float* memory = temp.GetChannel(1);
    target.Setup(1, 48000.0, 8, true);
    target.TakeChannels(temp);
    EXPECT_EQ(target.GetChannel(1), memory);
    EXPECT_FALSE(target.HasExternalBuffers());
    EXPECT_EQ(temp.GetChannelArrayCount(), 0);
    EXPECT_EQ(target.GetLength(), 32);
}

TEST(KAudioSample, RefusesLengthsOutsideItsRange) {
    KAudioSample s;
    testsupport::ExpectThrows([&] { s.Allocate(1, -1); }, "Invalid sample length.", KException::InvalidArgument);
    testsupport::ExpectThrows([&] { s.Allocate(-1, 4); }, "Invalid sample length.", KException::InvalidArgument);
}

}  // namespace
