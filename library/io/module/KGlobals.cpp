#include "io/module/KGlobals.h"

#include "core/containers/KStringMap.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"
#include "core/locks/KLockGuard.h"
#include "core/memory/KBufferPool.h"
#include "core/text/formatting/KNamedTexts.h"
#include "io/codecs/KTextCodec.h"
#include "io/resources/KBuiltInResources.h"
#include "io/xml/KXmlPool.h"
#include "platform/fonts/FreeTypeLibrary.h"

#include <atomic>

namespace {
std::atomic<const void*> gBuiltInImage{kBuiltInResourceImage};
std::atomic<std::int32_t> gBuiltInSize{kBuiltInResourceImageSize};
std::atomic<const char* const*> gNamedTextTable{nullptr};

void DeleteFontFaces(void*) { KGlobals::Get().ReleaseFontFaces(); }
}  // namespace

KGlobals& KGlobals::Get() {
    static KGlobals* globals = [] {
        // The pools the globals' members return their entries to are built
        // first, so they are destroyed after the globals at program end.
        KXmlAttributePool::Global();
        KBufferPool::Global();
        KXmlNodePool::Global();
        NamedTextTable();
        static KGlobals instance;
        return &instance;
    }();
    return *globals;
}

KGlobals::KGlobals() = default;

KGlobals::~KGlobals() {
    Stop();
    ReleaseFontFaces();
}

bool KGlobals::IsStarted() const { return IsEventLockingEnabled(); }

void KGlobals::Start() {
    if (IsStarted()) return;
    const void* image = gBuiltInImage.load(std::memory_order_acquire);
    const std::int32_t size = gBuiltInSize.load(std::memory_order_acquire);
    if (image != nullptr && size > 0) {
        // The image is read in place: the library refers to the program's data.
        KMemoryStream source;
        source.Attach(image, size);
        resources_.LoadFromMemoryStream(source);
    }
    if (const char* const* table = gNamedTextTable.load(std::memory_order_acquire)) {
        // A restart must not add the pairs twice.
        NamedTextTable().Clear();
        RegisterNamedTexts(table);
    }
    workers_.SetPriorityIndex(5);
    SetEventLockingEnabled(true);
}

void KGlobals::Stop() {
    SetEventLockingEnabled(false);
    workers_.Shutdown();
    drawing_.object.reset();
    ReleaseFontFaces();
    drawing_.alignedBuffer.Free();
    drawing_.entries.Clear();
    KGuardedVoid("KGlobals::Stop", [&] { resources_.Clear(); });
    memory_.Free();
    FreeTextCodecCaches();
}

void KGlobals::ReleaseFontFaces() noexcept {
    KGuardedVoid("KGlobals::ReleaseFontFaces", [&] {
        KLockGuard hold(fontFaceLock_);
        fontFaces_.DeleteAll();
    });
}

KStringMap& KGlobals::NamedTexts() { return NamedTextTable(); }
KXmlEntryPool& KGlobals::XmlAttributePool() { return KXmlAttributePool::Global(); }
KBufferPool& KGlobals::BufferPool() { return KBufferPool::Global(); }
KXmlEntryPool& KGlobals::XmlNodePool() { return KXmlNodePool::Global(); }

void KGlobals::RegisterBuiltInResourceImage(const void* data, std::int32_t size) {
    gBuiltInImage.store(data, std::memory_order_release);
    gBuiltInSize.store(size, std::memory_order_release);
}

const void* KGlobals::BuiltInResourceImage() { return gBuiltInImage.load(std::memory_order_acquire); }
std::int32_t KGlobals::BuiltInResourceImageSize() { return gBuiltInSize.load(std::memory_order_acquire); }

void KGlobals::RegisterNamedTextTable(const char* const* pairs) {
    gNamedTextTable.store(pairs, std::memory_order_release);
}

void KGlobals::AcquireFontLibrary() { platform::AcquireFreeType(); }

void KGlobals::ReleaseFontLibrary() { platform::ReleaseFreeType(&DeleteFontFaces, nullptr); }
