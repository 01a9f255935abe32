#pragma once
// The object the host's context menu calls back when one of the plug-in's
// own items is chosen: it runs the plug-in's menu command for the parameter.
// It holds the adapter without a reference (the menu lives inside one
// editor gesture of that adapter).
#include "platform/vst3/Vst3ContextMenu.h"

#include <atomic>
#include <cstdint>

class KAudioPluginVST3Adapter;

class KPluginContextMenuTarget final : public vst3::IContextMenuTarget {
public:
    // Starts with one reference, the creator's.
    KPluginContextMenuTarget(KAudioPluginVST3Adapter& adapter, int32_t index) : adapter_(adapter), index_(index) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return refCount_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    uint32_t release() override;
    vst3::tresult executeMenuItem(int32_t tag) override;

private:
    ~KPluginContextMenuTarget() = default;

    std::atomic<uint32_t> refCount_{1};
    KAudioPluginVST3Adapter& adapter_;
    int32_t index_;
};
