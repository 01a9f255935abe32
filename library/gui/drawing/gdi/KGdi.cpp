#include "gui/drawing/gdi/KGdi.h"

#include "core/errors/KException.h"

namespace {
[[noreturn]] void GdiError() { throw KException(KString("GDI operation error."), KException::GraphicsDevice); }
[[noreturn]] void NotInitialized() { throw KException(KString("Specified GDI object is not initialized.")); }
}  // namespace

KGdiObject::KGdiObject(const KGdiObject& other) : record_(other.record_) {
    if (record_) ++record_->count;
}

KGdiObject& KGdiObject::operator=(const KGdiObject& other) {
    if (other.record_) ++other.record_->count;
    ReleaseRecord();
    record_ = other.record_;
    return *this;
}

void KGdiObject::ReleaseRecord() noexcept {
    KGdiHandleRecord* record = record_;
    if (record == nullptr) return;
    if (record->count-- <= 1) {
        if (record->handle != nullptr && record->owned) ReleaseHandle();
        record->handle = nullptr;
        delete record;
    }
    record_ = nullptr;
}

void KGdiObject::Adopt(KGdiHandleRecord* record) noexcept {
    ReleaseRecord();
    record_ = record;
}

// ---- bitmaps

KGdiBitmap::KGdiBitmap(platform::GdiObject* object) {
    if (object == nullptr) return;
    record_ = new KGdiHandleRecord{object, nullptr, 1, 0, 0, 1};
    int32_t stride = 0;
    platform::GetObjectSize(object, width_, height_, stride);
    clip_ = KRect{0, 0, width_ - 1, height_ - 1};
}

KGdiBitmap::~KGdiBitmap() { ReleaseRecord(); }

void KGdiBitmap::ReleaseHandle() { platform::DeleteObject(static_cast<platform::GdiObject*>(record_->handle)); }

platform::GdiObject* CreatePalettizedDIBSection(int32_t width, int32_t height, void** bits,
                                                const uint32_t palette[256]) {
    platform::GdiObject* object = platform::CreateDibSection(width, height, 8, palette, bits);
    if (object != nullptr && (bits == nullptr || *bits == nullptr)) {
        platform::DeleteObject(object);
        return nullptr;
    }
    return object;
}

// ---- device contexts

KDeviceContext::KDeviceContext(platform::WindowBackend* backend, platform::NativeWindow window) {
    AttachWindow(backend, window);
}

KDeviceContext KDeviceContext::Borrow(platform::GdiContext* context) {
    KDeviceContext out;
    out.record_ = new KGdiHandleRecord{context, nullptr, 0, 0, 0, 1};
    return out;
}

KDeviceContext::~KDeviceContext() { ReleaseRecord(); }

void KDeviceContext::ReleaseHandle() {
    auto* context = static_cast<platform::GdiContext*>(record_->handle);
    if (record_->kind == 1)
        platform::ReleaseDC(context);
    else
        platform::DeleteDC(context);
}

void KDeviceContext::AttachWindow(platform::WindowBackend* backend, platform::NativeWindow window) {
    platform::GdiContext* context = platform::GetWindowDC(backend, window);
    if (context == nullptr) throw KException(KString("Could not create device context for a window."));
    Adopt(new KGdiHandleRecord{context, nullptr, 1, 1, window, 1});
}

void KDeviceContext::CreateCompatible(const KDeviceContext& other) {
    platform::GdiContext* context = platform::CreateCompatibleDC(other.Context());
    if (context == nullptr) throw KException(KString("Could not create a compatible device context."));
    Adopt(new KGdiHandleRecord{context, nullptr, 1, 0, 0, 1});
}

void KDeviceContext::Select(KGdiObject& object) {
    if (object.Record() == nullptr || object.Handle() == nullptr) NotInitialized();
    platform::SetLastGdiError(0);
    bool ok = false;
    platform::GdiObject* previous =
        platform::SelectObject(Context(), static_cast<platform::GdiObject*>(object.Handle()), ok);
    if (!ok || platform::GetLastGdiError() != 0) GdiError();
    object.Record()->previous = previous;
    object.Record()->selected = 1;
}

void KDeviceContext::Deselect(KGdiObject& object) {
    if (object.Record() == nullptr) NotInitialized();
    if (!object.Record()->selected) return;
    bool ok = false;
    platform::SelectObject(Context(), object.Record()->previous, ok);
    object.Record()->selected = 0;
}

void KDeviceContext::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!platform::DrawFocusRect(Context(), left, top, right + 1, bottom + 1)) GdiError();
}

void KDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const KDeviceContext& source,
                            int32_t sourceX, int32_t sourceY, uint32_t rasterOperation) {
    if (!platform::BitBlt(Context(), x, y, width, height, source.Context(), sourceX, sourceY, rasterOperation))
        GdiError();
}
