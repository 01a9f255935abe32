#include "PluginHost.h"

#include "BundleLayout.h"
#include "SharedLibrary.h"
#include "Vst2Host.h"
#include "Vst3Host.h"

#include <filesystem>

namespace render {

std::unique_ptr<PluginModule> OpenPluginModule(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (!fs::exists(p, ec)) {
        error = "no plug-in at " + path;
        return nullptr;
    }
    if (fs::is_directory(p, ec)) {
        if (p.extension() != ".vst3") {
            error = path + " is a folder but no .vst3 bundle";
            return nullptr;
        }
        const fs::path binary = BundleBinary(p);
        if (!fs::exists(binary, ec)) {
            error = path + ": the bundle has no " + binary.string();
            return nullptr;
        }
        return OpenVst3Module(binary.string(), error);
    }
    // A bare library: its exports tell the format.
    SharedLibrary probe;
    if (!probe.Open(path, error)) return nullptr;
    const bool isVst3 = probe.Symbol("GetPluginFactory") != nullptr;
    probe.Close();
    return isVst3 ? OpenVst3Module(path, error) : OpenVst2Module(path, error);
}

}  // namespace render
