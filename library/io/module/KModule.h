#pragma once
// The framework module: one KModule per product name, created by the first
// host entry point (AcquireKModule) through the product's module factory and
// kept in the module registry. Its constructor starts the framework's
// services (processor probe, socket library, KGlobals, floating-point modes,
// component runtime, FreeType); Initialize learns the library's own path and
// loads the resource file of the same name with the extension "krf" beside
// it. Each plug-in instance holds a reference (AddRef / KModuleDecRef); the
// last release deletes the module, and when no module is left the globals
// are stopped. A later AcquireKModule starts everything again.
//
//   AcquireKModule("Vexholt");
//   KModule* module = FindKModule("Vexholt");
//   module->AddRef();  ...  KModuleDecRef(module);
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "core/text/strings/KStringArray.h"
#include "io/streams/KConsoleStream.h"

#include <atomic>
#include <cstdint>

class KModule : public KEventReceiver {
public:
    // Throws "WinSock could not be initialized." (code 512) when the socket
    // library does not start.
    KModule();
    // Undoes the constructor's start-up; never throws.
    ~KModule() override;
    KModule(const KModule&) = delete;
    KModule& operator=(const KModule&) = delete;

    virtual void SetName(const KString& name);
    // Guarded: failures are swallowed (foreign ones reported).
    virtual void Initialize();
    // The window-system query of derived modules; 0 here.
    virtual std::int32_t Query() { return 0; }

    void AddRef() { refCount_.fetch_add(1, std::memory_order_acq_rel); }
    std::int32_t GetRefCount() const { return refCount_.load(std::memory_order_acquire); }

    const KString& GetName() const { return name_; }
    // The library's absolute path with '/' separators (after Initialize).
    const KString& GetFilePath() const { return filePath_; }
    // The folder name of the module's data files; Initialize fills an empty
    // one with the library's file name without extension.
    const KString& GetDataName() const { return dataName_; }
    void SetDataName(const KString& name) { dataName_ = name; }
    std::uint64_t GetCreatingThread() const { return creatingThread_; }
    KStringArray& Texts() { return texts_; }
    KConsoleStream& Console() { return console_; }
    const KString& GetLabel() const { return label_; }

private:
    friend void KModuleDecRef(KModule* module);
    std::atomic<std::int32_t> refCount_{0};
    KString name_;
    KString filePath_;
    KString dataName_;
    std::uint64_t creatingThread_ = 0;
    KStringArray texts_;
    KConsoleStream console_;
    KString label_;
};

// Calls GetOrCreateKModule; the result is not used.
void AcquireKModule(KString name);
// The registered module of that name, created (through CreateProductModule)
// and initialised when absent. Passes the constructor's exception on with the
// registry unchanged.
KModule* GetOrCreateKModule(const KString& name);
// The registered module of that name, or null; never creates one.
KModule* FindKModule(const KString& name);
// One reference less; at 0 or below the module is removed from the registry
// and deleted, and when the registry is empty the globals are stopped.
// Guarded: no exception leaves it.
void KModuleDecRef(KModule* module);
// The number of registered modules.
std::int32_t KModuleCount();

// The product's module factory: a new, constructed, not yet initialised
// module named name, owned by the caller. Until the product installs its own
// (SetProductModuleFactory), a plain KModule is made.
KModule* CreateProductModule(const KString& name);
using KModuleFactory = KModule* (*)(const KString& name);
// Returns the previous factory (nullptr for the plain one).
KModuleFactory SetProductModuleFactory(KModuleFactory factory);

// The font library's use counting as the module constructor and destructor
// call it (KGlobals::AcquireFontLibrary / ReleaseFontLibrary by default;
// tests install failing ones). nullptr restores the defaults.
struct KFontLibraryHooks {
    void (*acquire)() = nullptr;
    void (*release)() = nullptr;
};
KFontLibraryHooks SetFontLibraryHooks(KFontLibraryHooks hooks);
