#pragma once
// Our own stand-in for the device contexts, memory bitmaps and block
// transfers that windows without OpenGL are painted through. A "bitmap
// object" is an owned pixel buffer (32 bits B, G, R, A, or 8-bit indices with
// a 256-entry colour table; rows padded to 4 bytes); a "device context" is a
// target: a window's client area (through the window back-end's pictures: an
// X11 window or the headless framebuffer), the screen (no pixels), or a
// memory context showing the bitmap selected into it.
//
// Calls answer status (null or false) and leave the reason in the thread's
// last GDI error, as the system calls they stand for do. GUI thread.
#include "platform/window/WindowBackend.h"

#include <cstdint>

namespace platform {

struct GdiObject;   // a bitmap object
struct GdiContext;  // a device context

inline constexpr uint32_t kSrcCopy = 0x00CC0020;

// A top-down bitmap object of width x height at 32 or 8 bits per pixel (the
// latter with palette, 256 entries 0xAARRGGBB stored B, G, R, reserved);
// bits receives its memory. Null (bits null) for a size of 0 or less, an
// unsupported depth or too many pixels.
GdiObject* CreateDibSection(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* palette, void** bits);
bool DeleteObject(GdiObject* object);
// Width, height and the bytes per row the object reports.
bool GetObjectSize(const GdiObject* object, int32_t& width, int32_t& height, int32_t& stride);
// The object's memory (rows top first, stride bytes apart).
void* GetObjectBits(GdiObject* object);

// The client area of the window (null window: the screen). Null for an
// unknown window.
GdiContext* GetWindowDC(WindowBackend* backend, NativeWindow window);
bool ReleaseDC(GdiContext* context);
// A memory context compatible with other (null when other is null).
GdiContext* CreateCompatibleDC(const GdiContext* other);
bool DeleteDC(GdiContext* context);

// Selects a bitmap object into a memory context (null: none, the context's
// empty default); returns the one selected before and sets ok. Fails for a
// window context.
GdiObject* SelectObject(GdiContext* context, GdiObject* object, bool& ok);
// Copies the width x height block at (sourceX, sourceY) of source to (x, y)
// of target (raster operation kSrcCopy only), clipped to both.
bool BitBlt(GdiContext* target, int32_t x, int32_t y, int32_t width, int32_t height, const GdiContext* source,
            int32_t sourceX, int32_t sourceY, uint32_t rasterOperation);
// Inverts the one-pixel outline of the exclusive rectangle (left, top) to
// (right, bottom); drawing it twice takes it away.
bool DrawFocusRect(GdiContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom);

void SetLastGdiError(uint32_t code);
uint32_t GetLastGdiError();
// Objects and contexts alive, for tests of leaks.
int32_t GdiLiveObjectCount();
int32_t GdiLiveContextCount();

}  // namespace platform
