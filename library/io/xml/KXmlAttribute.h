#pragma once
// One attribute of an XML node (name and typed value) and the doubly linked
// list of them in insertion order. Entries always come from the attribute pool.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"

#include <cstdint>

struct KXmlAttribute {
    KXmlAttribute* previous = nullptr;
    KXmlAttribute* next = nullptr;
    KXmlName name;
    KVariant value;

    // A pool entry with the name (hash computed from its text) and a copy of
    // the value.
    static KXmlAttribute* New(const KStringBase& name, const KVariant& value);
    // A pool entry carrying the name with its hash as it is.
    static KXmlAttribute* New(const KXmlName& name, const KVariant& value);
    // A pool entry with the name and the empty text value.
    static KXmlAttribute* New(const KStringBase& name);
    // The same with the name and its hash as they are.
    static KXmlAttribute* New(const KXmlName& name);
    // The same in pool memory the caller took (KXmlEntryPool::AllocateMany);
    // the memory goes back to the pool when construction throws.
    static KXmlAttribute* NewAt(void* memory, const KXmlName& name);
    // Destroys the entry and returns it to the pool.
    static void Delete(KXmlAttribute* entry) noexcept;
};

class KXmlAttributeList {
public:
    KXmlAttributeList() = default;
    // Copies of the other's entries in order (hashes carried along).
    KXmlAttributeList(const KXmlAttributeList& other);
    KXmlAttributeList& operator=(const KXmlAttributeList&) = delete;
    ~KXmlAttributeList() { Clear(); }

    KXmlAttribute* First() const { return first_; }
    KXmlAttribute* Last() const { return last_; }
    std::int32_t Count() const { return count_; }

    // Destroys this list's entries, then appends copies of the other's.
    void Assign(const KXmlAttributeList& other);
    // Appends copies of the other's entries.
    void AppendCopies(const KXmlAttributeList& other);
    // Destroys and frees every entry.
    void Clear() noexcept;
    // Unlinks every entry without destroying it (the caller took them over).
    void DetachAll() noexcept;
    void Append(KXmlAttribute* entry) noexcept;
    // Unlinks the entry and, unless detachOnly, destroys and frees it.
    void Remove(KXmlAttribute* entry, bool detachOnly) noexcept;
    // Moves every entry of the other list to the end of this one.
    void TakeAll(KXmlAttributeList& other) noexcept;
    // The first entry of that name, or null.
    KXmlAttribute* Find(const KXmlName& name) const;

private:
    KXmlAttribute* first_ = nullptr;
    KXmlAttribute* last_ = nullptr;
    std::int32_t count_ = 0;
};
