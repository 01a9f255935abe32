#include "io/files/KFileFinder.h"

#include "core/errors/KException.h"
#include "core/text/KStringFormatter.h"
#include "io/files/KFile.h"
#include "io/files/KFileFilter.h"
#include "io/files/KFileSupport.h"
#include "io/files/KSystemFolders.h"
#include "io/files/SystemPath.h"
#include "platform/files/PlatformFileSystem.h"

namespace {

// ".", "..", every name beginning with ".." and every two-character name
// beginning with '.' are not listed.
bool IsSkipped(const std::string& name)
{
    return name.size() >= 1 && name[0] == '.' && (name.size() == 1 || name[1] == '.' || name.size() == 2);
}

// The special folders of the top level: home, desktop, documents, downloads.
constexpr int32_t kSpecialFolders[4] = {2, 12, 4, 16};

} // namespace

bool KFileFinderEntry::SetFindData(const KFileFindData& data)
{
    m_isFolder = (data.attributes & KFileFindData::kDirectory) != 0;
    return m_isFolder;
}

KFileFinder::KFileFinder(const KString& path, bool listFolders, bool listFiles,
                         const KFileFilterList* filter)
    : m_path(path), m_listFolders(listFolders), m_listFiles(listFiles), m_filter(filter)
{
    if (!m_path.IsEmpty()) {
        if (!KFile::IsDirectoryAvailable(m_path))
            throw KException(WithSystemError(KStringFormatter::Format(
                                 "Could not access path \"{0}\" to get file list.", m_path)),
                             0);
        m_listing = platform::OpenFolderListing(ToSystemPath(m_path).c_str());
        Advance();
    } else if (m_listFolders) {
        m_driveCursor = 0;
        m_specialIndex = 0;
    }
}

KFileFinder::~KFileFinder() { platform::CloseFolderListing(m_listing); }

bool KFileFinder::Advance()
{
    m_havePending = false;
    while (m_listing) {
        if (!platform::NextFolderEntry(m_listing, m_pendingName, m_pendingIsFolder)) {
            platform::CloseFolderListing(m_listing);
            m_listing = nullptr;
            break;
        }
        if (IsSkipped(m_pendingName)) continue;
        m_havePending = true;
        break;
    }
    return m_havePending;
}

bool KFileFinder::Next(KFileFinderEntry& entry)
{
    if (m_driveCursor == 0) {
        m_driveCursor = 1;
        entry.m_name = KString("/");
        entry.m_isFolder = true;
        return true;
    }
    while (m_specialIndex >= 0) {
        const int32_t index = m_specialIndex;
        m_specialIndex = index + 1 < 4 ? index + 1 : -1;
        const KString folder = GetSystemFolder(kSpecialFolders[index]);
        if (folder.IsEmpty()) continue; // the system has no such folder
        entry.m_name = folder;
        entry.m_isFolder = true;
        entry.m_isFullPath = true;
        entry.m_isSpecial = true;
        return true;
    }
    while (m_havePending) {
        const KString name = FromSystemPath(m_pendingName);
        KFileFindData data;
        data.attributes = m_pendingIsFolder ? KFileFindData::kDirectory : KFileFindData::kArchive;
        Advance();
        entry.m_name = name;
        const bool folder = entry.SetFindData(data);
        const bool accepted = folder ? m_listFolders
                                     : m_listFiles && (!m_filter || m_filter->Accepts(name));
        if (accepted) return true;
    }
    return false;
}

KDirectoryEntry::KDirectoryEntry(const KFileFinderEntry& entry)
    : m_name(entry.m_name),
      m_displayName(entry.m_name),
      m_isFolder(entry.m_isFolder),
      m_isFullPath(entry.m_isFullPath),
      m_isSpecial(entry.m_isSpecial)
{
    if (m_isFullPath) m_displayName = KFile::ExtractFileName(m_name);
}
