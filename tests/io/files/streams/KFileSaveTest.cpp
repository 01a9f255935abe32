// The safe save: permissions of the replaced file, what a save that died
// half-way leaves behind, and links at the target.
#include "io/files/streams/KFileSave.h"

#include "io/files/KFile.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KStream.h"
#include "io/xml/KXmlNode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A process id that no longer runs: a child that has exited and been reaped.
pid_t DeadProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

}  // namespace

TEST(SaveFileSafely, KeepsTheTargetsPermissions) {
    TempFolder dir;
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        dir.WriteFile("private.bin", "old");
        chmod(dir.Path("private.bin").c_str(), mode);
        SaveFileSafely(dir.K("private.bin"), "new", 3);
        EXPECT_EQ(dir.ReadFile("private.bin"), "new");
        EXPECT_EQ(ModeOf(dir.Path("private.bin")), mode);
    }
    // A new file gets the mode of any created file.
    const mode_t mask = umask(022);
    umask(mask);
    SaveFileSafely(dir.K("fresh.bin"), "x", 1);
    EXPECT_EQ(ModeOf(dir.Path("fresh.bin")), 0666 & ~mask);
    EXPECT_EQ(dir.CountEntries(), 2);
}

// The temporaries of saves whose process died are cleared by the next save
// of the same target; other files, other targets' temporaries and those of
// a process that still runs stay.
TEST(SaveFileSafely, ClearsItsOwnLeftoversFromDeadSaves) {
    TempFolder dir;
    const std::string dead = std::to_string(DeadProcess());
    const std::string alive = std::to_string(getppid());
    dir.WriteFile("settings.xml", "old");
    const std::string leftovers[] = {
        ".settings.xml." + dead + ".0.1a2b.tmp",
        ".settings.xml." + dead + ".17.ffffff.tmp",
    };
    const std::string kept[] = {
        ".settings.xml." + alive + ".3.12.tmp",    // a save still running elsewhere
        ".other.xml." + dead + ".0.1a2b.tmp",      // another target's
        ".settings.xml." + dead + ".0.1a2b.tmp~",  // not the pattern
        ".settings.xml." + dead + ".x.1a2b.tmp",  "settings.xml.bak", ".settings.xml.backup.tmp",
    };
    for (const std::string& name : leftovers) dir.WriteFile(name, "partial");
    for (const std::string& name : kept) dir.WriteFile(name, "keep");
    SaveFileSafely(dir.K("settings.xml"), "new", 3);
    EXPECT_EQ(dir.ReadFile("settings.xml"), "new");
    for (const std::string& name : leftovers) EXPECT_FALSE(dir.Has(name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(dir.Has(name)) << name;
    EXPECT_EQ(dir.CountEntries(), 1 + static_cast<int>(std::size(kept)));
}

// Every road a save of the framework takes ends in the one safe save: a
// symbolic link at the target, pointing out of the folder, is replaced by
// the new file and never written through; what it pointed at stays byte for
// byte, its permissions too, and no temporary is left.
TEST(SaveFileSafely, ALinkAtTheTargetIsReplacedAndWhatItPointsAtStays) {
    const struct {
        const char* road;
        std::function<void(const KString&)> save;
    } roads[] = {
        {"SaveFileSafely", [](const KString& path) { SaveFileSafely(path, "new", 3); }},
        {"SaveFileSafely (encoder)",
         [](const KString& path) { SaveFileSafely(path, [](KStream& out) { out.Write("new", 3); }); }},
        {"KFileStream (6)",
         [](const KString& path) {
             KFileStream out(path, KFileStream::kCreateOrReplace);
             out.Write("new", 3);
         }},
        {"KXmlNode::SaveXMLFile", [](const KString& path) { KXmlNode(KString("new")).SaveXMLFile(path, false); }},
        {"KXmlNode::SaveKBXFile", [](const KString& path) { KXmlNode(KString("new")).SaveKBXFile(path, true); }},
        {"KFile::CopyFile",
         [](const KString& path) {
             TempFolder source;
             source.WriteFile("new", "new");
             KFile::CopyFile(source.K("new"), path);
         }},
    };
    for (const auto& road : roads) {
        TempFolder outside;
        outside.WriteFile("victim", "outside bytes");
        chmod(outside.Path("victim").c_str(), 0640);
        TempFolder dir;
        ASSERT_EQ(symlink(outside.Path("victim").c_str(), dir.Path("GPU.xml").c_str()), 0);
        ASSERT_EQ(symlink(outside.Path("nothing-yet").c_str(), dir.Path("dangling.xml").c_str()), 0);
        for (const char* name : {"GPU.xml", "dangling.xml"}) {
            road.save(dir.K(name));
            struct stat info {};
            ASSERT_EQ(lstat(dir.Path(name).c_str(), &info), 0) << road.road << ", " << name;
            EXPECT_TRUE(S_ISREG(info.st_mode)) << road.road << ", " << name;
            EXPECT_NE(dir.ReadFile(name), "outside bytes") << road.road << ", " << name;
        }
        EXPECT_EQ(outside.ReadFile("victim"), "outside bytes") << road.road;
        EXPECT_EQ(ModeOf(outside.Path("victim")), mode_t{0640}) << road.road;
        EXPECT_FALSE(outside.Has("nothing-yet")) << road.road;
        EXPECT_EQ(outside.CountEntries(), 1) << road.road;
        EXPECT_EQ(dir.CountEntries(), 2) << road.road;
    }
}
