#pragma once
// The product's factory behind the host adapters' CreatePluginInstance: a
// new CustomPlugin, which reads both embedded definitions.
#include <memory>

class KAudioPlugin;

// Throws KException when the instance cannot be built (a definition that
// does not load); nothing of a half-built instance remains.
std::unique_ptr<KAudioPlugin> CreateVexholt();
