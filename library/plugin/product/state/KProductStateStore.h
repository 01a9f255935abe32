#pragma once
// The product's state in the host state: bypass, the oversampling choice,
// the editor size, the A/B comparison slots with each slot's preset folder
// and name, and the modules the definition names. The modules' own settings
// are not here: they come from the embedded settings definition at every
// start.
//
// A host chunk is outside input: a slot value that is not a finite number
// within its multiparameter's range takes the multiparameter's default, and
// a preset folder or name is kept only as a location inside the preset
// folder (see IsRelativePresetFolder and IsPresetName); anything else reads
// as the empty text.
//
// Runs inside the plug-in's locked store (StoreLock) and takes no lock.
#include "io/xml/KXmlNode.h"
#include "plugin/product/definition/KPluginDefinition.h"
#include "plugin/product/presets/KPresetNames.h"
#include "plugin/product/state/KProductStateHost.h"

// The bidirectional store. A KException ends it at the point reached;
// other exceptions are reported as "SYSTEM EXCEPTION! CustomPlugin::Store".
void StoreProductState(KPluginDefinition& definition, KProductStateHost& host, KXmlNode& node,
                       const KStoreContext& context);

// The current values of the public multiparameters into the active slot;
// the other slot receives them too until it was filled once.
void SaveActiveSlot(KPluginDefinition& definition, const KProductStateHost& host);
// Every storable public multiparameter takes the active slot's value.
void ApplyActiveSlot(const KPluginDefinition& definition, KProductStateHost& host);
// The current values go into the active slot, then the chosen slot becomes
// active and its values are applied (nothing when it already is active).
void SelectSlot(KPluginDefinition& definition, KProductStateHost& host, KPluginDefinition::Slot slot);
// The editor's A and B buttons alike: a click on either switches to the
// slot that is not active, so clicking the lit one still compares.
void ToggleSlot(KPluginDefinition& definition, KProductStateHost& host);
// The editor's copy button: the current values, and every group's current
// preset folder and name, into the other slot; nothing audible changes.
void CopyActiveSlot(KPluginDefinition& definition, const KProductStateHost& host);

// The stored modules' own state under children named by their ids; in a
// tree that carries the preset mark, those whose presets flag is off are
// left out.
void StoreStoredModules(KPluginDefinition& definition, KXmlNode& node, const KStoreContext& context);

// The slot as a byte block of little-endian doubles under the child element
// name (created when missing, also when reading). Reading takes at most the
// slot's length; missing and invalid entries take their defaults.
void StoreSlotValues(KPluginDefinition& definition, const KProductStateHost& host, KXmlNode& node,
                     const KStoreContext& context, const char* name, KPluginDefinition::Slot slot);
