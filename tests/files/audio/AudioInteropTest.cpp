// Files written by other tools read as libsndfile reads them: WAV, AIFF and
// FLAC from sox and from libsndfile at 16 and 24 bits and as 32-bit floats,
// and MP3 from Debian's encoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/audio/LoadAudioFile.h"
#include "io/audio/KAudioSample.h"
#include "support/TempFolder.h"

#ifdef VEXHOLT_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace {

bool HaveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

#ifdef VEXHOLT_HAVE_SNDFILE

constexpr int kFrames = 4410;
constexpr int kChannels = 2;

// What the framework's readers make of libsndfile's view of the file: the
// float data as stored, integers (left-justified to 32 bits by libsndfile)
// by the framework's own factors.
std::vector<float> Expected(const std::string& path, bool& ok) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ok = f != nullptr;
    if (!ok) return {};
    const int type = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const auto n = static_cast<size_t>(info.frames * info.channels);
    std::vector<float> out(n);
    if (subtype == SF_FORMAT_FLOAT) {
        sf_readf_float(f, out.data(), info.frames);
    } else {
        std::vector<int> ints(n);
        sf_readf_int(f, ints.data(), info.frames);
        for (size_t i = 0; i < n; ++i) {
            if (type == SF_FORMAT_FLAC) {
                out[i] = static_cast<float>(static_cast<double>(ints[i]) * (1.0 / 2147483647.0));
            } else if (subtype == SF_FORMAT_PCM_16) {
                out[i] = static_cast<float>(ints[i] >> 16) * 3.0518509447574615e-05f;
            } else {
                out[i] = static_cast<float>(ints[i] >> 8) * 1.1920930376163597e-07f;
            }
        }
    }
    sf_close(f);
    return out;
}

void ExpectSameAsSndfile(const std::string& path) {
    SCOPED_TRACE(path);
    bool ok = false;
    const std::vector<float> want = Expected(path, ok);
    ASSERT_TRUE(ok) << sf_strerror(nullptr);
    KAudioSample s;
    LoadAudioFile(s, KString::FromUtf8(path));
    ASSERT_EQ(s.GetChannelCount(), kChannels);
    ASSERT_EQ(static_cast<size_t>(s.GetLength()) * kChannels, want.size());
    for (int32_t i = 0; i < s.GetLength(); ++i) {
        for (int c = 0; c < kChannels; ++c) {
            const float got = s.GetChannel(c)[i];
            const float w = want[static_cast<size_t>(i * kChannels + c)];
            ASSERT_EQ(std::memcmp(&got, &w, 4), 0) << i << " " << c << ": " << got << " vs " << w;
        }
    }
}

void WriteWithSndfile(const std::string& path, int format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = kChannels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(kFrames * kChannels));
    for (int i = 0; i < kFrames; ++i) {
        data[static_cast<size_t>(2 * i)] = static_cast<float>(0.8 * std::sin(0.0627 * i));
        data[static_cast<size_t>(2 * i + 1)] = static_cast<float>(-0.6 * std::sin(0.0941 * i));
    }
    sf_writef_float(f, data.data(), kFrames);
    sf_close(f);
}

TEST(AudioInterop, FilesFromLibsndfileReadAsItReadsThem) {
    TempFolder folder;
    struct Case {
        const char* name;
        int format;
    };
    for (const Case& c :
         {Case{"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, Case{"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
          Case{"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT}, Case{"x24.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24},
          Case{"xf32.wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT}, Case{"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
          Case{"s24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}, Case{"f32.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
          Case{"s16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, Case{"s24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24}}) {
        WriteWithSndfile(folder.Path(c.name), c.format);
        ExpectSameAsSndfile(folder.Path(c.name));
    }
}

TEST(AudioInterop, FilesFromSoxReadAsLibsndfileReadsThem) {
    if (!HaveProgram("sox")) GTEST_SKIP() << "sox is not installed";
    TempFolder folder;
    const std::string signal = " synth 0.1 sine 440 sine 660 gain -1";
    struct Case {
        const char* name;
        const char* encoding;
    };
    for (const Case& c : {Case{"s16.wav", "-b 16 -e signed-integer"}, Case{"s24.wav", "-b 24 -e signed-integer"},
                          Case{"f32.wav", "-b 32 -e floating-point"}, Case{"s16.aiff", "-b 16 -e signed-integer"},
                          Case{"s24.aiff", "-b 24 -e signed-integer"}, Case{"f32.aifc", "-b 32 -e floating-point"},
                          Case{"s16.flac", "-b 16"}, Case{"s24.flac", "-b 24"}}) {
        const std::string path = folder.Path(c.name);
        ASSERT_TRUE(RunQuietly("sox -n -r 44100 -c 2 " + std::string(c.encoding) + " " + path + signal)) << c.name;
        ExpectSameAsSndfile(path);
    }
}

#endif

TEST(AudioInterop, AnMp3FromTheEncoderDecodes) {
    if (!HaveProgram("lame") || !HaveProgram("sox")) GTEST_SKIP() << "lame or sox is not installed";
    TempFolder folder;
    ASSERT_TRUE(RunQuietly("sox -n -r 44100 -c 2 -b 16 " + folder.Path("in.wav") + " synth 0.5 sine 1000 gain -6"));
    ASSERT_TRUE(RunQuietly("lame --quiet -b 128 " + folder.Path("in.wav") + " " + folder.Path("out.mp3")));
    KAudioSample s;
    LoadAudioFile(s, folder.K("out.mp3"));
    EXPECT_EQ(s.GetChannelCount(), 2);
    EXPECT_EQ(s.GetSampleRate(), 44100.0);
    EXPECT_GE(s.GetLength(), 22050);
    // A -6 dB sine: RMS about 0.354 in the middle of the file (within 1 dB).
    double sum = 0.0;
    for (int32_t i = 5000; i < 15000; ++i) sum += static_cast<double>(s.GetChannel(0)[i]) * s.GetChannel(0)[i];
    EXPECT_NEAR(std::sqrt(sum / 10000.0), 0.3544, 0.03);
}

}  // namespace
