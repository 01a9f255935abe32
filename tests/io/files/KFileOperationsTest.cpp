#include "io/files/KFile.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KDateTime.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/listing/KDirectoryEntry.h"
#include "io/files/listing/KFileFinder.h"
#include "io/files/listing/KNaturalNameOrder.h"

#include "support/HostileFiles.h"
#include "support/StreamTestSupport.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>

namespace {

// The message of the exception the body throws; every failure here has code 0.
KString FileMessageOf(const std::function<void()>& body) {
    KString message("(no exception)");
    const int32_t code = testsupport::ExceptionCode(body, &message);
    if (code != -1) { EXPECT_EQ(code, 0); }
    return message;
}

std::string Join(const KStringArray& list) { return JoinStrings(list, ",").ToUtf8(); }

}  // namespace

TEST(KFileOperations, CopyOfAFileOfExactlyOnePiece) {
    TempFolder dir;
    std::string data(65536, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
    dir.WriteFile("big.bin", data);
    KFile::CopyFile(dir.K("big.bin"), dir.K("copy.bin"));
    EXPECT_EQ(dir.ReadFile("copy.bin"), data);
    EXPECT_EQ(KFile::GetFileSize(dir.K("copy.bin")), 65536);

    dir.WriteFile("empty", "");
    dir.WriteFile("old", "old target");
    KFile::CopyFile(dir.K("empty"), dir.K("old"));  // replaces
    EXPECT_TRUE(dir.Has("old"));
    EXPECT_EQ(dir.ReadFile("old"), "");
    EXPECT_EQ(KFile::GetFileSize(dir.K("missing")), -1);
    // A missing source leaves no target behind.
    EXPECT_THROW(KFile::CopyFile(dir.K("missing"), dir.K("t")), KException);
    EXPECT_FALSE(dir.Has("t"));
}

// Whatever lies under a name, its size is asked of the name alone, and a
// copy from it is refused at once: nothing waits for a FIFO's writer, reads
// an endless device or copies gigabytes, and the target stays as it was.
TEST(KFileOperations, ANameThatIsNoRegularFileWithinTheCapHasNoSizeAndIsNotCopied) {
    using testsupport::HostileFile;
    struct Case {
        HostileFile kind;
        std::int64_t size;
        const char* reason;
    };
    const Case cases[] = {{HostileFile::Fifo, -1, "Invalid argument"},
                          {HostileFile::EndlessDevice, -1, "Invalid argument"},
                          {HostileFile::Huge, std::int64_t{2} << 30, "File too large"},
                          {HostileFile::Folder, -1, "Is a directory"}};
    for (const Case& c : cases) {
        const std::string what = testsupport::HostileFileName(c.kind);
        TempFolder dir;
        testsupport::PlaceHostileFile(c.kind, dir.Path("source"));
        EXPECT_EQ(
            testsupport::ReturnsInTime("The size of " + what, [&] { return KFile::GetFileSize(dir.K("source")); }),
            c.size)
            << what;
        dir.WriteFile("target", "kept");
        KString message;
        const int32_t code = testsupport::ReturnsInTime("A copy of " + what, [&] {
            return testsupport::ExceptionCode([&] { KFile::CopyFile(dir.K("source"), dir.K("target")); }, &message);
        });
        EXPECT_EQ(code, 257) << what;
        EXPECT_NE(message.ToUtf8().find(c.reason), std::string::npos) << message.ToUtf8();
        EXPECT_EQ(dir.ReadFile("target"), "kept") << what;
        EXPECT_EQ(dir.CountEntries(), 2) << what;  // no temporary file left
    }
}

TEST(KFileOperations, RenameNeverReplaces) {
    TempFolder dir;
    dir.WriteFile("a.txt", "a");
    dir.WriteFile("b.txt", "b");
    const KString message = FileMessageOf([&] { KFile::Rename(dir.K("a.txt"), dir.K("b.txt")); });
    EXPECT_EQ(message, KString("Could not rename file \"") + dir.K("a.txt") + "\" to \"" + dir.K("b.txt") +
                           "\". File exists\r\n");
    EXPECT_EQ(dir.ReadFile("b.txt"), "b");
    EXPECT_EQ(dir.ReadFile("a.txt"), "a");

    KFile::Rename(dir.K("a.txt"), dir.K("A.TXT"));  // case counts
    EXPECT_FALSE(dir.Has("a.txt"));
    EXPECT_EQ(dir.ReadFile("A.TXT"), "a");
    dir.WriteFile("caf\xc3\xa9.txt", "c");
    KFile::Rename(dir.K("caf\xc3\xa9.txt"), dir.K("cafe.txt"));  // equal without accents: nothing
    EXPECT_TRUE(dir.Has("caf\xc3\xa9.txt"));
    EXPECT_FALSE(dir.Has("cafe.txt"));

    KFile::CreatePath(dir.K("f1"));
    KFile::CreatePath(dir.K("f2"));
    EXPECT_THROW(KFile::Rename(dir.K("f1"), dir.K("f2")), KException);
    KFile::Rename(dir.K("f1"), dir.K("f3"));
    EXPECT_TRUE(KFile::IsDirectory(dir.K("f3")));
}

TEST(KFileOperations, DeleteTreeRemovesLinksNotWhatTheyPointAt) {
    TempFolder outside;
    outside.WriteFile("keep.txt", "precious");
    KFile::CreatePath(outside.K("folder"));
    outside.WriteFile("folder/inner.txt", "also precious");

    TempFolder dir;
    KFile::CreatePath(dir.K("tree/sub/deeper"));
    dir.WriteFile("tree/sub/ro.txt", "read-only");
    chmod(dir.Path("tree/sub/ro.txt").c_str(), 0444);
    dir.WriteFile("tree/.a", "short hidden name");
    dir.WriteFile("tree/..x", "odd name");
    ASSERT_EQ(symlink(outside.Path("keep.txt").c_str(), dir.Path("tree/link-file").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path("folder").c_str(), dir.Path("tree/sub/link-folder").c_str()), 0);

    // The walk visits links as files and every folder after its contents.
    KStringArray visits;
    KFile::WalkTree(
        dir.K("tree"),
        [](const KString& path, void* context, bool isFolder) {
            static_cast<KStringArray*>(context)->Add(KString(isFolder ? "D" : "F") + path);
        },
        &visits, false);
    KStringArray relative;
    for (const KString& v : visits) relative.Add(v.Mid(0, 1) + KFile::MakeRelativePath(v.Mid(1), dir.K("tree")));
    EXPECT_EQ(Join(relative), "F..x,F.a,Flink-file,Dsub/deeper,Fsub/link-folder,Fsub/ro.txt,Dsub,D");

    KFile::DeleteTree(dir.K("tree"));
    EXPECT_FALSE(dir.Has("tree"));
    EXPECT_EQ(outside.ReadFile("keep.txt"), "precious");
    EXPECT_EQ(outside.ReadFile("folder/inner.txt"), "also precious");

    dir.WriteFile("single", "x");
    KFile::DeleteTree(dir.K("single"));
    EXPECT_FALSE(dir.Has("single"));
    EXPECT_EQ(FileMessageOf([&] { KFile::DeleteFile(dir.K("single")); }),
              KString("Could not delete file \"") + dir.K("single") + "\". No such file or directory\r\n");
    KFile::CreatePath(dir.K("full"));
    dir.WriteFile("full/x", "x");
    EXPECT_EQ(FileMessageOf([&] { KFile::RemoveDirectory(dir.K("full")); }),
              KString("Could not remove directory \"") + dir.K("full") + "\". Directory not empty\r\n");
}

TEST(KFileOperations, CopyPathCopiesTreesAndLinksAsLinks) {
    TempFolder outside;
    outside.WriteFile("target.txt", "outside");
    TempFolder dir;
    KFile::CreatePath(dir.K("src/sub"));
    dir.WriteFile("src/a.txt", "a");
    dir.WriteFile("src/sub/b.txt", "b");
    ASSERT_EQ(symlink(outside.Path().c_str(), dir.Path("src/out").c_str()), 0);
    KFile::CopyPath(dir.K("src"), dir.K("dst"));
    EXPECT_EQ(dir.ReadFile("dst/a.txt"), "a");
    EXPECT_EQ(dir.ReadFile("dst/sub/b.txt"), "b");
    EXPECT_TRUE(KFile::IsSymbolicLink(dir.K("dst/out")));
    EXPECT_EQ(outside.CountEntries(), 1);
}

TEST(KFileOperations, FileTimesInUtc) {
    TempFolder dir;
    dir.WriteFile("t.txt", "x");
    struct timespec times[2] = {{1700000000, 0}, {1710000000, 0}};  // access, write
    ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("t.txt").c_str(), times, 0), 0);
    KDateTime write;
    KDateTime access;
    KDateTime creation;
    KFile::GetFileTimes(dir.K("t.txt"), &creation, &write, &access);
    EXPECT_EQ(access.ToText(), "2023-11-14 22:13:20");
    EXPECT_EQ(write.ToText(), "2024-03-09 16:00:00");
    EXPECT_GE(creation.date.year, 2024);
    KFile::GetFileTimes(dir.K("t.txt"), nullptr, nullptr, nullptr);

    const KString folder = FileMessageOf([&] { KFile::GetFileTimes(dir.K(), nullptr, &write, nullptr); });
    EXPECT_TRUE(folder.StartsWith(KString("Cannot retrieve file time of  \"") + dir.K() + "\". ")) << folder;
    EXPECT_TRUE(FileMessageOf([&] {
                    KFile::GetFileTimes(dir.K("none"), nullptr, &write, nullptr);
                }).StartsWith("Cannot retrieve file time of  \""));
}

