#pragma once
// The host's own X11 window that a plug-in editor is embedded into, with
// its own display connection (as a host has; the plug-in opens another).
// Screenshots read the window back from the server, editor included.
#include <cstdint>
#include <string>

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
    // The descriptor of the host's display connection, and its event handling.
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
    void* XDisplay() const { return display_; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace render
