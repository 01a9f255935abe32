#pragma once
// The neutral native messages every window back-end produces and the window
// procedure reads. They keep the numeric codes of the classic desktop window
// messages and their parameter packing (two 16-bit coordinates in lParam,
// button flags in wParam, the wheel distance in wParam's high word, ...), so
// the window procedure and its message tables read the same whatever the
// back-end, and messages posted between windows carry the same meaning.
//
// A rectangle here is native: right and bottom are exclusive. The framework's
// inclusive KRect is made from it by subtracting 1 from right and bottom.
#include <cstdint>

namespace platform {

// A native window of the back-end in use; 0 is no window. On X11 it is the
// X window id, so a host's window id can be handed in as a parent.
using NativeWindow = uint64_t;
// A native cursor made by the back-end; 0 is none.
using NativeCursor = uint64_t;

struct NativePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const NativePoint&) const = default;
};

// Right and bottom exclusive.
struct NativeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const NativeRect&) const = default;
};

// One queued message: target window, code, the two parameters, the back-end
// clock's time when it was queued and the screen position of the mouse then.
struct NativeMessage {
    NativeWindow window = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t time = 0;
    NativePoint point;
};

// The window procedure of a native window.
using NativeWindowProc = int64_t (*)(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam);

namespace native {

// clang-format off
// Message codes.
inline constexpr uint32_t WM_NULL            = 0x0000;
inline constexpr uint32_t WM_CREATE          = 0x0001;
inline constexpr uint32_t WM_DESTROY         = 0x0002;
inline constexpr uint32_t WM_MOVE            = 0x0003;
inline constexpr uint32_t WM_SIZE            = 0x0005;
inline constexpr uint32_t WM_SETFOCUS        = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS       = 0x0008;
inline constexpr uint32_t WM_PAINT           = 0x000F;
inline constexpr uint32_t WM_CLOSE           = 0x0010;
inline constexpr uint32_t WM_QUIT            = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND      = 0x0014;
inline constexpr uint32_t WM_SHOWWINDOW      = 0x0018;
inline constexpr uint32_t WM_SETCURSOR       = 0x0020;
inline constexpr uint32_t WM_HELP            = 0x0053;
inline constexpr uint32_t WM_STYLECHANGING   = 0x007C;
inline constexpr uint32_t WM_STYLECHANGED    = 0x007D;
inline constexpr uint32_t WM_NCHITTEST       = 0x0084;
inline constexpr uint32_t WM_KEYDOWN         = 0x0100;
inline constexpr uint32_t WM_KEYUP           = 0x0101;
inline constexpr uint32_t WM_CHAR            = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN      = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP        = 0x0105;
inline constexpr uint32_t WM_SYSCOMMAND      = 0x0112;
inline constexpr uint32_t WM_TIMER           = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE       = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN     = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP       = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK   = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN     = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP       = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK   = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN     = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP       = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK   = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL      = 0x020A;
inline constexpr uint32_t WM_SIZING          = 0x0214;
inline constexpr uint32_t WM_CAPTURECHANGED  = 0x0215;
inline constexpr uint32_t WM_DROPFILES       = 0x0233;
inline constexpr uint32_t WM_POINTERUPDATE   = 0x0245;
inline constexpr uint32_t WM_POINTERDOWN     = 0x0246;
inline constexpr uint32_t WM_POINTERUP       = 0x0247;
inline constexpr uint32_t WM_MOUSELEAVE      = 0x02A3;
inline constexpr uint32_t WM_DPICHANGED      = 0x02E0;
inline constexpr uint32_t WM_USER            = 0x0400;
// The framework's own requests: show and hide a window on its GUI thread.
inline constexpr uint32_t kShowRequest       = WM_USER + 2;  // 1026
inline constexpr uint32_t kHideRequest       = WM_USER + 3;  // 1027

// wParam of WM_SIZE.
inline constexpr uint64_t SIZE_RESTORED  = 0;
inline constexpr uint64_t SIZE_MINIMIZED = 1;
inline constexpr uint64_t SIZE_MAXIMIZED = 2;

// Mouse-message wParam button and key flags.
inline constexpr uint64_t MK_LBUTTON = 0x0001;
inline constexpr uint64_t MK_RBUTTON = 0x0002;
inline constexpr uint64_t MK_SHIFT   = 0x0004;
inline constexpr uint64_t MK_CONTROL = 0x0008;
inline constexpr uint64_t MK_MBUTTON = 0x0010;

// Pointer-message wParam flags (high word) and the pointer id (low word).
inline constexpr uint64_t POINTER_MESSAGE_FLAG_INCONTACT    = 0x00040000;
inline constexpr uint64_t POINTER_MESSAGE_FLAG_FIRSTBUTTON  = 0x00100000;
inline constexpr uint64_t POINTER_MESSAGE_FLAG_SECONDBUTTON = 0x00200000;
inline constexpr uint64_t POINTER_MESSAGE_FLAG_THIRDBUTTON  = 0x00400000;

// One wheel notch.
inline constexpr int32_t WHEEL_DELTA = 120;

// Virtual-key codes (letters and digits are their upper-case ASCII codes).
inline constexpr uint32_t VK_LBUTTON = 0x01;
inline constexpr uint32_t VK_RBUTTON = 0x02;
inline constexpr uint32_t VK_MBUTTON = 0x04;
inline constexpr uint32_t VK_BACK    = 0x08;
inline constexpr uint32_t VK_TAB     = 0x09;
inline constexpr uint32_t VK_RETURN  = 0x0D;
inline constexpr uint32_t VK_SHIFT   = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU    = 0x12;
inline constexpr uint32_t VK_ESCAPE  = 0x1B;
inline constexpr uint32_t VK_SPACE   = 0x20;
inline constexpr uint32_t VK_PRIOR   = 0x21;
inline constexpr uint32_t VK_NEXT    = 0x22;
inline constexpr uint32_t VK_END     = 0x23;
inline constexpr uint32_t VK_HOME    = 0x24;
inline constexpr uint32_t VK_LEFT    = 0x25;
inline constexpr uint32_t VK_UP      = 0x26;
inline constexpr uint32_t VK_RIGHT   = 0x27;
inline constexpr uint32_t VK_DOWN    = 0x28;
inline constexpr uint32_t VK_INSERT  = 0x2D;
inline constexpr uint32_t VK_DELETE  = 0x2E;
inline constexpr uint32_t VK_F1      = 0x70;  // VK_F1 + n - 1 for Fn, up to F24

// Show commands.
inline constexpr int32_t SW_HIDE       = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_MINIMIZE   = 6;
inline constexpr int32_t SW_RESTORE    = 9;

// Positioning flags.
inline constexpr uint32_t SWP_NOSIZE     = 0x0001;
inline constexpr uint32_t SWP_NOMOVE     = 0x0002;
inline constexpr uint32_t SWP_NOZORDER   = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;

// Window styles the framework hands to the back-end.
inline constexpr uint32_t WS_POPUP_WINDOW   = 0x840B0000;  // popup, clip siblings, system menu, min/max boxes
inline constexpr uint32_t WS_CHILD_WINDOW   = 0x440B0000;  // the same with child in place of popup
inline constexpr uint32_t WS_CHILD          = 0x40000000;
inline constexpr uint32_t WS_EX_TOPMOST     = 0x00000008;
inline constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr uint32_t WS_EX_TOOLWINDOW  = 0x00000080;
// A popup (menu) window the window manager leaves alone: no frame, placed
// where it is put (override-redirect on X11).
inline constexpr uint32_t WS_EX_NOACTIVATE  = 0x08000000;

// PeekMessage removal.
inline constexpr uint32_t PM_NOREMOVE = 0;
inline constexpr uint32_t PM_REMOVE   = 1;

// Standard cursor ids (0 asks for no cursor).
inline constexpr uint32_t IDC_ARROW    = 32512;
inline constexpr uint32_t IDC_IBEAM    = 32513;
inline constexpr uint32_t IDC_WAIT     = 32514;
inline constexpr uint32_t IDC_CROSS    = 32515;
inline constexpr uint32_t IDC_SIZENWSE = 32642;
inline constexpr uint32_t IDC_SIZEWE   = 32644;
inline constexpr uint32_t IDC_SIZENS   = 32645;
inline constexpr uint32_t IDC_SIZEALL  = 32646;
inline constexpr uint32_t IDC_NO       = 32648;
inline constexpr uint32_t IDC_HAND     = 32649;
inline constexpr uint32_t IDC_PIN      = 32671;
// clang-format on

// Packing of the parameters.
inline constexpr int64_t MakeLParam(int32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint32_t>(low) & 0xFFFFu) |
                                ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}
inline constexpr uint64_t MakeWParam(uint32_t low, uint32_t high) {
    return (low & 0xFFFFu) | (static_cast<uint64_t>(high & 0xFFFFu) << 16);
}
inline constexpr uint32_t LowWord(uint64_t value) { return static_cast<uint32_t>(value & 0xFFFFu); }
inline constexpr uint32_t HighWord(uint64_t value) { return static_cast<uint32_t>((value >> 16) & 0xFFFFu); }
// The signed 16-bit coordinates of a mouse message's lParam.
inline constexpr int32_t SignedLowWord(uint64_t value) { return static_cast<int16_t>(value & 0xFFFFu); }
inline constexpr int32_t SignedHighWord(uint64_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFFu); }
// The signed wheel distance in a wheel message's wParam.
inline constexpr int32_t WheelDelta(uint64_t wParam) { return SignedHighWord(wParam); }

}  // namespace native
}  // namespace platform
