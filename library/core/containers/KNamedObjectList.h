#pragma once
// A small list of (name, owned object) entries with 4 entries inline: the
// framework keeps its named trees and bitmaps in such lists.
#include "core/containers/KSmallArray.h"
#include "core/text/comparison/KStringOrder.h"
#include "core/text/strings/KString.h"

#include <memory>

template <typename T>
struct KNamedObjectEntry {
    KString name;
    T* object;
};

template <typename T>
class KNamedObjectList {
public:
    KNamedObjectList() = default;
    ~KNamedObjectList() { Clear(false, true); }
    KNamedObjectList(const KNamedObjectList&) = delete;
    KNamedObjectList& operator=(const KNamedObjectList&) = delete;

    // Takes ownership of object.
    void Add(const KStringBase& name, T* object) { entries_.Add(Entry{KString(name), object}); }
    // The object of the first entry named name (without regard to case), or null.
    T* Get(const KStringBase& name) const {
        for (const Entry& entry : entries_)
            if (kcontainer::CompareStringsNoCase(entry.name, name) == 0) return entry.object;
        return nullptr;
    }
    int32_t Count() const { return entries_.Count(); }
    const KNamedObjectEntry<T>& operator[](int32_t index) const { return entries_[index]; }

    // Removes everything: names released, objects deleted unless detached
    // (another owner keeps them); with freeStorage the storage goes too.
    void Clear(bool detach, bool freeStorage) {
        if (detach)
            for (Entry& entry : entries_) entry.object = nullptr;
        entries_.Clear(false, freeStorage);
    }

private:
    using Entry = KNamedObjectEntry<T>;
    // An entry the list lets go of takes its object with it.
    struct ReleaseEntry {
        static void Release(Entry& entry) {
            const std::unique_ptr<T> owned(entry.object);
            entry.~Entry();
        }
    };
    KSmallArray<Entry, 4, ReleaseEntry> entries_;
};
