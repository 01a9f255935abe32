#pragma once
// The VST 2 entry of a plug-in library: the host's call of the exported
// entry becomes one adapter around the product's plug-in, or null. The
// exported symbols themselves come from KVst2Exports.h, which the library's
// product code includes once.
#include "platform/vst2/Vst2Effect.h"

#include <cstdint>

extern "C" {
// Builds the framework module for the name (when absent), the plug-in through
// CreatePluginInstance and the adapter around it. Null when any of them
// fails; the user has then been told why.
__attribute__((visibility("default"))) void* KVST2DispatchCreateInstance(const char* name, const char* category,
                                                                         int32_t uniqueId,
                                                                         vst2::audioMasterCallback host);
}

// The body of the exported entry: null for a host without a callback or that
// answers version 0, else the new effect's record.
vst2::AEffect* KVst2PluginMain(vst2::audioMasterCallback host, const char* name, const char* category,
                               int32_t uniqueId);
