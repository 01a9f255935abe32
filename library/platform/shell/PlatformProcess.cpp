#include "platform/shell/PlatformProcess.h"

#include "platform/runtime/LastError.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

int StartProgram(const std::vector<std::string>& arguments, const std::string& workingFolder, bool wait) {
    if (arguments.empty() || arguments[0].empty()) {
        SetLastErrorCode(ENOENT);
        return -1;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        SetLastErrorCode(error);
        return -1;
    }
    if (wait) return WaitFor(pid);
    // Nobody waits for it, so a small thread reaps it when it ends.
    std::thread([pid] { WaitFor(pid); }).detach();
    return 0;
}

}  // namespace platform
