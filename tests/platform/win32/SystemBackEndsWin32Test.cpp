// The Win32 back-ends of the platform layer, run on Windows (or Wine).
#include "platform/files/PlatformFile.h"
#include "platform/files/PlatformFileSystem.h"
#include "platform/files/PlatformFolders.h"
#include "platform/files/PlatformMappedFile.h"
#include "platform/files/PlatformSafeSave.h"
#include "platform/module/ModulePath.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/WideText.h"
#include "platform/shell/PlatformProcess.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class Win32Folder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = platform::GetTemporaryFolder() + "/vexholt-win32-" + std::to_string(::GetCurrentProcessId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(platform::MakeFolder(root_.c_str())) << root_;
    }
    void TearDown() override { RemoveTree(root_); }

    static void RemoveTree(const std::string& path) {
        if (platform::FolderListing* listing = platform::OpenFolderListing(path.c_str())) {
            std::string name;
            bool folder = false;
            std::vector<std::pair<std::string, bool>> entries;
            while (platform::NextFolderEntry(listing, name, folder)) entries.emplace_back(name, folder);
            platform::CloseFolderListing(listing);
            for (const auto& [entry, isFolder] : entries) {
                const std::string child = path + "/" + entry;
                if (isFolder)
                    RemoveTree(child);
                else
                    platform::RemoveFile(child.c_str());
            }
        }
        platform::RemoveFolder(path.c_str());
    }

    static void Write(const std::string& path, const std::string& bytes) {
        platform::FileHandle* file = platform::FileOpen(path.c_str(), platform::FileMode::CreateReplace);
        ASSERT_NE(file, nullptr) << path;
        ASSERT_EQ(platform::FileWrite(file, bytes.data(), bytes.size()), bytes.size());
        ASSERT_EQ(platform::FileCommit(file), 0);
    }
    static std::string Read(const std::string& path) {
        platform::FileHandle* file = platform::FileOpen(path.c_str(), platform::FileMode::ReadOnly);
        if (!file) return "<missing>";
        std::string bytes(4096, '\0');
        bool failed = false;
        bytes.resize(platform::FileRead(file, bytes.data(), bytes.size(), &failed));
        platform::FileClose(file);
        return bytes;
    }
    std::vector<std::string> List(const std::string& path) const {
        std::vector<std::string> names;
        if (platform::FolderListing* listing = platform::OpenFolderListing(path.c_str())) {
            std::string name;
            bool folder = false;
            while (platform::NextFolderEntry(listing, name, folder)) names.push_back(name);
            platform::CloseFolderListing(listing);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
};

using Win32Files = Win32Folder;

TEST_F(Win32Files, NonAsciiNamesAndPathsBeyondTheOldLimitWork) {
    // Names of every plane the UTF-8 paths carry: Latin, Cyrillic, CJK and a
    // character beyond the basic plane (a surrogate pair in UTF-16).
    const std::string names[] = {
        "Gr\xC3\xBC\xC3\x9F"
        "e.txt",
        "\xD0\x9F\xD1\x80\xD0\xB5\xD1\x81\xD0\xB5\xD1\x82", "\xE9\x9F\xB3\xE6\xA5\xBD", "\xF0\x9F\x8E\xB5 note"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Write(root_ + "/" + name, "content of " + name);
        EXPECT_EQ(Read(root_ + "/" + name), "content of " + name);
        EXPECT_TRUE(platform::GetPathInfo((root_ + "/" + name).c_str()).exists);
    }
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(List(root_), expected);

    // Folders nested past 260 characters, a file at the bottom.
    std::string deep = root_;
    while (deep.size() < 400) {
        deep += "/folder-with-a-rather-long-name-\xC3\xA9";
        ASSERT_TRUE(platform::MakeFolder(deep.c_str())) << deep.size();
    }
    const std::string file = deep + "/deep.bin";
    Write(file, "deep");
    EXPECT_EQ(Read(file), "deep");
    platform::FileTimes times;
    EXPECT_TRUE(platform::GetFileTimes(file.c_str(), times));
    EXPECT_GT(times.lastWrite, 1500000000);
    const int fd = platform::MapOpenFile(file.c_str());
    ASSERT_GE(fd, 0);
    std::int64_t size = 0;
    ASSERT_TRUE(platform::MapFileSize(fd, size));
    ASSERT_EQ(size, 4);
    const void* view = platform::MapWholeFile(fd, size);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(view), 4), "deep");
    platform::MapRelease(view, size);
    platform::MapCloseFile(fd);
    EXPECT_TRUE(platform::RenameNoReplace(file.c_str(), (deep + "/moved.bin").c_str()));
    EXPECT_EQ(Read(deep + "/moved.bin"), "deep");
}