TEST(KFileFilter, AudioFilterAndAcceptance) {
    KFileFilterList filters;
    KFileFilter* audio = filters.Add("Audio files", "wav;rf64;kaf;aif;aiff;mp3;flac");
    KString sorted = JoinStrings(audio->GetExtensions(), ",");
    EXPECT_EQ(sorted, "aif,aiff,flac,kaf,mp3,rf64,wav");
    EXPECT_TRUE(filters.Accepts("/music/Take 1.WAV"));
    EXPECT_TRUE(filters.Accepts("x.aiff"));
    EXPECT_FALSE(filters.Accepts("x.ogg"));
    EXPECT_FALSE(filters.Accepts("/music/noextension"));
    EXPECT_FALSE(filters.Accepts("/music.wav/noextension"));

    KFileFilterList all;
    all.Add("All files", "");
    EXPECT_TRUE(all.Accepts("noextension"));
    KFileFilterList none;
    EXPECT_FALSE(none.Accepts("x.wav"));

    // Detached filters stay alive for another owner.
    KFileFilter* kept = filters[0];
    filters.DeleteEntries(true, true);
    EXPECT_EQ(filters.Count(), 0);
    EXPECT_EQ(kept->GetDescription(), "Audio files");
    delete kept;

    KFileFinderEntry entry;
    KFileFindData data;
    data.attributes = 16;
    EXPECT_TRUE(entry.SetFindData(data));
    data.attributes = 32;
    EXPECT_FALSE(entry.SetFindData(data));
}

