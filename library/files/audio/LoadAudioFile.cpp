#include "files/audio/LoadAudioFile.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "files/audio/AiffReader.h"
#include "files/audio/MpegReader.h"
#include "files/audio/WaveReader.h"
#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/files/KFile.h"
#include "io/files/streams/KFileStream.h"
#include "platform/gui/FileChooser.h"
#include "platform/gui/MessageSink.h"

namespace {

constexpr int32_t kNoFlacLimit = 2147483647;
// Tree tool bar, file buttons, tree icons, list icons, no list icons for a
// single-extension filter.
constexpr int32_t kDialogSelectorOptions = 62;

bool Equals(const KString& a, const char* b) { return a.CompareNoCase(0, KString::FromLatin1(b)) == 0; }

void LoadFlacFile(KAudioSample& sample, const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    ReadFlac(sample, file, kNoFlacLimit);
}

// Runs one reader of the chain; false when it threw a KException.
template <class Reader>
bool Try(Reader&& reader) {
    try {
        reader();
        return true;
    } catch (const KException&) { return false; }
}

}  // namespace

KString AudioFileExtension(const KString& path) {
    int32_t start = 0;
    int32_t slash = -1;
    for (int32_t i = 0; i < path.Length(); ++i) {
        if (path[i] == u'\\') slash = i;
    }
    if (slash < 0) {
        for (int32_t i = 0; i < path.Length(); ++i) {
            if (path[i] == u'/') slash = i;
        }
    }
    start = slash + 1;
    int32_t dot = -1;
    for (int32_t i = start; i < path.Length(); ++i) {
        if (path[i] == u'.') dot = i;
    }
    return dot < 0 ? KString() : KString(path.Mid(dot + 1));
}

void LoadAudioFile(KAudioSample& sample, const KString& path) {
    const KString extension = AudioFileExtension(path);
    if (Equals(extension, "wav")) return LoadWaveFile(sample, path);
    if (extension.Length() >= 3 && KString(extension.Mid(0, 3)).CompareNoCase(0, KString("aif")) == 0) {
        return LoadAiffFile(sample, path);
    }
    if (Equals(extension, "kaf")) return LoadKafFile(sample, path);
    if (Equals(extension, "flac")) return LoadFlacFile(sample, path);
    if (Equals(extension, "mp3")) return LoadMpegFile(sample, path);

    const bool mpeg = Equals(extension, "mpg") || Equals(extension, "mpeg");
    const bool loaded = Try([&] { LoadWaveFile(sample, path); }) || Try([&] { LoadAiffFile(sample, path); }) ||
                        Try([&] { LoadKafFile(sample, path); }) || Try([&] { LoadFlacFile(sample, path); }) ||
                        (mpeg && Try([&] { LoadMpegFile(sample, path); }));
    if (!loaded) throw KException(KStringFormatter::Format(KString("Unknown audio format {0}."), path));
    if (sample.GetLength() <= 0) throw KException(KString("Empty audio file."));
}

bool LoadAudioFileDialog(void* parent, KAudioSample& sample, const KString& title, const KString& stateKey,
                         KString* pathOut, const KString& startPath) {
    platform::FileChooserRequest request;
    request.title = (title.IsEmpty() ? KString("Load audio file") : title).ToUtf8();
    request.stateKey = (stateKey.IsEmpty() ? KString("LoadAudio") : stateKey).ToUtf8();
    request.typeName = "Audio files";
    request.extensions = {"wav", "rf64", "kaf", "aif", "aiff", "mp3", "flac"};
    request.startPath = startPath.ToUtf8();
    request.options = kDialogSelectorOptions;
    request.owner = parent;
    const platform::FileChoice choice = platform::ChooseFile(request);
    if (!choice.chosen) return false;
    const KString path = KFile::CombinePath(KString::FromUtf8(choice.folder), KString::FromUtf8(choice.fileName));
    if (pathOut != nullptr) *pathOut = path;
    try {
        LoadAudioFile(sample, path);
        sample.SetName(path);
        return true;
    } catch (const KException&) {
        const KString text = KStringFormatter::Format(KString("Error loading file \"{0}\"."), path);
        platform::ShowMessage("", text.ToUtf8(), platform::MessageKind::Error);
        return false;
    }
}
