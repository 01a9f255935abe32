#include "io/xml/KXmlPool.h"

#include "io/xml/KXmlAttribute.h"
#include "io/xml/KXmlNode.h"

#include <new>
#include <thread>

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

namespace {

class SpinGuard {
public:
    explicit SpinGuard(std::atomic<bool>& locked) : locked_(locked) {
        while (locked_.exchange(true, std::memory_order_acquire))
            while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    ~SpinGuard() { locked_.store(false, std::memory_order_release); }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

private:
    std::atomic<bool>& locked_;
};

}  // namespace

void* KXmlEntryPool::Allocate() {
    SpinGuard guard(locked_);
    return TakeLocked();
}

void KXmlEntryPool::AllocateMany(void** entries, std::size_t count) {
    SpinGuard guard(locked_);
    std::size_t taken = 0;
    try {
        for (; taken < count; ++taken) entries[taken] = TakeLocked();
    } catch (...) {
        for (std::size_t k = 0; k < taken; ++k) GiveLocked(entries[k]);
        throw;
    }
}

void* KXmlEntryPool::TakeLocked() {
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

void KXmlEntryPool::GiveLocked(void* entry) noexcept {
    auto* e = static_cast<FreeEntry*>(entry);
    e->next = free_;
    free_ = e;
    XML_POISON(reinterpret_cast<std::uint8_t*>(e) + sizeof(FreeEntry), entrySize_ - sizeof(FreeEntry));
}

void KXmlEntryPool::FreeMany(void* const* entries, std::size_t count) noexcept {
    if (count == 0) return;
    SpinGuard guard(locked_);
    for (std::size_t k = 0; k < count; ++k)
        if (entries[k] != nullptr) GiveLocked(entries[k]);
}

void KXmlEntryPool::Free(void* entry) noexcept {
    if (entry == nullptr) return;
    SpinGuard guard(locked_);
    GiveLocked(entry);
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
