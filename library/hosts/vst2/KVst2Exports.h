#pragma once
// The exported VST 2 entry of a plug-in library: VSTPluginMain and its older
// names main and MAIN, all with C linkage. A product's library expands the macro once,
// in the source that also defines CreateProductPlugin:
//   VEXHOLT_VST2_EXPORTS("Vexholt", "Dynamics", vst2::FourCharCode('V', 'x', 'h', 't'))
// The library's link keeps only these and KVST2DispatchCreateInstance visible.
#include "hosts/vst2/KVst2Entry.h"

// "main" cannot be declared as a C++ function of this type, so the second
// name is given to the symbol through its assembler name; "MAIN", which some
// older hosts look for, likewise.
#define VEXHOLT_VST2_EXPORTS(name, category, uniqueId)                                                               \
    extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback host) { \
        return KVst2PluginMain(host, name, category, uniqueId);                                                      \
    }                                                                                                                \
    extern "C" __attribute__((visibility("default")))                                                                \
    vst2::AEffect* KVst2LegacyMain(vst2::audioMasterCallback) __asm__("main");                                       \
    extern "C" vst2::AEffect* KVst2LegacyMain(vst2::audioMasterCallback host) {                                      \
        return KVst2PluginMain(host, name, category, uniqueId);                                                      \
    }                                                                                                                \
    extern "C" __attribute__((visibility("default")))                                                                \
    vst2::AEffect* KVst2UpperMain(vst2::audioMasterCallback) __asm__("MAIN");                                        \
    extern "C" vst2::AEffect* KVst2UpperMain(vst2::audioMasterCallback host) {                                       \
        return KVst2PluginMain(host, name, category, uniqueId);                                                      \
    }
