#include "files/audio/LoadAudioFile.h"

#include <gtest/gtest.h>

#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "platform/gui/FileChooser.h"
#include "platform/gui/MessageSink.h"
#include "support/AudioFileBytes.h"
#include "support/ExpectThrows.h"
#include "support/TempFolder.h"

namespace {

using namespace testsupport;

Bytes SmallWave(int frames) {
    Bytes data;
    for (int i = 0; i < frames; ++i) PutLE(data, static_cast<uint64_t>(i * 100), 2);
    return Wave(1, 1, 44100, 16, data);
}

Bytes SmallAiff() {
    Bytes data;
    PutBE(data, 1000, 2);
    return Form("AIFF", {AiffChunk("COMM", AiffComm(1, 1, 16, 22050)), AiffChunk("SSND", AiffSsnd(data))});
}

Bytes SmallFlac() {
    KAudioSample s;
    s.Setup(1, 32000.0, 100, true);
    KMemoryStream m;
    EncodeFLAC(s, m);
    return Bytes(m.GetData(), m.GetData() + m.GetSize());
}

TEST(LoadAudioFile, ExtensionIsTheFileNamesLastDot) {
    struct Case {
        const char* path;
        const char* extension;
    };
    for (const Case& c : {Case{"C:/a.b/noext", ""}, Case{"C:\\x\\y.WAV", "WAV"}, Case{"song.aifx", "aifx"},
                          Case{"a/b.c\\d", ""}, Case{"x.tar.flac", "flac"}, Case{"plain", ""}}) {
        EXPECT_EQ(AudioFileExtension(KString::FromLatin1(c.path)), KString::FromLatin1(c.extension)) << c.path;
    }
}

TEST(LoadAudioFile, NamedExtensionsPickTheirReaderIgnoringCase) {
    TempFolder folder;
    folder.WriteFile("y.WAV", AsString(SmallWave(3)));
    folder.WriteFile("song.aifx", AsString(SmallAiff()));
    folder.WriteFile("wave.aif", AsString(SmallWave(3)));
    folder.WriteFile("s.FLAC", AsString(SmallFlac()));
    KAudioSample s;
    LoadAudioFile(s, folder.K("y.WAV"));
    EXPECT_EQ(s.GetLength(), 3);
    ASSERT_NE(s.GetCustomChunks(), nullptr);  // the WAV path collects chunks
    LoadAudioFile(s, folder.K("song.aifx"));
    EXPECT_EQ(s.GetSampleRate(), 22050.0);
    LoadAudioFile(s, folder.K("s.FLAC"));
    EXPECT_EQ(s.GetLength(), 100);
    // A named extension reports its reader's failure, not the chain's.
    ExpectThrows([&] { LoadAudioFile(s, folder.K("wave.aif")); },
                 "Invalid file contents. The stream is not an AIFF standard file.", 256);
    KString message;
    try {
        LoadAudioFile(s, folder.K("missing.wav"));
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Code(), KException::OpenFailed); }
}

TEST(LoadAudioFile, OtherExtensionsGoThroughTheChain) {
    TempFolder folder;
    folder.WriteFile("take.bin", AsString(SmallWave(4)));
    folder.WriteFile("flac.bin", AsString(SmallFlac()));
    folder.WriteFile("a.kafx", AsString(Kaf(8000, 1, 2, 1.0f, {1, 2})));
    folder.WriteFile("clip.mpeg", AsString(SilentMpegFrames(2, true)));
    folder.WriteFile("clip.bin", AsString(SilentMpegFrames(2, true)));
    folder.WriteFile("song.rf64", "RF64 and nothing else");
    folder.WriteFile("x.dat", AsString(SmallWave(0) /* a 0-byte data chunk is invalid */));
    KAudioSample s;
    LoadAudioFile(s, folder.K("take.bin"));
    EXPECT_EQ(s.GetLength(), 4);
    LoadAudioFile(s, folder.K("flac.bin"));
    EXPECT_EQ(s.GetLength(), 100);
    LoadAudioFile(s, folder.K("a.kafx"));
    EXPECT_EQ(s.GetLength(), 2);
    LoadAudioFile(s, folder.K("clip.mpeg"));
    EXPECT_EQ(s.GetLength(), 2 * 1152);
    EXPECT_EQ(s.GetChannelCount(), 2);
    for (const char* name : {"clip.bin", "song.rf64", "nothing.here", "x.dat"}) {
        const KString path = folder.K(name);
        ExpectThrows([&] { LoadAudioFile(s, path); }, ("Unknown audio format " + path.ToUtf8() + ".").c_str(), 0);
    }
}

TEST(LoadAudioFile, AChainReaderWithoutFramesIsAnEmptyFile) {
    Bytes twoBytes;
    PutLE(twoBytes, 7, 2);
    const Bytes noFrame = Wave(1, 2, 44100, 16, twoBytes);  // 2 bytes of 4-byte frames
    TempFolder folder;
    folder.WriteFile("x.dat", AsString(noFrame));
    folder.WriteFile("x.wav", AsString(noFrame));
    KAudioSample s;
    ExpectThrows([&] { LoadAudioFile(s, folder.K("x.dat")); }, "Empty audio file.", 0);
    LoadAudioFile(s, folder.K("x.wav"));
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(LoadAudioFile, DialogLoadsTheChoiceAndReportsFailures) {
    TempFolder folder;
    folder.WriteFile("a.wav", AsString(SmallWave(5)));
    folder.WriteFile("b.wav", "not a wave");
    platform::ClearRecordedFileRequests();
    platform::ClearRecordedMessages();
    KAudioSample s;
    EXPECT_FALSE(LoadAudioFileDialog(nullptr, s, KString(), KString(), nullptr, folder.K()));  // cancelled
    platform::ScriptFileChoice({true, folder.Path(), "a.wav"});
    platform::ScriptFileChoice({true, folder.Path(), "b.wav"});
    KString chosen;
    EXPECT_TRUE(LoadAudioFileDialog(nullptr, s, KString("Pick"), KString("Key"), &chosen, folder.K()));
    EXPECT_EQ(chosen, folder.K("a.wav"));
    EXPECT_EQ(s.GetName(), folder.K("a.wav"));
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_FALSE(LoadAudioFileDialog(nullptr, s, KString(), KString(), nullptr, KString()));

    const auto requests = platform::RecordedFileRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, "Load audio file");
    EXPECT_EQ(requests[0].stateKey, "LoadAudio");
    EXPECT_EQ(requests[0].typeName, "Audio files");
    EXPECT_EQ(requests[0].extensions.size(), 7u);
    EXPECT_EQ(requests[0].options, 62);
    EXPECT_EQ(requests[0].startPath, folder.Path());
    EXPECT_EQ(requests[1].title, "Pick");
    const auto messages = platform::RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "");
    EXPECT_EQ(messages[0].text, "Error loading file \"" + folder.Path("b.wav") + "\".");
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    platform::ClearRecordedMessages();
}

}  // namespace
