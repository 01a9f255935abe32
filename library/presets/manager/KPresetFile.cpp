// The preset file of a manager: where it lies, how the tree is read and kept
// in step with it, and the save after a change.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "plugin/presets/KPresetTypeName.h"
#include "presets/manager/KPresetManager.h"

namespace {

KString AfterLastSeparator(const KString& path) {
    int32_t last = -1;
    for (int32_t i = 0; i < path.Length(); ++i) {
        if (path[i] == u'/' || path[i] == u'\\') last = i;
    }
    return path.Mid(last + 1);
}

void SetWriteFlag(KXmlNode& node) { node.SetFlags(static_cast<uint8_t>(node.GetFlags() | KXmlNode::kFlagPreset)); }

bool IsEmptyTree(const KXmlNode& node) { return node.Attributes().Count() == 0 && node.GetChildCount() == 0; }

}  // namespace

bool KPresetManager::HasSafeTypeName() const { return IsPresetTypeName(typeName_); }

KString KPresetManager::GetPresetFileName() const {
    if (overridePath_.Length() != 0) return AfterLastSeparator(overridePath_);
    if (!HasSafeTypeName()) {
        KString text("The preset type name cannot name a file: ");
        text.Append(typeName_);
        throw KException(text, KException::InvalidData);
    }
    KString name = typeName_;
    name.Append(KString(".presets"));
    return name;
}

KString KPresetManager::GetPresetFilePath(bool allUsers) const {
    if (overridePath_.Length() != 0) return overridePath_;
    return allUsers ? KDataFolders::GetDataPath_File_Global(dataName_, GetPresetFileName())
                    : KDataFolders::GetDataPath_File_User(dataName_, GetPresetFileName(), false);
}

KString KPresetManager::GetLegacyFileName() const {
    KString name = typeName_;
    name.Append(KString("presets.xml"));
    return name;
}

KString KPresetManager::GetLegacyFilePath() const {
    if (overridePath_.Length() != 0 || !HasSafeTypeName()) return KString();
    return KDataFolders::GetDataPath_File_User(dataName_, GetLegacyFileName(), false);
}

void KPresetManager::NameTopElement() {
    KString name = typeName_;
    name.Append(KString("presets"));
    presetTree_.SetName(name);
    SetWriteFlag(presetTree_);
}

void KPresetManager::ReadFileIntoTree(const KString& path) {
    // The file is outside input: it is read whole into a tree of its own,
    // so that a broken or cut file leaves the tree as it was.
    KXmlNode read;
    read.LoadFile(path);
    presetTree_.Clear();
    presetTree_.Assign(read);
    NameTopElement();
}

bool KPresetManager::UpdateFileStamp() {
    if (!IsBound()) return false;
    return KGuarded("KPresetManager::UpdateFileStamp", false, [&] {
        const KString path = GetPresetFilePath(false);
        fileSize_ = KFile::GetFileSize(path);
        KFile::GetFileTimes(path, nullptr, &fileTime_, nullptr);
        return true;
    });
}

void KPresetManager::LoadXML() {
    if (!IsBound() || !HasSafeTypeName()) return;
    presetFilePath_ = GetPresetFilePath(false);
    if (!IsEmptyTree(presetTree_)) {
        bool current = false;
        KGuardedVoid("LoadXML test cache", [&] {
            KDateTime time;
            const int64_t size = KFile::GetFileSize(presetFilePath_);
            KFile::GetFileTimes(presetFilePath_, nullptr, &time, nullptr);
            current = size == fileSize_ && time.ToMicroseconds() == fileTime_.ToMicroseconds();
        });
        if (current) return;
    }
    NameTopElement();
    if (!ReadPresetFile()) {
        // A preset file that exists but could not be read: the tree and the
        // stamp stay as they were, so the next operation tries again.
        if (unreadable_) return;
        try {
            ReadFileIntoTree(GetLegacyFilePath());
        } catch (const KException&) {
            const KString allUsers = GetPresetFilePath(true);
            try {
                if (KFile::Exists(allUsers)) ReadFileIntoTree(allUsers);
            } catch (const KException&) {
                // A broken all-users copy: the tree keeps what it had.
            }
        }
    }
    NameTopElement();
    UpdateFileStamp();
}

void KPresetManager::ReloadXML() {
    if (!IsBound() || !HasSafeTypeName()) return;
    presetFilePath_ = GetPresetFilePath(false);
    NameTopElement();
    if (!ReadPresetFile()) return;
    NameTopElement();
    UpdateFileStamp();
}

bool KPresetManager::ReadPresetFile() {
    unreadable_ = false;
    try {
        ReadFileIntoTree(presetFilePath_);
    } catch (const KException&) {
        unreadable_ = KFile::Exists(presetFilePath_);
        return false;
    }
    try {
        if (CompressPresets(presetTree_) != 0) presetTree_.SaveKBXFile(presetFilePath_, false);
    } catch (const KException&) {
        // The file is there and readable; it is kept as it is.
    }
    return true;
}

void KPresetManager::SaveXML() {
    if (!IsBound()) return;
    // The tree holds nothing of a file that exists but could not be read:
    // saving it would replace every preset in that file.
    if (unreadable_) {
        KString text("The preset file could not be read and is not overwritten: ");
        text.Append(presetFilePath_);
        throw KException(text, KException::InvalidData);
    }
    const KString path = GetPresetFilePath(false);
    SetWriteFlag(presetTree_);
    CompressPresets(presetTree_);
    presetTree_.SaveKBXFile(path, false);
    UpdateFileStamp();
}
