#pragma once
// The VST 3 factory of a bundle: its vendor record, its one audio class (with
// the second-generation class record) and the creation of instances. One factory lives while the host holds it;
// GetVst3PluginFactory hands out that one with a reference more each time.
#include "hosts/vst3/factory/KVst3ClassDescription.h"
#include "platform/vst3/Vst3Factory.h"

#include <atomic>

class KVst3PluginFactory final : public vst3::IPluginFactory2 {
public:
    explicit KVst3PluginFactory(const KVst3ClassDescription& description) : description_(description) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return refCount_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    uint32_t release() override;

    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
    int32_t countClasses() override { return 1; }
    vst3::tresult getClassInfo(int32_t index, vst3::PClassInfo* info) override;
    vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult getClassInfo2(int32_t index, vst3::PClassInfo2* info) override;

private:
    ~KVst3PluginFactory() = default;

    std::atomic<uint32_t> refCount_{1};
    const KVst3ClassDescription& description_;
};

// The bundle's factory for the description, created on the first call; the
// caller owns one reference. Thread-safe.
vst3::IPluginFactory* GetVst3PluginFactory(const KVst3ClassDescription& description);

// A new instance of the product's plug-in (CreatePluginInstance with the
// product name and category) inside its adapter: the adapter's processor
// entry with one reference, or nullptr when the plug-in cannot be made (a
// foreign exception is reported as "VST3 Plugin main").
vst3::FUnknown* CreateVst3Instance(const char* productName, const char* productCategory);
