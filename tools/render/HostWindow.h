#pragma once
// The host's own window that a plug-in editor is embedded into. On Linux an
// X11 window with its own display connection (as a host has; the plug-in
// opens another); on Windows a top-level Win32 window of the host's thread,
// whose messages the host's loop dispatches (ProcessEvents). Screenshots
// read the window back, editor included.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

class HostWindow {
public:
    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Opens the display ($DISPLAY) and maps a top-level window of that size.
    bool Create(int32_t width, int32_t height, const std::string& title, std::string& error);
    void Destroy();
    bool IsOpen() const { return window_ != 0; }
    unsigned long Id() const { return window_; }
    // The descriptor of the host's display connection (-1 on Windows: the
    // host polls ProcessEvents instead), and its event handling.
    int ConnectionFd() const;
    void ProcessEvents();
    void Resize(int32_t width, int32_t height);
    // Size as the server has it.
    bool GetSize(int32_t& width, int32_t& height) const;
    // Waits for every request to be handled by the server.
    void Sync();
    // Writes the window's pixels as an 8-bit RGB PNG.
    bool WriteScreenshot(const std::string& path, std::string& error) const;
    // Mean brightness (0..255) and the number of distinct colours of the
    // window's pixels, to tell a drawn editor from an empty window.
    bool Measure(double& meanBrightness, int32_t& colours) const;
    // The window's pixels (editor included) as rows of RGB bytes.
    bool ReadRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) const;
    void* XDisplay() const { return display_; }
    // The VST 3 platform type of Id() as a parent ("X11EmbedWindowID", "HWND").
    static const char* PlatformType();

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace render
