#include "plugin/product/definition/KProductDefinitions.h"

#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

void LoadEmbeddedDefinition(const KEmbeddedBlob& blob, KXmlNode& node) {
    KMemoryStream stream;
    stream.Attach(blob.data, blob.size);
    node.Load(stream);
}
