#include "gui/windows/KGpuSettings.h"

#include <type_traits>

#include "dsp/saturation/SaturationAntialiasing.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlSettings.h"
#include "plugin/base/KAudioPlugin.h"

namespace {

// The key defaults: what a reader assumes for a missing attribute and what a
// writer leaves out.
constexpr int32_t kDefaultEnable = 1;
constexpr int32_t kBuiltInEnable = 2;  // before any file was read
constexpr bool kDefaultHdpi = true;
constexpr int32_t kDefaultFps = 40;
constexpr bool kDefaultEnablePluginKeyboardInput = true;
constexpr bool kDefaultForwardPluginKeyboardInput = true;
constexpr bool kDefaultPluginSleepOnSilence = true;
constexpr bool kDefaultCheckForUpdates = true;
constexpr bool kDefaultSaturationAntialiasing = true;
constexpr int32_t kDefaultSamplePreloadingLength = 1;
constexpr int32_t kDefaultSampleMaxMemory = 4000;
constexpr bool kDefaultSampleMinimizeSize = true;
constexpr bool kDefaultDisableKBX = false;
constexpr int32_t kDefaultParallelLoadingThreads = 4;
constexpr bool kDefaultTabletMode = false;

// A key is written only while it differs from its default, and reads back
// as the default when it is absent.
template <typename T>
void StoreKey(KXmlNode& node, const char* key, T& value, T defaultValue, bool storing) {
    const KXmlName name{KString::FromLatin1(key)};
    if (!storing) {
        if (!node.HasAttribute(name))
            value = defaultValue;
        else if constexpr (std::is_same_v<T, bool>)
            value = node.GetAttribute().GetDouble() != 0.0;
        else
            value = node.GetAttribute().GetInteger();
        return;
    }
    if (value == defaultValue) {
        node.RemoveAttribute(name);
        return;
    }
    KVariant v;
    if constexpr (std::is_same_v<T, bool>)
        v.SetBool(value);
    else
        v.SetInteger(value);
    node.SetAttribute(name, v);
}

}  // namespace

uint32_t KGpuSettings::TimerPeriodMs() const {
    // An FPS read from the file is outside input: 0 would divide by zero and
    // a negative or huge one would stop the GUI.
    const int32_t rate = fps >= 1 && fps <= 1000 ? fps : kDefaultFps;
    return static_cast<uint32_t>(1000 / rate);
}

void KGpuSettings::Store(KXmlNode& node, bool storing) {
    // "Enable" is written as every key is (the built-in 2 differs from the
    // default, so it is written). A stored 2 is what a save writes when
    // nobody chose, so only 0 and 1 count as chosen on reading: a later
    // process still leaves a software rasteriser to the software drawer.
    StoreKey(node, "Enable", enable, kDefaultEnable, storing);
    if (!storing) enableChosen = node.HasAttribute(KXmlName("Enable")) && enable != kBuiltInEnable;
    StoreKey(node, "HDPI", hdpi, kDefaultHdpi, storing);
    StoreKey(node, "FPS", fps, kDefaultFps, storing);
    StoreKey(node, "EnablePluginKeyboardInput", enablePluginKeyboardInput, kDefaultEnablePluginKeyboardInput, storing);
    StoreKey(node, "ForwardPluginKeyboardInput", forwardPluginKeyboardInput, kDefaultForwardPluginKeyboardInput,
             storing);
    StoreKey(node, "PluginSleepOnSilence", pluginSleepOnSilence, kDefaultPluginSleepOnSilence, storing);
    StoreKey(node, "CheckForUpdates", checkForUpdates, kDefaultCheckForUpdates, storing);
    StoreKey(node, "SaturationAntialiasing", saturationAntialiasing, kDefaultSaturationAntialiasing, storing);
    StoreKey(node, "SamplePreloadingLength", samplePreloadingLength, kDefaultSamplePreloadingLength, storing);
    StoreKey(node, "SampleMaxMemory", sampleMaxMemory, kDefaultSampleMaxMemory, storing);
    StoreKey(node, "SampleMinimizeSize", sampleMinimizeSize, kDefaultSampleMinimizeSize, storing);
    StoreKey(node, "DisableKBX", disableKBX, kDefaultDisableKBX, storing);
    StoreKey(node, "ParallelLoadingThreads", parallelLoadingThreads, kDefaultParallelLoadingThreads, storing);

    const KXmlName rootName("SampleRoot");
    const KString defaultRoot = DefaultSampleRoot();
    if (storing) {
        const KString root = sampleRoot.IsEmpty() ? defaultRoot : sampleRoot;
        if (root.CompareNoCase(0, defaultRoot) == 0 && root.Length() == defaultRoot.Length()) {
            node.RemoveAttribute(rootName);
        } else {
            KVariant v;
            v.SetText(root);
            node.SetAttribute(rootName, v);
        }
    } else {
        node.GetAttributeText(sampleRoot, rootName, defaultRoot);
    }
    StoreKey(node, "TabletMode", tabletMode, kDefaultTabletMode, storing);

    if (sampleRoot.IsEmpty()) sampleRoot = defaultRoot;
    sampleRoot = KFile::GetAbsolutePath(sampleRoot);
    if (!storing && !KFile::IsDirectory(sampleRoot)) sampleRoot = KFile::GetAbsolutePath(defaultRoot);
    if (!storing) Publish();
}

void KGpuSettings::Reset() {
    *this = KGpuSettings{};
    Publish();
}

void KGpuSettings::Publish() const {
    KBlockFrame::SetPluginSleepOnSilence(pluginSleepOnSilence);
    SaturationAntialiasing.store(saturationAntialiasing ? 1 : 0, std::memory_order_relaxed);
    SetDisableKBX(disableKBX ? 1 : 0);
}

KGpuSettings& GpuSettings() {
    static KGpuSettings settings;
    return settings;
}

KString DefaultSampleRoot() {
    // "Samples" beside the program files folder ("C:/Program Files" gives
    // "C:/Samples"); the bare name when the system names no such folder.
    return KFile::CombinePath(KFile::ExtractPath(GetSystemFolder(kFolderPrograms)), KString("Samples"));
}

KString GpuSettingsPath() { return KDataFolders::GetDataPath_File_User(KString(), KString("GPU.xml"), false); }
