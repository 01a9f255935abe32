#pragma once
// The product's VST 3 class as its bundle registers it: the identifier from
// the maker's and the product's four characters, the names and categories.
// The factory takes these through a class-description record, so the VST 3
// framework itself knows nothing of the product.
#include "hosts/vst3/factory/KVst3ClassDescription.h"
#include "plugin/product/definition/KProductIdentity.h"

inline constexpr vst3::Uid kVexholtClassId = MakeVst3ClassId("Trwk", "Vxht");
inline constexpr const char* kVexholtName = "Vexholt";
inline constexpr const char* kVexholtSubCategories = "Fx|Dynamics";
inline constexpr const char* kVexholtCategory = "Dynamics";
inline constexpr const char* kTarnwickVendor = "Tarnwick";
