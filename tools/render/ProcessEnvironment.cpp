#include "ProcessEnvironment.h"

#include <unistd.h>

#include <cstdlib>

namespace render {

void SetProcessVariable(const char* name, const char* value) { setenv(name, value, 1); }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

}  // namespace render
