#pragma once
// The stand-in AAX library's exported entry points, as a plug-in library
// shows them to its host: registration (which asks the plug-in to describe
// its effects), start-up and shut-down, the unload check and the library
// version. They have C linkage and are exported by every AAX plug-in library.
#include "platform/aax/AaxDescriptors.h"

#include <cstdint>

// The version the stand-in reports.
inline constexpr uint64_t kAaxStandInVersion = 0x0002000000000000ULL;

extern "C" {
// Calls GetEffectDescriptions; an exception from it fails the registration
// with AAX_ERROR_NULL_OBJECT.
__attribute__((visibility("default"))) AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
// Components are all registered with the plug-in: nothing further.
__attribute__((visibility("default"))) AAX_Result ACFRegisterComponent(uint32_t componentId);
// No class factory beyond the creation procedures of the description.
__attribute__((visibility("default"))) AAX_Result ACFGetClassFactory(uint32_t classId, void** factory);
// AAX_SUCCESS: the library holds nothing that keeps it loaded.
__attribute__((visibility("default"))) AAX_Result ACFCanUnloadNow();
__attribute__((visibility("default"))) AAX_Result ACFStartup();
__attribute__((visibility("default"))) AAX_Result ACFShutdown();
__attribute__((visibility("default"))) AAX_Result ACFGetSDKVersion(uint64_t* version);
}
