#include "plugin/state/KHostChunk.h"

#include "core/errors/KException.h"
#include "core/errors/KWarningBox.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KStoreFlags.h"

namespace {

void Warn(const char* format, const KChunkStateOwner& plugin, const KString& reason) {
    KString text = KString::FromLatin1(format);
    text += plugin.ChunkDisplayName();
    text += KString(".\n\n");
    text += reason;
    ShowWarningBox(text);
}

}  // namespace

KString GetSettingsRootName(const KChunkStateOwner& plugin) {
    const KString& name = plugin.ChunkDisplayName();
    KString root;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const char16_t c = name[i];
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) root.AppendChar(c);
    }
    root += KString("settings");
    return root;
}

std::int64_t GetHostChunkInflateLimit(std::int64_t size) {
    if (size <= 0) return kHostChunkInflateFloor;
    const std::int64_t byRatio =
        size > kHostChunkInflateCap / kHostChunkInflateRatio ? kHostChunkInflateCap : size * kHostChunkInflateRatio;
    return byRatio < kHostChunkInflateFloor ? kHostChunkInflateFloor : byRatio;
}

bool SavePluginSettings(KChunkStateOwner& plugin, KStream& stream) {
    try {
        KXmlNode root(GetSettingsRootName(plugin));
        KStoreContext writing;
        writing.flags = kStoreFlagWriting | kStoreFlagShortNames;
        if (!plugin.StoreChunkState(root, writing))
            throw KException(KString("The state could not be stored."), KException::General);
        KMemoryStream encoded;
        root.SaveKBX(encoded, true);
        stream.Write(encoded.GetData(), encoded.GetSize());
        return true;
    } catch (const KException& e) {
        Warn("Error saving plugin settings for ", plugin, e.Message());
        return false;
    }
}

bool LoadPluginSettings(KChunkStateOwner& plugin, const void* data, std::int64_t size) {
    try {
        if (data == nullptr || size <= 0)
            throw KException(KString("The settings block is empty."), KException::InvalidData);
        KMemoryStream block;
        block.Attach(data, size);
        KXmlNode root;
        {
            // The store below may read presets or files of its own: only the
            // chunk's tree and its values are bound this tightly.
            KInflateLimitScope bound(GetHostChunkInflateLimit(size));
            root.Load(block);
        }
        root.SetFlags(0);
        KStoreContext reading;
        if (!plugin.StoreChunkState(root, reading)) {
            throw KException(KString("The state was only partly loaded."), KException::InvalidData);
        }
        return true;
    } catch (const KException& e) {
        Warn("Error loading plugin settings for ", plugin, e.Message());
        return false;
    }
}
