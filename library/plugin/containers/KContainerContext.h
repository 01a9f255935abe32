#pragma once
// A container's context record: its header, then an offset table with one
// entry per child (the byte offset of the child's record from the table's
// start), then the children's records, each laid out by its child.
#include "plugin/base/KProcessContext.h"

#include <cstdint>

struct KContainerContext : KProcessContext {
    KContainerContext(KAudioPlugin* plugin, int32_t contextId, int32_t children, int32_t* offsets)
        : KProcessContext(plugin), id(contextId), count(children), table(offsets) {}
    // Destroys the children's records in place first.
    ~KContainerContext() override;
    void Visit() override;

    KProcessContext* Child(int32_t i) const {
        return reinterpret_cast<KProcessContext*>(reinterpret_cast<char*>(table) + table[i]);
    }
    // A record whose layout stopped early has only this many child records.
    bool HasChild(int32_t i) const { return i >= 0 && i < laidOut; }

    int32_t id;     // the container's context id at layout; another id is stale
    int32_t count;  // children
    int32_t* table;
    int32_t orderCode = -1;
    int32_t laidOut = 0;  // children whose records exist
};
