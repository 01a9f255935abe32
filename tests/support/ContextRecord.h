#pragma once
// Caller memory for a container's context record, aligned as the protocol
// asks: sized by the plug-in, laid out at construction, destroyed in place.
#include "plugin/containers/KContainerContext.h"

#include <cstddef>
#include <vector>

namespace testsupport {

class ContextRecord {
public:
    explicit ContextRecord(KAudioPlugin& plugin) {
        const int32_t size = plugin.GetContextSize(nullptr);
        memory_.resize(static_cast<std::size_t>(size) / sizeof(std::max_align_t) + 1);
        plugin.GetContextSize(memory_.data());
    }
    ~ContextRecord() { Get()->~KContainerContext(); }
    ContextRecord(const ContextRecord&) = delete;
    ContextRecord& operator=(const ContextRecord&) = delete;
    KContainerContext* Get() { return reinterpret_cast<KContainerContext*>(memory_.data()); }

private:
    std::vector<std::max_align_t> memory_;
};

}  // namespace testsupport
