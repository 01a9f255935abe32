#pragma once
// The host side of VST 2: loads a plug-in library, calls its exported entry
// with our host callback, and drives the effect record through open, rate,
// block size, resume, processReplacing, chunks, suspend and close.
#include "PluginHost.h"
#include "SharedLibrary.h"

#include <memory>
#include <string>

namespace render {

std::unique_ptr<PluginModule> OpenVst2Module(const std::string& path, std::string& error);

}  // namespace render
