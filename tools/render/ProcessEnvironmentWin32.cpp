#include "ProcessEnvironment.h"

#include <windows.h>

#include <io.h>
#include <stdio.h>
#include <stdlib.h>

namespace render {

// Both the system's block (GetEnvironmentVariable) and the C runtime's copy,
// which getenv reads in the plug-in too (one msvcrt.dll serves both).
void SetProcessVariable(const char* name, const char* value) {
    SetEnvironmentVariableA(name, value);
    _putenv_s(name, value);
}

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

namespace {

// Kernel and user time, in the system's 100 ns units.
double TimesMs(const FILETIME& kernel, const FILETIME& user) {
    auto units = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (units(kernel) + units(user)) / 1e4;
}

}  // namespace

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    return TimesMs(kernel, user);
}

double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
    return TimesMs(kernel, user);
}

}  // namespace render
