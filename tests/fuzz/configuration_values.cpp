// The configuration files are outside input read where a host waits: the
// plug-in configuration ("KPluginConfiguration.xml") at creation and the GUI
// settings ("GPU.xml") at the editor's open. Whatever tree the bytes load
// as, reading the options and the settings must neither crash nor leak, the
// GUI timer's period stays within 1 to 1000 ms, and the settings written
// back read as the same values.
#include "core/errors/KException.h"
#include "gui/windows/KGpuSettings.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/options/KConfigurationFiles.h"
#include "plugin/options/KPluginConfigurationOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KXmlNode root;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        KInflateLimitScope bound(kConfigurationInflateLimit);
        root.Load(in);
    } catch (const KException&) { return 0; }
    (void)ReadConfigurationOptions(&root);

    KGpuSettings settings;
    try {
        settings.Store(root, false);
    } catch (const KException&) { return 0; }
    const std::uint32_t period = settings.TimerPeriodMs();
    Check(period >= 1 && period <= 1000);
    KXmlNode written(KString("GPU"));
    settings.Store(written, true);
    KGpuSettings again;
    again.Store(written, false);
    Check(again.enable == settings.enable && again.fps == settings.fps && again.hdpi == settings.hdpi &&
          again.sampleMaxMemory == settings.sampleMaxMemory &&
          again.parallelLoadingThreads == settings.parallelLoadingThreads && again.disableKBX == settings.disableKBX &&
          again.sampleRoot == settings.sampleRoot);
    // The switches the settings hand to other layers go back to the built-in ones.
    KGpuSettings{}.Publish();
    return 0;
}