TEST(KFileFilter, NaturalNameOrder) {
    EXPECT_LT(CompareNamesNatural(KString("file2"), KString("file10")), 0);
    EXPECT_LT(CompareNamesNatural(KString("File1"), KString("file2")), 0);
    EXPECT_EQ(CompareNamesNatural(KString("Take 007"), KString("take 7")), 0);
    EXPECT_GT(CompareNamesNatural(KString("a100000000000000000000001"), KString("a100000000000000000000000")), 0);
    EXPECT_LT(CompareNamesNatural(KString("abc"), KString("abcd")), 0);
    EXPECT_LT(CompareNamesNatural(KString(u"\u00e9a"), KString("eb")), 0);
}

TEST(KFileList, ListsFilteredAndNaturallySorted) {
    TempFolder dir;
    for (const char* name : {"file10", "file2", "File1", ".abc", ".x", "..y", "a.wav", "b.ogg"})
        dir.WriteFile(name, "x");
    KFile::CreatePath(dir.K("sub/deeper"));
    dir.WriteFile("sub/s2.wav", "x");
    dir.WriteFile("sub/s10.wav", "x");
    dir.WriteFile("sub/deeper/d.wav", "x");

    // The finder skips ".", "..", "..y" and the two-character ".x".
    KStringArray found;
    {
        KFileFinder finder(dir.K(), true, true, nullptr);
        KFileFinderEntry entry;
        while (finder.Next(entry)) found.Add(entry.GetName());
    }
    found.SortBy(CompareNamesNatural);
    EXPECT_EQ(Join(found), ".abc,a.wav,b.ogg,File1,file2,file10,sub");

    KStringArray files;
    KFile::GetFileList(false, true, dir.K(), dir.K(), false, files);
    EXPECT_EQ(Join(files), ".abc,a.wav,b.ogg,File1,file2,file10");

    KFileFilterList audio;
    audio.Add("Audio files", "wav;rf64;kaf;aif;aiff;mp3;flac");
    KStringArray recursed;
    KFile::GetFileList(false, true, dir.K(), dir.K(), true, recursed, &audio);
    EXPECT_EQ(Join(recursed), "a.wav,sub/deeper/d.wav,sub/s2.wav,sub/s10.wav");

    // Absolute names without a relative base; folders only.
    KStringArray folders;
    KFile::GetFileList(true, false, "", dir.K(), true, folders);
    EXPECT_EQ(JoinStrings(folders, ","), dir.K("sub") + "," + dir.K("sub/deeper"));

    // A folder test keeps the listing out of sub.
    struct NoSub : KFolderTest {
        bool ShouldList(const KString& folder) override { return !folder.EndsWith("/sub"); }
    } noSub;
    KStringArray tested;
    KFile::GetFileList(false, true, dir.K(), dir.K(), true, tested, &audio, &noSub);
    EXPECT_EQ(Join(tested), "a.wav");

    // A file path is listed itself; a missing one gives nothing.
    KStringArray single;
    KFile::GetFileList(false, true, dir.K(), dir.K("a.wav"), false, single, &audio);
    EXPECT_EQ(Join(single), "a.wav");
    KFile::GetFileList(false, true, dir.K(), dir.K("missing"), false, single);
    EXPECT_EQ(single.Count(), 1);

    EXPECT_THROW(KFileFinder(dir.K("missing"), true, true, nullptr), KException);
    // A link to a folder above is listed but not entered (no endless descent).
    ASSERT_EQ(symlink(dir.Path().c_str(), dir.Path("sub/up").c_str()), 0);
    KStringArray withLink;
    KFile::GetFileList(true, false, dir.K(), dir.K(), true, withLink);
    EXPECT_EQ(Join(withLink), "sub,sub/deeper,sub/up");
}

