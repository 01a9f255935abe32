#pragma once
// The wrappers of the device contexts and bitmap objects that windows
// without OpenGL are painted through (platform/gdi/GdiBridge.h). Handles
// live in reference-counted records shared by copies of their wrappers; the
// last release gives an owned handle back. The counts are not atomic: GUI
// thread only.
//
// Failures raise KException: "GDI operation error." with code 768, the
// others with code 0.
#include "gui/drawing/bitmaps/KSystemBitmap.h"
#include "gui/drawing/geometry/KRect.h"
#include "platform/gdi/GdiBridge.h"

#include <cstdint>

struct KGdiHandleRecord {
    void* handle = nullptr;
    platform::GdiObject* previous = nullptr;  // selected before this object
    int32_t owned = 0;                        // 0: borrowed, never given back
    int32_t kind = 0;                         // device contexts: 1 window
    platform::NativeWindow window = 0;
    int32_t count = 1;
    // Set by a Select: previous (null for the context's empty default) is
    // what Deselect puts back.
    int32_t selected = 0;
};

class KGdiObject {
public:
    KGdiObject() = default;
    KGdiObject(const KGdiObject& other);
    KGdiObject& operator=(const KGdiObject& other);
    virtual ~KGdiObject() = default;
    // Gives the handle back to the system.
    virtual void ReleaseHandle() = 0;

    KGdiHandleRecord* Record() const { return record_; }
    void* Handle() const { return record_ ? record_->handle : nullptr; }

protected:
    // Count - 1; the last one releases an owned handle and frees the record.
    void ReleaseRecord() noexcept;
    void Adopt(KGdiHandleRecord* record) noexcept;

    KGdiHandleRecord* record_ = nullptr;
};

// A bitmap object: the system bitmap of a KBitmap shown without OpenGL.
class KGdiBitmap final : public KGdiObject, public KSystemBitmap {
public:
    // Takes an owned bitmap object (null: an uninitialised wrapper).
    explicit KGdiBitmap(platform::GdiObject* object);
    KGdiBitmap(const KGdiBitmap& other) = default;
    ~KGdiBitmap() override;
    void ReleaseHandle() override;
    void SetClip(const KRect& rect) override { clip_ = rect; }

    platform::GdiObject* Object() const { return static_cast<platform::GdiObject*>(Handle()); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const KRect& Clip() const { return clip_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    KRect clip_;
};

class KDeviceContext final : public KGdiObject {
public:
    KDeviceContext() = default;
    // The window's context (window 0: the screen's).
    KDeviceContext(platform::WindowBackend* backend, platform::NativeWindow window);
    // Wraps a context the caller keeps (the paint message's): never released here.
    static KDeviceContext Borrow(platform::GdiContext* context);
    KDeviceContext(const KDeviceContext& other) = default;
    KDeviceContext& operator=(const KDeviceContext& other) = default;
    ~KDeviceContext() override;
    void ReleaseHandle() override;

    // "Could not create device context for a window." on failure; the
    // wrapper then keeps what it had.
    void AttachWindow(platform::WindowBackend* backend, platform::NativeWindow window);
    // A memory context compatible with other's; "Could not create a
    // compatible device context." on failure.
    void CreateCompatible(const KDeviceContext& other);
    // "Specified GDI object is not initialized." for an object without a
    // record or handle, before any system call.
    void Select(KGdiObject& object);
    void Deselect(KGdiObject& object);
    // Outlines the inclusive rectangle.
    void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const KDeviceContext& source, int32_t sourceX,
                int32_t sourceY, uint32_t rasterOperation);

    platform::GdiContext* Context() const { return static_cast<platform::GdiContext*>(Handle()); }
};

// An 8-bit bitmap object with the palette as its colour table; null (bits
// null) when the system gave no memory.
platform::GdiObject* CreatePalettizedDIBSection(int32_t width, int32_t height, void** bits,
                                                const uint32_t palette[256]);
