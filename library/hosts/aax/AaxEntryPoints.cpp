// The stand-in library's exported entries. They live with the adapter, the
// one code that defines GetEffectDescriptions, so that a plug-in library
// links them in one piece with the description they call.
#include "platform/aax/AaxEntryPoints.h"

AAX_Result ACFRegisterPlugin(AAX_ICollection* collection) {
    if (collection == nullptr) return AAX_ERROR_NULL_OBJECT;
    try {
        return GetEffectDescriptions(collection);
    } catch (...) { return AAX_ERROR_NULL_OBJECT; }
}

AAX_Result ACFRegisterComponent(uint32_t) { return AAX_SUCCESS; }

AAX_Result ACFGetClassFactory(uint32_t, void** factory) {
    if (factory != nullptr) *factory = nullptr;
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result ACFCanUnloadNow() { return AAX_SUCCESS; }

AAX_Result ACFStartup() { return AAX_SUCCESS; }

AAX_Result ACFShutdown() { return AAX_SUCCESS; }

AAX_Result ACFGetSDKVersion(uint64_t* version) {
    if (version == nullptr) return AAX_ERROR_NULL_OBJECT;
    *version = kAaxStandInVersion;
    return AAX_SUCCESS;
}
