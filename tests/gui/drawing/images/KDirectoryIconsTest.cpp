// The icons of the file browsers: the nearest ".directoryicon" above a
// folder, its scale, a damaged one, and the built-in icons by folder role and
// file type.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KDirectoryIconData.h"
#include "gui/drawing/images/KImageFiles.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

void WriteIcon(const TempFolder& folder, const std::string& name, int32_t side, uint32_t argb) {
    KBitmap icon(KSize{side, side});
    icon.Fill(KColor(argb));
    SavePngFile(icon, folder.K(name));
}

// The built-in role whose stored image the bitmap shows, or -1.
int32_t RoleOf(const KBitmap* bitmap) {
    if (!bitmap || bitmap->Width() != 32 || bitmap->Height() != 32) return -1;
    for (int32_t role = 0; role < 9; ++role) {
        const KStoredImage& stored = DirectoryIconImage(static_cast<KDirectoryIconRole>(role));
        KBitmap decoded;
        decoded.LoadFromMemory(stored.data, stored.size);
        if (std::memcmp(decoded.Pixels(), bitmap->Pixels(), 32 * 32 * sizeof(KColor)) == 0) return role;
    }
    return -1;
}

int32_t Role(KDirectoryIconRole role) { return static_cast<int32_t>(role); }

TEST(KDirectoryIcons, TheNearestIconFileAboveAFolderServesIt) {
    TempFolder root;
    std::filesystem::create_directories(root.Path("Music/Drums"));
    std::filesystem::create_directories(root.Path("Pads"));
    WriteIcon(root, ".directoryicon", 32, 0xFF3080C0u);
    KBitmap* drums = KFile::GetDirectoryIcon(root.K("Music/Drums"));
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(drums->PixelAt(5, 5).argb, 0xFF3080C0u);
    EXPECT_EQ(drums->UnitDivisor(), 2);  // 32 pixels drawn at 16 units
    // Two folders under one icon file share its bitmap.
    EXPECT_EQ(KFile::GetDirectoryIcon(root.K("Pads")), drums);
    // A nearer icon file found later wins; a small one keeps its pixel size.
    WriteIcon(root, "Music/.directoryicon", 16, 0xFFC08030u);
    KBitmap* nearer = KFile::GetDirectoryIcon(root.K("Music/Drums"));
    ASSERT_NE(nearer, nullptr);
    EXPECT_EQ(nearer->PixelAt(5, 5).argb, 0xFFC08030u);
    EXPECT_EQ(nearer->UnitDivisor(), 1);
    EXPECT_EQ(KFile::GetDirectoryIcon(root.K("Pads")), drums);
    // A damaged icon file gives no icon at all, every time.
    root.WriteFile("Pads/.directoryicon", "not a picture");
    EXPECT_EQ(KFile::GetDirectoryIcon(root.K("Pads")), nullptr);
    EXPECT_EQ(KFile::GetDirectoryIcon(root.K("Pads")), nullptr);
}

TEST(KDirectoryIcons, BuiltInIconsFollowTheFolderRoleAndTheFileType) {
    const struct {
        KString path;
        KDirectoryIconRole role;
    } cases[] = {
        {KString(), KDirectoryIconRole::Folder},
        {KString("/no/such/folder/song.WAV"), KDirectoryIconRole::Audio},
        {KString("/no/such/folder/take.flac"), KDirectoryIconRole::Audio},
        {KString("/no/such/folder/cover.png"), KDirectoryIconRole::Image},
        {KString("/no/such/folder/notes.TXT"), KDirectoryIconRole::Text},
        {KString("/no/such/folder/readme"), KDirectoryIconRole::File},
        {KString("/no/such/folder/patch.preset"), KDirectoryIconRole::File},
    };
    for (const auto& c : cases) {
        const KBitmap* icon = KFile::GetDirectoryIcon(c.path);
        EXPECT_EQ(RoleOf(icon), Role(c.role)) << c.path.ToUtf8();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->UnitDivisor(), 2);
    }
    // Decoded once: the same bitmap every time.
    EXPECT_EQ(KFile::GetDirectoryIcon(KString("a.wav")), KFile::GetDirectoryIcon(KString("b.aiff")));
}

TEST(KDirectoryIcons, FolderRolesAreComparedAsTexts) {
    // The roles of the folders the system names (those that exist here and
    // have no icon file above them); a trailing '/' is another folder.
    int32_t checked = 0;
    for (const auto& [folder, role] :
         {std::pair{kFolderHome, KDirectoryIconRole::Home}, std::pair{kFolderDocuments, KDirectoryIconRole::Documents},
          std::pair{kFolderDownloads, KDirectoryIconRole::Downloads},
          std::pair{kFolderDesktop, KDirectoryIconRole::Desktop}}) {
        const KString path = GetSystemFolder(folder);
        if (path.IsEmpty() || !KFile::IsDirectory(path) || !KFile::IsDirectoryAvailable(path)) continue;
        bool iconFileAbove = false;
        for (KString at = path; !at.IsEmpty(); at = KFile::ExtractPath(at))
            iconFileAbove = iconFileAbove || KFile::Exists(KFile::CombinePath(at, KString(".directoryicon")));
        if (iconFileAbove) continue;
        EXPECT_EQ(RoleOf(KFile::GetDirectoryIcon(path)), Role(role)) << path.ToUtf8();
        EXPECT_EQ(RoleOf(KFile::GetDirectoryIcon(path + KString("/"))), Role(KDirectoryIconRole::Folder))
            << path.ToUtf8();
        ++checked;
    }
    EXPECT_GT(checked, 0);  // the home folder at least
}

}  // namespace
