#include "platform/gdi/GdiBridge.h"

#include "platform/window/WindowPixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

struct GdiObject {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    int32_t stride = 0;
    std::unique_ptr<uint8_t[]> bits;
    uint32_t palette[256] = {};
};

enum class GdiContextKind { Screen, Window, Memory };

struct GdiContext {
    GdiContextKind kind = GdiContextKind::Memory;
    WindowBackend* backend = nullptr;
    NativeWindow window = 0;
    GdiObject* selected = nullptr;
};

namespace {

constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr int64_t kMaxPixels = int64_t{1} << 28;

thread_local uint32_t tGdiLastError = 0;
std::atomic<int32_t> gObjects{0};
std::atomic<int32_t> gContexts{0};

// A 32-bit view of a context's pixels (window pictures read back or the
// selected bitmap).
struct Pixels {
    std::vector<uint32_t> copy;
    uint32_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // in pixels
};

bool Read(const GdiContext* context, Pixels& out) {
    if (context == nullptr) return false;
    if (context->kind == GdiContextKind::Window) {
        if (!ReadWindowPixels(*context->backend, context->window, out.copy, out.width, out.height)) return false;
        out.data = out.copy.data();
        out.stride = out.width;
        return true;
    }
    const GdiObject* object = context->selected;
    if (object == nullptr || object->bitsPerPixel != 32) return false;
    out.data = reinterpret_cast<uint32_t*>(object->bits.get());
    out.width = object->width;
    out.height = object->height;
    out.stride = object->width;
    return true;
}

bool Write(GdiContext* context, Pixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (context->kind == GdiContextKind::Window)
        return PresentWindowPixels(*context->backend, context->window, x, y, width, height,
                                   pixels.data + static_cast<int64_t>(y) * pixels.stride + x, pixels.stride);
    return true;  // memory: written in place
}

GdiContext* NewContext(GdiContextKind kind) {
    auto* context = new GdiContext;
    context->kind = kind;
    gContexts.fetch_add(1);
    return context;
}

}  // namespace

void SetLastGdiError(uint32_t code) { tGdiLastError = code; }
uint32_t GetLastGdiError() { return tGdiLastError; }
int32_t GdiLiveObjectCount() { return gObjects.load(); }
int32_t GdiLiveContextCount() { return gContexts.load(); }

GdiObject* CreateDibSection(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* palette, void** bits) {
    if (bits) *bits = nullptr;
    if (width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 8) ||
        int64_t{width} * height > kMaxPixels) {
        SetLastGdiError(kErrorInvalidParameter);
        return nullptr;
    }
    auto object = std::make_unique<GdiObject>();
    object->width = width;
    object->height = height;
    object->bitsPerPixel = bitsPerPixel;
    object->stride = ((width * bitsPerPixel / 8) + 3) & ~3;
    object->bits = std::make_unique<uint8_t[]>(static_cast<size_t>(object->stride) * static_cast<size_t>(height));
    if (bitsPerPixel == 8 && palette != nullptr) std::memcpy(object->palette, palette, sizeof object->palette);
    if (bits) *bits = object->bits.get();
    gObjects.fetch_add(1);
    return object.release();
}

bool DeleteObject(GdiObject* object) {
    if (object == nullptr) {
        SetLastGdiError(kErrorInvalidHandle);
        return false;
    }
    delete object;
    gObjects.fetch_sub(1);
    return true;
}

bool GetObjectSize(const GdiObject* object, int32_t& width, int32_t& height, int32_t& stride) {
    if (object == nullptr) return false;
    width = object->width;
    height = object->height;
    stride = object->stride;
    return true;
}

void* GetObjectBits(GdiObject* object) { return object ? object->bits.get() : nullptr; }

GdiContext* GetWindowDC(WindowBackend* backend, NativeWindow window) {
    if (window == 0) return NewContext(GdiContextKind::Screen);
    if (backend == nullptr || !backend->IsWindow(window)) {
        SetLastGdiError(kErrorInvalidHandle);
        return nullptr;
    }
    GdiContext* context = NewContext(GdiContextKind::Window);
    context->backend = backend;
    context->window = window;
    return context;
}

bool ReleaseDC(GdiContext* context) {
    if (context == nullptr || context->kind == GdiContextKind::Memory) return false;
    delete context;
    gContexts.fetch_sub(1);
    return true;
}

GdiContext* CreateCompatibleDC(const GdiContext* other) {
    if (other == nullptr) {
        SetLastGdiError(kErrorInvalidHandle);
        return nullptr;
    }
    return NewContext(GdiContextKind::Memory);
}

bool DeleteDC(GdiContext* context) {
    if (context == nullptr) return false;
    delete context;
    gContexts.fetch_sub(1);
    return true;
}

GdiObject* SelectObject(GdiContext* context, GdiObject* object, bool& ok) {
    ok = false;
    if (context == nullptr || context->kind != GdiContextKind::Memory) {
        SetLastGdiError(kErrorInvalidHandle);
        return nullptr;
    }
    GdiObject* previous = context->selected;
    context->selected = object;
    ok = true;
    return previous;
}

bool BitBlt(GdiContext* target, int32_t x, int32_t y, int32_t width, int32_t height, const GdiContext* source,
            int32_t sourceX, int32_t sourceY, uint32_t rasterOperation) {
    Pixels to, from;
    if (rasterOperation != kSrcCopy || target == nullptr || !Read(target, to) || !Read(source, from)) {
        SetLastGdiError(kErrorInvalidParameter);
        return false;
    }
    // Clip the block to both surfaces.
    if (sourceX < 0) x -= sourceX, width += sourceX, sourceX = 0;
    if (sourceY < 0) y -= sourceY, height += sourceY, sourceY = 0;
    if (x < 0) sourceX -= x, width += x, x = 0;
    if (y < 0) sourceY -= y, height += y, y = 0;
    width = std::min({width, to.width - x, from.width - sourceX});
    height = std::min({height, to.height - y, from.height - sourceY});
    if (width <= 0 || height <= 0) return true;
    for (int32_t row = 0; row < height; ++row)
        std::memmove(to.data + static_cast<int64_t>(y + row) * to.stride + x,
                     from.data + static_cast<int64_t>(sourceY + row) * from.stride + sourceX,
                     static_cast<size_t>(width) * 4);
    return Write(target, to, x, y, width, height);
}

bool DrawFocusRect(GdiContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Pixels pixels;
    if (!Read(context, pixels)) {
        SetLastGdiError(kErrorInvalidHandle);
        return false;
    }
    const int32_t l = std::max(left, 0), t = std::max(top, 0);
    const int32_t r = std::min(right, pixels.width), b = std::min(bottom, pixels.height);
    if (l >= r || t >= b) return true;
    auto invert = [&](int32_t px, int32_t py) {
        if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height) return;
        pixels.data[static_cast<int64_t>(py) * pixels.stride + px] ^= 0x00FFFFFFu;
    };
    for (int32_t px = left; px < right; ++px) {
        invert(px, top);
        if (bottom - 1 != top) invert(px, bottom - 1);
    }
    for (int32_t py = top + 1; py < bottom - 1; ++py) {
        invert(left, py);
        if (right - 1 != left) invert(right - 1, py);
    }
    return Write(context, pixels, l, t, r - l, b - t);
}

}  // namespace platform
