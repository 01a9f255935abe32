#include "Vst3Host.h"
namespace render {
std::unique_ptr<PluginModule> OpenVst3Module(const std::string& binaryPath, std::string& error) {
    error = binaryPath + ": VST 3 not yet";
    return nullptr;
}
}  // namespace render
