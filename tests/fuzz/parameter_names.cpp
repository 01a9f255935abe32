// Stored parameter names are outside input (states, presets, links): any
// name, resolved against a small host table, must give a row of the table
// or -1, and the renames and the similarity search must stay in bounds.
#include "plugin/hostparams/KHostParameterNames.h"
#include "support/HostParameterPlugin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

testsupport::HostParameterPlugin& Plugin() {
    static std::unique_ptr<testsupport::HostParameterPlugin> plugin = [] {
        auto p = std::make_unique<testsupport::HostParameterPlugin>();
        for (const char* name : {"Modulators - Mod 12 - Parameter 1 Value", "Fast Attack", "Band 1 - Gain",
                                 "MIDI controllers - 4 - Value", "MultiParameters - Param 3 - Value", "Release"}) {
            p->AddValue(name);
        }
        p->Initialize();
        return p;
    }();
    return *plugin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    KString name;
    for (size_t i = 0; i + 1 < size; i += 2)
        name.Append(KString::FromChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8))));
    testsupport::HostParameterPlugin& plugin = Plugin();
    KString resolved;
    const int32_t row = plugin.ResolveParameterName(name, &resolved);
    if (row < -1 || row >= plugin.GetHostRowCount()) std::abort();
    plugin.ReplacementLog() = KString();
    plugin.ShowParameterReplacementLog(false);
    KString moved = name;
    hostnames::MoveBracketsToWordStart(moved);
    (void)hostnames::ShortHostName(name);
    return 0;
}
