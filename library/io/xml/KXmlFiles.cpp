// The file forms of the tree savers and the loader.
#include "io/files/streams/KFileSave.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlSettings.h"

void KXmlNode::SaveKBXFile(const KString& path, bool compressed) const {
    if (GetDisableKBX() != 0) {
        SaveXMLFile(path, compressed);
        return;
    }
    KMemoryStream encoded;
    SaveKBX(encoded, compressed);
    SaveFileSafely(path, encoded);
}

void KXmlNode::SaveXMLFile(const KString& path, bool compressed) const {
    KMemoryStream encoded;
    WriteXML(encoded, compressed, false);
    SaveFileSafely(path, encoded);
}

void KXmlNode::LoadFile(const KString& path, std::int64_t maxBytes) {
    KFileStream file;
    file.OpenRegular(path, maxBytes);
    KInflateLimitScope bound(maxBytes);
    Load(file);
}
