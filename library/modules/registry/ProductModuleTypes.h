#pragma once
// The building blocks a container of the product can build by name: one
// row per type (key, names, category, factory, input and output counts,
// MIDI input), registered in the row order into a container's registry.
// Containers of the product fill their registries once, right after
// construction.
#include "plugin/modular/KModuleTypeRegistry.h"

#include <memory>

// Registers every row of the product's building blocks, in order.
void RegisterProductModuleTypes(KModuleTypeRegistry& registry);

// The "Order" building block with its own registry filled, so that a list
// inside a container can build the same types again.
std::unique_ptr<KAudioPlugin> CreateOrder();
