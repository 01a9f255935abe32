#include "hosts/vst3/entry/KVst3BundleEntry.h"

#include "hosts/vst3/factory/KVst3PluginFactory.h"

#define VEXHOLT_VST3_EXPORT extern "C" __attribute__((visibility("default")))

// The factory, with one reference for the caller.
VEXHOLT_VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() { return GetVst3PluginFactory(KVst3BundleDescription()); }

// The framework starts with the first instance and stops with the last, so
// the module entries have nothing to do.
VEXHOLT_VST3_EXPORT bool InitDll() { return true; }
VEXHOLT_VST3_EXPORT bool ExitDll() { return true; }
VEXHOLT_VST3_EXPORT bool ModuleEntry(void*) { return true; }
VEXHOLT_VST3_EXPORT bool ModuleExit() { return true; }

// A new instance under the given product name and category (8-bit texts);
// the context is not used.
VEXHOLT_VST3_EXPORT vst3::FUnknown* KVST3DispatchCreateInstance(void*, const char* name, const char* category) {
    return CreateVst3Instance(name, category);
}
