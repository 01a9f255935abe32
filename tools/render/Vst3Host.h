#pragma once
// The host side of VST 3: loads a module, calls its entry points, asks the
// factory for the audio class and drives component, processor and
// controller through the lifecycle a host runs.
#include "PluginHost.h"

#include <memory>
#include <string>

namespace render {

// binaryPath: the .so inside the bundle.
std::unique_ptr<PluginModule> OpenVst3Module(const std::string& binaryPath, std::string& error);

}  // namespace render
