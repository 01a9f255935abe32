#include "io/files/listing/KFileFinder.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/files/KFile.h"
#include "io/files/KFileSupport.h"
#include "io/files/KSystemFolders.h"
#include "io/files/SystemPath.h"
#include "io/files/filters/KFileFilter.h"
#include "platform/files/PlatformFileSystem.h"

namespace {

// ".", "..", every name beginning with ".." and every two-character name
// beginning with '.' are not listed.
bool IsSkipped(const std::string& name) {
    return name.size() >= 1 && name[0] == '.' && (name.size() == 1 || name[1] == '.' || name.size() == 2);
}

// The special folders of the top level: home, desktop, documents, downloads.
constexpr int32_t kSpecialFolders[4] = {2, 12, 4, 16};

}  // namespace

bool KFileFinderEntry::SetFindData(const KFileFindData& data) {
    isFolder_ = (data.attributes & KFileFindData::kDirectory) != 0;
    return isFolder_;
}

KFileFinder::KFileFinder(const KString& path, bool listFolders, bool listFiles, const KFileFilterList* filter)
    : path_(path), listFolders_(listFolders), listFiles_(listFiles), filter_(filter) {
    if (!path_.IsEmpty()) {
        if (!KFile::IsDirectoryAvailable(path_))
            throw KException(
                WithSystemError(KStringFormatter::Format("Could not access path \"{0}\" to get file list.", path_)),
                KException::General);
        listing_.reset(platform::OpenFolderListing(ToSystemPath(path_).c_str()));
        Advance();
    } else if (listFolders_) {
        driveCursor_ = 0;
        specialIndex_ = 0;
    }
}

KFileFinder::~KFileFinder() = default;

void KFileFinder::CloseListing::operator()(platform::FolderListing* listing) const noexcept {
    platform::CloseFolderListing(listing);
}

bool KFileFinder::Advance() {
    havePending_ = false;
    while (listing_) {
        if (!platform::NextFolderEntry(listing_.get(), pendingName_, pendingIsFolder_)) {
            listing_.reset();
            break;
        }
        if (IsSkipped(pendingName_)) continue;
        havePending_ = true;
        break;
    }
    return havePending_;
}

bool KFileFinder::Next(KFileFinderEntry& entry) {
    if (driveCursor_ == 0) {
        driveCursor_ = 1;
        entry.name_ = KString("/");
        entry.isFolder_ = true;
        return true;
    }
    while (specialIndex_ >= 0) {
        const int32_t index = specialIndex_;
        specialIndex_ = index + 1 < 4 ? index + 1 : -1;
        const KString folder = GetSystemFolder(kSpecialFolders[index]);
        if (folder.IsEmpty()) continue;  // the system has no such folder
        entry.name_ = folder;
        entry.isFolder_ = true;
        entry.isFullPath_ = true;
        entry.isSpecial_ = true;
        return true;
    }
    while (havePending_) {
        const KString name = FromSystemPath(pendingName_);
        KFileFindData data;
        data.attributes = pendingIsFolder_ ? KFileFindData::kDirectory : KFileFindData::kArchive;
        Advance();
        entry.name_ = name;
        const bool folder = entry.SetFindData(data);
        const bool accepted = folder ? listFolders_ : listFiles_ && (!filter_ || filter_->Accepts(name));
        if (accepted) return true;
    }
    return false;
}
