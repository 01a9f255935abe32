#pragma once
// The product's factory behind the host adapters' CreatePluginInstance: it
// reads both embedded definitions and builds the instance from them.
//
// The instance needs the product container (the modular container with
// the multiparameter section and the ordered module list it hosts); until
// that container is part of the build the factory stops after checking the
// definitions and throws a KException saying what is missing, so a host
// gets no instance and the user sees why.
#include <memory>

class KAudioPlugin;

// Throws KException when the instance cannot be built.
std::unique_ptr<KAudioPlugin> CreateVexholt();

// The reason CreateVexholt gives while the product container is missing.
inline constexpr const char* kProductContainerMissing =
    "This build of Vexholt has no product container yet: its module chain cannot be built.";
