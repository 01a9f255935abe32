#include "ProcessEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace render {

void SetProcessVariable(const char* name, const char* value) { setenv(name, value, 1); }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

namespace {

double ClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

double ProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }

double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace render
