#pragma once
// The flag bits of a store context and the short-name marker that opens every
// plug-in and section node: nodes written now carry "#" = 1 and name their
// parameters "#" + identifier; older nodes have no "#" and are read with the
// long names ("parameter" + identifier).
#include "io/xml/KXmlNode.h"

#include <cstdint>

inline constexpr std::uint32_t kStoreFlagWriting = 1;
inline constexpr std::uint32_t kStoreFlagShortNames = 2;

// Writing: sets "#" = 1 (8-bit). Reading: bit 1 of the context from "#" as a
// truth value, cleared when "#" is absent.
void StoreShortNamesFlag(KXmlNode& node, KStoreContext& context);

// True when the root of the node's tree carries the preset mark.
inline bool IsPresetTree(const KXmlNode& node) { return (node.GetRootFlags() & KXmlNode::kFlagPreset) != 0; }
