#pragma once
// The host's own windows around an embedded editor, as far as a plug-in may
// touch them: the parent of a window, its class name, its rectangle on the
// screen and a resize that keeps its place. The VST 2 editor uses them to
// grow or shrink the host's frame around the editor when the host does not
// resize it on request. On X11 these are the windows of the same display
// (the class name is WM_CLASS's class part); on Windows the system's own
// windows; without a display there are no host windows.
#include "platform/window/NativeMessages.h"

#include <cstdint>
#include <string>

namespace platform {

class HostWindowChain {
public:
    virtual ~HostWindowChain() = default;
    // 0 at the top (the screen's root has no parent here either).
    virtual NativeWindow GetParent(NativeWindow window) = 0;
    virtual std::string GetClassName(NativeWindow window) = 0;
    virtual bool GetScreenRect(NativeWindow window, NativeRect& rect) = 0;
    // Without moving it, changing its stacking or activating it.
    virtual void Resize(NativeWindow window, int32_t width, int32_t height) = 0;
    // The thickness of a dialog frame's edge (the host's frames are measured
    // against two of them).
    virtual int32_t DialogFrameSize() = 0;
};

// The process's chain: the system's (X11 or Win32) while the window
// back-end is, else none. Tests install their own (not owned; nullptr
// returns to the default) and get the previous one back.
HostWindowChain& GetHostWindowChain();
HostWindowChain* SetHostWindowChain(HostWindowChain* chain);

}  // namespace platform
