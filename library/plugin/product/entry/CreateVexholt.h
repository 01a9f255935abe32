#pragma once
// The product's factory behind the host adapters' CreatePluginInstance: a
// new CustomPlugin, which reads both embedded definitions.
#include <memory>

class KAudioPlugin;

#include "core/text/strings/KString.h"

// Throws KException when the instance cannot be built (a definition that
// does not load); nothing of a half-built instance remains. name is the one
// the host entry creates the plug-in under (its creation context).
std::unique_ptr<KAudioPlugin> CreateVexholt(const KString& name);
std::unique_ptr<KAudioPlugin> CreateVexholt();
