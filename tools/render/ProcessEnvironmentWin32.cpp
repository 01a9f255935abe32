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

}  // namespace render
