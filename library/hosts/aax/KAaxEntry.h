#pragma once
// The framework's own AAX exports: instance creation, editor-view creation,
// the plug-in information a description is built from, and the process
// callback every component names. C linkage; a plug-in library built with
// vexholt_aax_plugin shows them beside the library's ACF entries.
#include "hosts/aax/KAaxDescription.h"

extern "C" {
// A new adapter around the product's plug-in as the host's effect-parameters
// object, or null when the module, the plug-in or the adapter cannot be made
// (the user has then been told why). Never a half-built instance.
__attribute__((visibility("default"))) void* KAAXDispatchCreateInstance(const char* name, const char* category);
// The editor view; null while the framework has no editor view for AAX.
__attribute__((visibility("default"))) void* KAAXDispatchCreateGUI(const char* name);
// Builds a temporary plug-in and copies its bus counts, channel range and
// MIDI capabilities. Throws when the plug-in cannot be made (registration
// then fails).
__attribute__((visibility("default"))) void KAAXDispatchGetPluginInformation(const char* name, const char* category,
                                                                             KAAXPluginInfo* info);
__attribute__((visibility("default"))) void KAAXProcessCallback(void* const* first, void* const* last);
}
