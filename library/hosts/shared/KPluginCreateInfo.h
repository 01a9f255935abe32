#pragma once
// What a host entry hands the product factory: the framework module
// registered under the plug-in's name, the name and the category. Every host
// entry (VST 2, VST 3, AAX) builds one and calls CreatePluginInstance.
//
// The product is linked in, not named here: the shared library of a product
// (or of a test plug-in) defines CreateProductPlugin, and the adapters reach
// it only through CreatePluginInstance.
#include "core/text/strings/KString.h"

#include <memory>

class KAudioPlugin;
class KModule;

struct KPluginCreateInfo {
    // Looks the module up by the name (null when none is registered) and
    // copies both texts.
    KPluginCreateInfo(const KString& pluginName, const KString& pluginCategory);

    KModule* module = nullptr;
    KString name;
    KString category;
};

// Defined by the library that carries the product: builds its plug-in.
// Throws KException when it cannot.
std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo& info);

// Builds the product's plug-in. On a KException the user is shown
// "Could not create plugin {0}.\n\nError: {1}" (the name, the exception's
// message) and the exception goes on to the caller; no half-built plug-in is
// ever returned. A factory that returns nothing counts as a failure.
std::unique_ptr<KAudioPlugin> CreatePluginInstance(const KPluginCreateInfo& info);
