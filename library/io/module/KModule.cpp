#include "io/module/KModule.h"

#include "core/containers/KHashMap.h"
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/memory/KPooledBuffer.h"
#include "core/threads/KThread.h"
#include "io/codecs/KTextCodec.h"
#include "io/files/KFile.h"
#include "io/module/KGlobals.h"
#include "platform/cpu/FloatingPointMode.h"
#include "platform/module/ModulePath.h"
#include "platform/module/SystemServices.h"
#include "platform/system/PlatformThread.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<KModuleFactory> gFactory{nullptr};
std::atomic<void (*)()> gFontAcquire{nullptr};
std::atomic<void (*)()> gFontRelease{nullptr};

// The registry owns its modules. It is built after the globals (so it is
// destroyed before them) and deletes the modules left at program end.
struct ModuleRegistry {
    KHashMap<KModule> modules;
    ~ModuleRegistry() {
        KGuardedVoid("ModuleRegistry", [&] {
            KLockGuard hold(KGlobals::Get().RegistryLock());
            modules.Clear();
            KGlobals::Get().Stop();
        });
    }
};

ModuleRegistry& Registry() {
    static ModuleRegistry* registry = [] {
        KGlobals::Get();
        static ModuleRegistry instance;
        return &instance;
    }();
    return *registry;
}

void AcquireFont() {
    if (auto hook = gFontAcquire.load(std::memory_order_acquire))
        hook();
    else
        KGlobals::AcquireFontLibrary();
}

void ReleaseFont() {
    if (auto hook = gFontRelease.load(std::memory_order_acquire))
        hook();
    else
        KGlobals::ReleaseFontLibrary();
}

}  // namespace

KModule::KModule() {
    platform::InitializeProcessorDispatch();
    if (platform::StartSocketLibrary(0x0202) != 0)
        throw KException("WinSock could not be initialized.", KException::Network);
    try {
        label_ = KString("Doc");
        KGlobals::Get().Start();
        creatingThread_ = platform::CurrentThreadId();
        platform::EnableFlushToZeroAndDenormalsAreZero();
    } catch (...) {
        platform::StopSocketLibrary();
        throw;
    }
    KGuardedVoid("InitKLibrarySubSystems", [] {
        platform::InitializeComponentRuntime();
        AcquireFont();
    });
}

KModule::~KModule() {
    const bool finished = KGuardedVoid("KModule::KModule", [] {
        platform::StopSocketLibrary();
        ReleaseFont();
        FreePooledBuffers();
        FreeTextCodecCaches();
    });
    if (finished) KGuardedVoid("KModule::KModule", [] { platform::UninitializeComponentRuntime(); });
}

void KModule::SetName(const KString& name) { name_ = name; }

void KModule::Initialize() {
    KGuardedVoid("KModule::Initialize", [&] {
        const KString path = KString::FromUtf8(platform::OwnModulePath());
        filePath_ = KFile::GetAbsolutePath(path);
        if (dataName_.IsEmpty()) dataName_ = KFile::RemoveExtension(filePath_);
        KResourceLibrary& resources = KGlobals::Get().Resources();
        if (resources.GetChildCount() > 0 || resources.Attributes().Count() > 0) return;
        const KString resourceFile = KFile::ChangeExtension(filePath_, KString("krf"));
        if (KFile::Exists(resourceFile)) resources.LoadFile(resourceFile);
    });
}

void AcquireKModule(KString name) { GetOrCreateKModule(name); }

KModule* GetOrCreateKModule(const KString& name) {
    ModuleRegistry& registry = Registry();
    KLockGuard hold(KGlobals::Get().RegistryLock());
    if (KModule* found = registry.modules.Get(name)) return found;
    SetThreadTerminationSwitch(false);
    if (registry.modules.ItemCount() == 0) platform::InitializeProcessorDispatch();
    std::unique_ptr<KModule> created(CreateProductModule(name));
    registry.modules.Set(name, created.get());
    KModule* module = created.release();  // the registry owns it now
    module->Initialize();
    return module;
}

KModule* FindKModule(const KString& name) {
    ModuleRegistry& registry = Registry();
    KLockGuard hold(KGlobals::Get().RegistryLock());
    return registry.modules.Get(name);
}

std::int32_t KModuleCount() {
    ModuleRegistry& registry = Registry();
    KLockGuard hold(KGlobals::Get().RegistryLock());
    return registry.modules.ItemCount();
}

void KModuleDecRef(KModule* module) {
    KGuardedVoid("KModuleDecRef", [&] {
        if (module == nullptr) return;
        if (module->refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0) return;
        ModuleRegistry& registry = Registry();
        KLockGuard hold(KGlobals::Get().RegistryLock());
        const KString name = module->GetName();
        if (registry.modules.Get(name) == module) registry.modules.Remove(name);
        if (registry.modules.ItemCount() == 0) KGlobals::Get().Stop();
    });
}

KModule* CreateProductModule(const KString& name) {
    if (KModuleFactory factory = gFactory.load(std::memory_order_acquire)) return factory(name);
    auto module = std::make_unique<KModule>();
    module->SetName(name);
    return module.release();
}

KModuleFactory SetProductModuleFactory(KModuleFactory factory) {
    return gFactory.exchange(factory, std::memory_order_acq_rel);
}

KFontLibraryHooks SetFontLibraryHooks(KFontLibraryHooks hooks) {
    KFontLibraryHooks previous;
    previous.acquire = gFontAcquire.exchange(hooks.acquire, std::memory_order_acq_rel);
    previous.release = gFontRelease.exchange(hooks.release, std::memory_order_acq_rel);
    return previous;
}
