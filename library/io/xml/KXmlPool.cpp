#include "io/xml/KXmlPool.h"

#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlAttribute.h"
#include "io/xml/KXmlNode.h"

#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXHOLT_XML_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXHOLT_XML_ASAN 1
#endif
#ifdef VEXHOLT_XML_ASAN
#include <sanitizer/asan_interface.h>
// Free entries (beyond their link word) are poisoned, so a use after return
// to the pool is caught like a use after free.
#define XML_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define XML_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define XML_POISON(p, n) ((void)0)
#define XML_UNPOISON(p, n) ((void)0)
#endif

namespace {

constexpr std::size_t kAlign = 16;

constexpr std::size_t Rounded(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

KXmlEntryPool::KXmlEntryPool(std::size_t entrySize) : entrySize_(Rounded(entrySize)) {}

void* KXmlEntryPool::Allocate() {
    KLockGuard guard(lock_);
    if (free_ != nullptr) {
        FreeEntry* entry = free_;
        XML_UNPOISON(entry, entrySize_);
        free_ = entry->next;
        return entry;
    }
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < entrySize_) AddBlock();
    void* entry = next_;
    next_ += entrySize_;
    return entry;
}

void KXmlEntryPool::AddBlock() {
    blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
    next_ = blocks_.back().get();
    end_ = next_ + kBlockSize;
}

void KXmlEntryPool::Free(void* entry) noexcept {
    if (entry == nullptr) return;
    KLockGuard guard(lock_);
    auto* e = static_cast<FreeEntry*>(entry);
    e->next = free_;
    free_ = e;
    XML_POISON(reinterpret_cast<std::uint8_t*>(e) + sizeof(FreeEntry), entrySize_ - sizeof(FreeEntry));
}

namespace {

// The pools themselves, destroyed at program end or unload. The framework
// globals touch both before they are built themselves, so the pools outlive
// every tree the globals hold. Built out of line: the lookups below stay a
// test and a load.
[[gnu::noinline]] KXmlEntryPool& NodePool() {
    static KXmlEntryPool pool(sizeof(KXmlNode));
    return pool;
}

[[gnu::noinline]] KXmlEntryPool& AttributePool() {
    static KXmlEntryPool pool(sizeof(KXmlAttribute));
    return pool;
}

}  // namespace

KXmlEntryPool& KXmlNodePool::Global() {
    static KXmlEntryPool* const pool = &NodePool();
    return *pool;
}

KXmlEntryPool& KXmlAttributePool::Global() {
    static KXmlEntryPool* const pool = &AttributePool();
    return *pool;
}

void* AllocateXmlNode() { return KXmlNodePool::Global().Allocate(); }

void FreeXmlNode(void* node) noexcept { KXmlNodePool::Global().Free(node); }

void FreeXmlAttribute(void* entry) noexcept { KXmlAttributePool::Global().Free(entry); }
