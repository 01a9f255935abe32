#pragma once
// The host state chunk: the opaque bytes a host keeps for a plug-in instance
// in its project. It is the tree the plug-in's whole-state store writes, under
// a root named after the plug-in, saved as one zlib stream (level 9) of the
// KBX form (text XML with the "DisableKBX" switch). A load accepts every form
// KXmlNode::Load reads and ignores the root's name. The host waits while a
// chunk loads, so its inflation is bounded far below the 64 MiB of presets
// and files: by what a full state can reach and by the inflation ratio
// (GetHostChunkInflateLimit).
#include "core/text/strings/KString.h"

#include <cstdint>

class KStream;
class KXmlNode;
struct KStoreContext;

// What a chunk needs of its plug-in (KAudioPlugin gives it): the name the
// root and the warnings carry, and the whole state saved or loaded with the
// plug-in's locks, undo history and after-load hooks kept consistent around
// it (false when the store aborted; throws when the locks cannot be had).
class KChunkStateOwner {
public:
    virtual const KString& ChunkDisplayName() const = 0;
    virtual bool StoreChunkState(KXmlNode& node, const KStoreContext& context) = 0;

protected:
    ~KChunkStateOwner() = default;
};

// The display name with every character but the ASCII letters and digits
// removed, then "settings": "Vexholt 2 (x64)" gives "Vexholt2x64settings".
KString GetSettingsRootName(const KChunkStateOwner& plugin);

// The most a host chunk inflates to. The product's state inflates to under
// 1 KiB with every value away from its default; a state of this framework
// with every module, envelope point list and custom sample (a FLAC period of
// 32 KiB at most each) stays well below 256 KiB.
inline constexpr std::int64_t kHostChunkInflateCap = std::int64_t{1} << 20;
// The most a chunk inflates per compressed byte beyond the floor: stored
// states deflate by 2 to 30 times, a bomb by about 1000 (the most deflate
// can give).
inline constexpr std::int64_t kHostChunkInflateRatio = 256;
// Below this every chunk may inflate, whatever its ratio.
inline constexpr std::int64_t kHostChunkInflateFloor = std::int64_t{64} << 10;
// The inflation bound of a chunk of size bytes: size times the ratio, at
// least the floor, at most the cap.
std::int64_t GetHostChunkInflateLimit(std::int64_t size);

// Writes the chunk into the stream. The whole chunk is encoded in memory
// first and written in one piece only when that succeeded: on failure the
// warning "Error saving plugin settings for ..." is shown, nothing is written
// and the answer is false.
bool SavePluginSettings(KChunkStateOwner& plugin, KStream& stream);

// Restores the plug-in from the host's bytes (read in place; the caller keeps
// them), its inflation bounded by GetHostChunkInflateLimit. A block that
// does not read as a document leaves the whole state as
// it was; a document whose store aborts part-way still ends in a defined
// state (missing values at their defaults, Setup, undo cleared, after-load
// hooks run). Either failure shows "Error loading plugin settings for ..." and
// answers false.
bool LoadPluginSettings(KChunkStateOwner& plugin, const void* data, std::int64_t size);
