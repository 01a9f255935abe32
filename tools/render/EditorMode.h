#pragma once
// `vexholt-render PLUGIN --editor`: opens the plug-in's editor in a host
// window while audio runs, for a while or for a number of open and close
// cycles, optionally writes a screenshot, and prints what the host saw.
#include <cstdint>
#include <string>

namespace render {

struct EditorModeOptions {
    std::string pluginPath;
    double seconds = 3.0;        // how long the editor stays open (each cycle: a tenth of it)
    int32_t cycles = 1;          // open and close this often
    std::string screenshotPath;  // PNG of the host window after the first open
    int32_t width = 0;           // the host resizes the editor to this once open (0: keeps it)
    int32_t height = 0;
    int32_t blockSize = 256;
    double sampleRate = 48000.0;
};

// 0 when everything worked, 1 after an error (printed to stderr).
int RunEditorMode(const EditorModeOptions& options);

}  // namespace render
