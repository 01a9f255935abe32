#pragma once
// The file of the shared library (or program) this code was linked into: the
// stand-in for the DLL's instance handle and its module file name.
#include <string>

namespace platform {

// The path of the object file that holds this function (through dladdr), or
// of the main program when that fails. Empty only when neither is known.
std::string OwnModulePath();

// Test hook: a path to report instead (empty restores the real one).
void SetOwnModulePathForTesting(const std::string& path);

// The system's own answer (ModulePath.cpp, ModulePathWin32.cpp), asked when
// no test path is set (ModulePathShared.cpp).
std::string SystemModulePath();

}  // namespace platform
