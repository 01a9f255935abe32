#pragma once
// The exported entries of a VST 3 bundle: GetPluginFactory, InitDll/ExitDll,
// ModuleEntry/ModuleExit and KVST3DispatchCreateInstance. Their object is
// linked into each bundle (see vexholt_vst3_bundle), which defines the one
// function below; everything else of the bundle is the framework's.
#include "hosts/vst3/factory/KVst3ClassDescription.h"

// The bundle's class; defined once by each bundle.
const KVst3ClassDescription& KVst3BundleDescription();
