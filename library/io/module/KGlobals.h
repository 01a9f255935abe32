#pragma once
// KGlobals: the one object holding the framework's shared services (locks,
// the worker pool, the global resource library, font faces and drawing state
// of the drawing code, ...). It is built when first used (before any module)
// and destroyed at program end after the module registry. Its services are
// started by the first module's constructor (Start) and stopped when the last
// module goes away (Stop); Start may run again afterwards.
//
// Start and Stop run under the registry lock (from the module code); the
// started flag is the event-locking flag of the event system.
#include "core/containers/KAlignedArray.h"
#include "core/containers/KHashMap.h"
#include "core/containers/KObjectArray.h"
#include "core/containers/KPointerArray.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/threads/KWorkerPool.h"
#include "io/resources/KResourceLibrary.h"
#include "io/streams/KMemoryStream.h"

#include <cstdint>
#include <memory>

class KBufferPool;
class KStringMap;
class KXmlEntryPool;

// An object of another subsystem that the globals own (image records, font
// faces, the drawing cache's object): deleted through this base.
class KGlobalObject {
public:
    virtual ~KGlobalObject() = default;
};

// Shared drawing state of the drawing code: a record of what the globals
// hold for it, every part owned here.
struct KDrawingCache {
    std::unique_ptr<KGlobalObject> object;
    KAlignedBuffer<std::uint8_t> alignedBuffer;  // 32-byte aligned, with its count
    KPointerArray<void> entries;
    KCriticalSectionLock lock;
};

class KGlobals {
public:
    static KGlobals& Get();

    // Loads the built-in resource image into the resource library, adds the
    // registered named texts, raises the workers' priority and sets the
    // started flag; does nothing when started already.
    void Start();
    // Clears the started flag, shuts the worker pool down, releases drawing
    // state and font faces, empties the resource library, the memory stream
    // and the codec-by-name cache.
    void Stop();
    bool IsStarted() const;

    KHashMap<KGlobalObject>& ImageRegistry() { return images_; }
    KCriticalSectionLock& RegistryLock() { return registryLock_; }
    KWorkerPool& WorkerPool() { return workers_; }
    KObjectArray<KGlobalObject>& FontFaces() { return fontFaces_; }
    KCriticalSectionLock& FontFaceLock() { return fontFaceLock_; }
    KCriticalSectionLock& GuiLock() { return guiLock_; }
    KCriticalSectionLock& WindowModuleLock() { return windowModuleLock_; }
    KDrawingCache& DrawingCache() { return drawing_; }
    KResourceLibrary& Resources() { return resources_; }
    KMemoryStream& MemoryStream() { return memory_; }
    KStringMap& NamedTexts();
    KXmlEntryPool& XmlAttributePool();
    KBufferPool& BufferPool();
    KXmlEntryPool& XmlNodePool();

    // Deletes every font face under the font-face lock and frees the list.
    void ReleaseFontFaces() noexcept;

    // The resource image Start loads (the built-in style resources unless a
    // test replaced it; null or size 0: none). Not copied, never freed.
    static void RegisterBuiltInResourceImage(const void* data, std::int32_t size);
    static const void* BuiltInResourceImage();
    static std::int32_t BuiltInResourceImageSize();
    // A flat table of 8-bit (name, text) pairs ended by a null name, added
    // to the named texts by Start (nullptr: none; the product has none).
    static void RegisterNamedTextTable(const char* const* pairs);

    // One more use of the font library (FreeType): the first use opens it.
    static void AcquireFontLibrary();
    // One use less: at the last one the font faces are deleted, then the
    // library is closed.
    static void ReleaseFontLibrary();

    KGlobals(const KGlobals&) = delete;
    KGlobals& operator=(const KGlobals&) = delete;

private:
    KGlobals();
    ~KGlobals();

    KHashMap<KGlobalObject> images_;
    KCriticalSectionLock registryLock_;
    KWorkerPool workers_;
    KObjectArray<KGlobalObject> fontFaces_;
    KCriticalSectionLock fontFaceLock_;
    KCriticalSectionLock guiLock_;
    KCriticalSectionLock windowModuleLock_;
    KDrawingCache drawing_;
    KResourceLibrary resources_;
    KMemoryStream memory_;
};
