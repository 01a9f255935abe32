#pragma once
// The fixed-size entry pools of the XML trees: entries are carved from 1 MiB
// heap blocks; returned entries go onto a last-in first-out free list (the
// first word of a free entry links it) and are reused before new space is
// carved. Blocks are kept until the pool goes (for the global pools: when
// the program ends or the library is unloaded). Allocate and Free take the
// pool's lock, so any thread may use the pools; it is held for a few
// instructions only (and for one allocation per mebibyte of entries), so it
// spins, yielding while another thread holds it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KXmlEntryPool {
public:
    explicit KXmlEntryPool(std::size_t entrySize);
    KXmlEntryPool(const KXmlEntryPool&) = delete;
    KXmlEntryPool& operator=(const KXmlEntryPool&) = delete;

    // Uninitialised storage for one entry; throws std::bad_alloc.
    void* Allocate();
    // Takes back an entry whose contents the caller has destroyed.
    void Free(void* entry) noexcept;
    // The same for many entries under one taking of the lock (a tree's
    // attributes come and go by the thousand).
    void AllocateMany(void** entries, std::size_t count);
    void FreeMany(void* const* entries, std::size_t count) noexcept;

    static constexpr std::size_t kBlockSize = 1 << 20;

private:
    // Carving continues in a new block.
    void AddBlock();

    struct FreeEntry {
        FreeEntry* next;
    };

    // With the lock held.
    void* TakeLocked();
    void GiveLocked(void* entry) noexcept;

    std::size_t entrySize_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::uint8_t* next_ = nullptr;
    std::uint8_t* end_ = nullptr;
    FreeEntry* free_ = nullptr;
    std::atomic<bool> locked_{false};
};

class KXmlNode;
struct KXmlAttribute;

// The global node pool.
class KXmlNodePool {
public:
    static KXmlEntryPool& Global();
    static void* Allocate() { return Global().Allocate(); }
};

// The global attribute pool.
class KXmlAttributePool {
public:
    static KXmlEntryPool& Global();
    static void* Allocate() { return Global().Allocate(); }
};

void* AllocateXmlNode();
void FreeXmlNode(void* node) noexcept;
void FreeXmlAttribute(void* entry) noexcept;
