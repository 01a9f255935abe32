// The safe save: permissions of the replaced file, and what a save that died
// half-way leaves behind.
#include "io/files/streams/KFileSave.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