TEST_F(Win32Files, ErrorsAreRecordedAsErrorNumbers) {
    const std::string missing = root_ + "/missing/file";
    EXPECT_EQ(platform::FileOpen(missing.c_str(), platform::FileMode::ReadOnly), nullptr);
    EXPECT_EQ(platform::GetLastErrorCode(), ENOENT);
    EXPECT_EQ(platform::FileOpen(root_.c_str(), platform::FileMode::ReadOnly), nullptr);
    EXPECT_EQ(platform::GetLastErrorCode(), EISDIR);
    EXPECT_FALSE(platform::MakeFolder(root_.c_str()));
    EXPECT_EQ(platform::GetLastErrorCode(), EEXIST);
    Write(root_ + "/a", "a");
    Write(root_ + "/b", "b");
    EXPECT_FALSE(platform::RenameNoReplace((root_ + "/a").c_str(), (root_ + "/b").c_str()));
    EXPECT_EQ(platform::GetLastErrorCode(), EEXIST);
    EXPECT_EQ(Read(root_ + "/b"), "b");
    Write(root_ + "/big", std::string(100, 'x'));
    EXPECT_EQ(platform::FileOpenRegular((root_ + "/big").c_str(), 99), nullptr);
    EXPECT_EQ(platform::GetLastErrorCode(), EFBIG);
}

TEST_F(Win32Files, SafeSaveReplacesWholeAndClearsOnlyDeadSavesTemporaries) {
    const std::string target = root_ + "/settings \xC3\xA4.xml";
    const std::string base = "settings \xC3\xA4.xml";
    Write(target, "old contents");
    // What a save killed half-way leaves (a process id that no process has),
    // and a live process's (this one's) that may still be written.
    const std::string dead = "." + base + ".4000000.1.abc.tmp";
    const std::string live = "." + base + "." + std::to_string(::GetCurrentProcessId()) + ".77.abc.tmp";
    Write(root_ + "/" + dead, "dead");
    Write(root_ + "/" + live, "live");

    const std::string contents = "new contents, longer than the old ones";
    EXPECT_EQ(platform::SaveFileReplacing(target, contents.data(), contents.size()).error, 0);
    EXPECT_EQ(Read(target), contents);
    EXPECT_EQ(List(root_), (std::vector<std::string>{live, base}));
    platform::RemoveFile((root_ + "/" + live).c_str());

    // A reader holding the file open may keep the system from replacing it:
    // then the save fails and the old file stays whole, with nothing beside.
    platform::FileHandle* reader = platform::FileOpen(target.c_str(), platform::FileMode::ReadOnly);
    ASSERT_NE(reader, nullptr);
    const platform::SafeSaveResult held = platform::SaveFileReplacing(target, "x", 1);
    platform::FileClose(reader);
    EXPECT_EQ(Read(target), held.error == 0 ? std::string("x") : contents);
    EXPECT_EQ(List(root_), (std::vector<std::string>{base}));

    // A folder cannot be replaced: the error is reported and nothing is left.
    ASSERT_TRUE(platform::MakeFolder((root_ + "/folder").c_str()));
    const platform::SafeSaveResult refused = platform::SaveFileReplacing(root_ + "/folder", "x", 1);
    EXPECT_NE(refused.error, 0);
    EXPECT_EQ(List(root_), (std::vector<std::string>{"folder", base}));
}

TEST(Win32Folders, UserDataFollowsAppDataAndKnownFoldersExist) {
    const std::string saved = platform::GetEnvironment("APPDATA");
    ASSERT_FALSE(saved.empty());
    std::string forward = saved;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    EXPECT_EQ(platform::GetUserDataHome(), forward);
    ::SetEnvironmentVariableW(L"APPDATA", L"D:\\Roaming \u00c4pp");
    EXPECT_EQ(platform::GetUserDataHome(), "D:/Roaming \xC3\x84pp");
    // A relative value is no folder: the known folder is used.
    ::SetEnvironmentVariableW(L"APPDATA", L"relative");
    const std::string known = platform::GetUserDataHome();
    EXPECT_NE(known, "relative");
    EXPECT_EQ(known.substr(1, 2), ":/");
    ::SetEnvironmentVariableW(L"APPDATA", platform::WideFromUtf8(saved).c_str());
    for (const char* key : {"DOCUMENTS", "DESKTOP", "MUSIC"})
        EXPECT_EQ(platform::GetUserFolder(key, "x").substr(1, 2), ":/") << key;
    EXPECT_EQ(platform::GetTemporaryFolder().substr(1, 2), ":/");
}

TEST(Win32Module, PathIsTheProgramAndProgramsReturnTheirExitCodes) {
    const std::string path = platform::OwnModulePath();
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), ".exe");
    EXPECT_TRUE(platform::GetPathInfo(path.c_str()).exists);
    EXPECT_EQ(platform::StartProgram({"cmd.exe", "/c", "exit 7"}, "", true), 7);
    EXPECT_EQ(platform::StartProgram({"no-such-program-anywhere.exe"}, "", true), -1);
    EXPECT_EQ(platform::GetLastErrorCode(), ENOENT);
}

}  // namespace

#include "platform/runtime/NumberText.h"

#include <clocale>

namespace {

TEST(Win32NumberText, DecimalPointStaysAPointUnderACommaLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, "German_Germany.1252") || std::setlocale(LC_ALL, "de-DE");
    if (!comma || std::localeconv()->decimal_point[0] != ',') {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    std::size_t used = 0;
    const double value = platform::ParseDecimal("2.75,5", &used);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(value, 2.75);
    EXPECT_EQ(used, 4u);
}

}  // namespace
