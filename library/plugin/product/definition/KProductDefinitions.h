#pragma once
// The product's two embedded definitions, zlib-packed KBX generated from
// data/product/ at build time: the plug-in definition (root "plugin": name,
// vendor, counts, options, colours, editor controls) and the settings
// definition (root "KXXXsettings": the module chain with the four models'
// settings and the 23 multiparameters with their links).
#include <cstdint>

class KXmlNode;

struct KEmbeddedBlob {
    const std::uint8_t* data;
    std::int32_t size;
};

extern const KEmbeddedBlob kProductPluginDefinition;
extern const KEmbeddedBlob kProductSettingsDefinition;

// Reads a blob in place (no copy) into node; throws KException when it does
// not load, leaving node empty.
void LoadEmbeddedDefinition(const KEmbeddedBlob& blob, KXmlNode& node);
