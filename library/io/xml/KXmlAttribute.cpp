#include "io/xml/KXmlAttribute.h"

#include "io/xml/KXmlPool.h"

#include <new>

namespace {

// A pooled attribute, filled by fill; the memory goes back to the pool when
// filling throws.
template <class Fill>
KXmlAttribute* NewFilled(Fill fill) {
    void* memory = KXmlAttributePool::Allocate();
    try {
        auto* entry = new (memory) KXmlAttribute{};
        fill(*entry);
        return entry;
    } catch (...) {
        static_cast<KXmlAttribute*>(memory)->~KXmlAttribute();
        FreeXmlAttribute(memory);
        throw;
    }
}

}  // namespace

KXmlAttribute* KXmlAttribute::New(const KXmlName& name, const KVariant& value) {
    return NewFilled([&](KXmlAttribute& entry) {
        entry.name = name;
        entry.value.Assign(value);
    });
}

KXmlAttribute* KXmlAttribute::New(const KStringBase& name, const KVariant& value) {
    return NewFilled([&](KXmlAttribute& entry) {
        entry.name.Assign(name);
        entry.value.Assign(value);
    });
}

KXmlAttribute* KXmlAttribute::New(const KXmlName& name) { return NewAt(KXmlAttributePool::Allocate(), name); }

KXmlAttribute* KXmlAttribute::NewAt(void* memory, const KXmlName& name) {
    // Built with its name in place: the many attributes of a load cost one
    // name copy each.
    try {
        return new (memory) KXmlAttribute{nullptr, nullptr, name, KVariant()};
    } catch (...) {
        FreeXmlAttribute(memory);
        throw;
    }
}

KXmlAttribute* KXmlAttribute::New(const KStringBase& name) {
    return NewFilled([&](KXmlAttribute& entry) { entry.name.Assign(name); });
}

void KXmlAttribute::Delete(KXmlAttribute* entry) noexcept {
    if (entry == nullptr) return;
    entry->~KXmlAttribute();
    FreeXmlAttribute(entry);
}

KXmlAttributeList::KXmlAttributeList(const KXmlAttributeList& other) { AppendCopies(other); }

void KXmlAttributeList::Assign(const KXmlAttributeList& other) {
    if (&other == this) return;
    Clear();
    AppendCopies(other);
}

void KXmlAttributeList::AppendCopies(const KXmlAttributeList& other) {
    // Copy a fixed count: appending to the source list itself must end.
    KXmlAttribute* entry = other.first_;
    for (std::int32_t n = other.count_; n > 0 && entry != nullptr; --n, entry = entry->next)
        Append(KXmlAttribute::New(entry->name, entry->value));
}

void KXmlAttributeList::Clear() noexcept {
    KXmlAttribute* entry = first_;
    first_ = last_ = nullptr;
    count_ = 0;
    // The entries go back to the pool in batches.
    constexpr std::size_t kBatch = 64;
    void* done[kBatch];
    std::size_t count = 0;
    while (entry != nullptr) {
        KXmlAttribute* next = entry->next;
        entry->~KXmlAttribute();
        done[count++] = entry;
        if (count == kBatch) {
            KXmlAttributePool::Global().FreeMany(done, count);
            count = 0;
        }
        entry = next;
    }
    KXmlAttributePool::Global().FreeMany(done, count);
}

void KXmlAttributeList::DetachAll() noexcept {
    for (KXmlAttribute* entry = first_; entry != nullptr;) {
        KXmlAttribute* next = entry->next;
        entry->previous = entry->next = nullptr;
        entry = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

void KXmlAttributeList::Append(KXmlAttribute* entry) noexcept {
    entry->next = nullptr;
    entry->previous = last_;
    if (last_ != nullptr)
        last_->next = entry;
    else
        first_ = entry;
    last_ = entry;
    ++count_;
}

void KXmlAttributeList::Remove(KXmlAttribute* entry, bool detachOnly) noexcept {
    if (entry == nullptr) return;
    if (entry->previous != nullptr)
        entry->previous->next = entry->next;
    else
        first_ = entry->next;
    if (entry->next != nullptr)
        entry->next->previous = entry->previous;
    else
        last_ = entry->previous;
    entry->previous = entry->next = nullptr;
    --count_;
    if (!detachOnly) KXmlAttribute::Delete(entry);
}

void KXmlAttributeList::TakeAll(KXmlAttributeList& other) noexcept {
    if (&other == this || other.first_ == nullptr) return;
    other.first_->previous = last_;
    if (last_ != nullptr)
        last_->next = other.first_;
    else
        first_ = other.first_;
    last_ = other.last_;
    count_ += other.count_;
    other.first_ = other.last_ = nullptr;
    other.count_ = 0;
}

KXmlAttribute* KXmlAttributeList::Find(const KXmlName& name) const {
    for (KXmlAttribute* entry = first_; entry != nullptr; entry = entry->next)
        if (entry->name.Hash() == name.Hash() && KXmlName::Compare(entry->name, name) == 0) return entry;
    return nullptr;
}
