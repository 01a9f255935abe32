#pragma once
// The modular container's context record: the container record with the
// run's own column buffers, made on the first run that asks for them and
// freed before the children's records.
#include "plugin/containers/KContainerContext.h"
#include "plugin/modular/KColumnBuffers.h"

#include <memory>

struct KModularContext : KContainerContext {
    KModularContext(KAudioPlugin* plugin, int32_t contextId, int32_t children, int32_t* offsets)
        : KContainerContext(plugin, contextId, children, offsets) {
        orderCode = 0;
    }
    std::unique_ptr<KColumnBuffers> columnBuffers;
};
