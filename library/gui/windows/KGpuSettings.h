#pragma once
// The process-wide rendering, input and loading options of "GPU.xml" in the
// user data folder. They start with their built-in values; the KWindows
// singleton reads the file once when it is created and writes it through
// KWindows::SaveGpuSettings. Values are written on the GUI thread; the
// switches other layers read from other threads (sleep on silence, the
// saturators' antialiasing, the KBX savers) are handed to those layers'
// own switches whenever the settings are read.
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;

struct KGpuSettings {
    // Built-in values (in force before any file was read).
    int32_t enable = 2;                      // "Enable": 0 software, otherwise OpenGL
    bool hdpi = true;                        // "HDPI"
    int32_t fps = 40;                        // "FPS"
    bool enablePluginKeyboardInput = false;  // "EnablePluginKeyboardInput"
    bool forwardPluginKeyboardInput = true;  // "ForwardPluginKeyboardInput"
    bool pluginSleepOnSilence = true;        // "PluginSleepOnSilence"
    bool checkForUpdates = true;             // "CheckForUpdates"
    bool saturationAntialiasing = true;      // "SaturationAntialiasing"
    int32_t samplePreloadingLength = 1;      // "SamplePreloadingLength"
    int32_t sampleMaxMemory = 10000;         // "SampleMaxMemory"
    bool sampleMinimizeSize = true;          // "SampleMinimizeSize"
    bool disableKBX = false;                 // "DisableKBX"
    int32_t parallelLoadingThreads = 4;      // "ParallelLoadingThreads"
    KString sampleRoot;                      // "SampleRoot" (empty: the default folder)
    bool tabletMode = false;                 // "TabletMode"
    // "Enable" was chosen: by the settings menu in this process, by the
    // driver's failure, or by a file that holds 0 or 1 (a stored 2 is also
    // what a save writes unchosen): OpenGL even on a software rasteriser.
    // Left unchosen, a window whose OpenGL is a software rasteriser paints
    // through the software drawer, which draws the same picture for a
    // fraction of the processor.
    bool enableChosen = false;

    // The GUI timer's period: 1000 / FPS ms, integer division; an FPS
    // outside 1 to 1000 counts as 40.
    uint32_t TimerPeriodMs() const;

    // Reads (storing false) or writes (storing true) every key on the node.
    // Writing removes a key whose value equals its default.
    void Store(KXmlNode& node, bool storing);

    // The built-in values again.
    void Reset();
    // Hands the switches to the layers that read them.
    void Publish() const;
};

// The process's settings.
KGpuSettings& GpuSettings();
// The default "SampleRoot": "Samples" in the folder that holds the program
// files folder.
KString DefaultSampleRoot();
// The path of "GPU.xml" in the user data folder.
KString GpuSettingsPath();
// The largest "GPU.xml" read: a few hundred bytes hold every value, and the
// editor's open waits for the read.
inline constexpr int64_t kMaxGpuSettingsBytes = int64_t{1} << 20;
