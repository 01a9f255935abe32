#include "hosts/vst3/factory/KVst3PluginFactory.h"

#include "core/errors/KGuard.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/KVst3Text.h"
#include "io/module/KModule.h"
#include "plugin/base/KAudioPlugin.h"

#include <cstring>
#include <mutex>

using namespace vst3;

namespace {

std::mutex gFactoryMutex;
KVst3PluginFactory* gFactory = nullptr;

}  // namespace

tresult KVst3PluginFactory::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (IPluginFactory2::iid.Equals(iid) || IPluginFactory::iid.Equals(iid) || FUnknown::iid.Equals(iid)) {
        *obj = static_cast<IPluginFactory2*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t KVst3PluginFactory::release() {
    // The last release and a new GetVst3PluginFactory must not cross: the
    // count falls under the same lock that hands the factory out.
    std::unique_lock<std::mutex> hold(gFactoryMutex);
    const uint32_t left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        if (gFactory == this) gFactory = nullptr;
        hold.unlock();
        delete this;
    }
    return left;
}

tresult KVst3PluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    vst3text::CopyAscii(info->vendor, sizeof info->vendor, description_.vendor);
    vst3text::CopyAscii(info->url, sizeof info->url, description_.url);
    vst3text::CopyAscii(info->email, sizeof info->email, description_.email);
    info->flags = kFactoryUnicode;
    return kResultOk;
}

namespace {

// The fields both class records begin with.
template <typename Info>
void FillClassInfo(const KVst3ClassDescription& description, Info& info) {
    std::memcpy(info.cid, description.classId.data(), 16);
    info.cardinality = kManyInstances;
    vst3text::CopyAscii(info.category, sizeof info.category, kVst3AudioModuleClass);
    vst3text::CopyAscii(info.name, sizeof info.name, description.name);
}

}  // namespace

tresult KVst3PluginFactory::getClassInfo(int32_t index, PClassInfo* info) {
    if (info == nullptr || index != 0) return kInvalidArgument;
    FillClassInfo(description_, *info);
    return kResultOk;
}

tresult KVst3PluginFactory::getClassInfo2(int32_t index, PClassInfo2* info) {
    if (info == nullptr || index != 0) return kInvalidArgument;
    FillClassInfo(description_, *info);
    info->classFlags = 0;
    vst3text::CopyAscii(info->subCategories, sizeof info->subCategories, description_.subCategories);
    // Empty: the factory's vendor applies.
    vst3text::CopyAscii(info->vendor, sizeof info->vendor, "");
    vst3text::CopyAscii(info->version, sizeof info->version, description_.version);
    vst3text::CopyAscii(info->sdkVersion, sizeof info->sdkVersion, kVst3SdkVersion);
    return kResultOk;
}

tresult KVst3PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr || !description_.classId.Equals(cid)) return kNoInterface;
    FUnknown* instance = CreateVst3Instance(description_.productName, description_.productCategory);
    if (instance == nullptr) return kResultFalse;
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    return result;
}

IPluginFactory* GetVst3PluginFactory(const KVst3ClassDescription& description) {
    std::lock_guard<std::mutex> hold(gFactoryMutex);
    if (gFactory != nullptr) {
        gFactory->addRef();
        return gFactory;
    }
    gFactory = new KVst3PluginFactory(description);
    return gFactory;
}

FUnknown* CreateVst3Instance(const char* productName, const char* productCategory) {
    try {
        if (productName == nullptr || productCategory == nullptr) return nullptr;
        const KString name = KString::FromLatin1(productName);
        AcquireKModule(name);
        const KPluginCreateInfo info(name, KString::FromLatin1(productCategory));
        std::unique_ptr<KAudioPlugin> plugin = CreatePluginInstance(info);
        auto* adapter = new KAudioPluginVST3Adapter(std::move(plugin), info.module);
        return static_cast<IAudioProcessor*>(adapter);
    } catch (const KException&) { return nullptr; } catch (...) {
        ReportUnexpectedException("VST3 Plugin main");
        return nullptr;
    }
}