TEST(KFileList, TopLevelListsTheRootThenTheUsersFolders) {
    KFileFinder none("", false, true, nullptr);
    KFileFinderEntry entry;
    EXPECT_FALSE(none.Next(entry));

    KFileFinder top("", true, true, nullptr);
    KFileFinderEntry root;
    ASSERT_TRUE(top.Next(root));
    EXPECT_EQ(root.GetName(), "/");
    EXPECT_TRUE(root.IsFolder());
    EXPECT_FALSE(root.IsSpecial());
    KFileFinderEntry special;
    ASSERT_TRUE(top.Next(special));
    EXPECT_TRUE(special.IsFullPath() && special.IsSpecial() && special.IsFolder());
    KDirectoryEntry node(special);
    EXPECT_EQ(node.GetDisplayName(), KFile::ExtractFileName(special.GetName()));
    int more = 0;
    while (top.Next(special)) ++more;
    EXPECT_LE(more, 3);

    // The drives: the mounted file systems, "/" first, each once.
    KStringArray drives;
    KFile::GetDriveList(drives);
    ASSERT_GE(drives.Count(), 1);
    EXPECT_EQ(drives[0], KString("/"));
    for (int32_t i = 0; i < drives.Count(); ++i)
        for (int32_t j = i + 1; j < drives.Count(); ++j) EXPECT_NE(drives[i], drives[j]);
}
