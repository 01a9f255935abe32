#pragma once
// The meter displays of the product's models in its state. The product's
// state holds no module's own node (the modules' settings come from the
// embedded definition at every start), so each model's display settings,
// the "KDynamicsMeters2" element its own node would hold, go into a child
// named by the model under "Models". Only what holds something is written:
// a state whose displays were never changed is the same as without them.
// A state without "Models" (older ones) leaves every display at its
// defaults; readers that know nothing of it pass over the child.
//
// Runs inside the plug-in's locked store (StoreLock) and takes no lock.
#include "io/xml/KXmlNode.h"

class KAudioPluginWithFX;

// Every module with a meter display in container's slots and, depth first,
// in the slots of the containers among them, under its slot's name.
void StoreModelMeters(KAudioPluginWithFX& container, KXmlNode& node, const KStoreContext& context);
