#pragma once
// The host state chunk: the opaque bytes a host keeps for a plug-in instance
// in its project. It is the tree the plug-in's whole-state store writes, under
// a root named after the plug-in, saved as one zlib stream (level 9) of the
// KBX form (text XML with the "DisableKBX" switch). A load accepts every form
// KXmlNode::Load reads, with its decompression cap (KCompressionStream::
// kInputLimit, 64 MiB inflated), and ignores the root's name.
#include "core/text/KString.h"

#include <cstdint>

class KAudioPlugin;
class KAudioPluginBase;
class KStream;

// The display name with every character but the ASCII letters and digits
// removed, then "settings": "Vexholt 2 (x64)" gives "Vexholt2x64settings".
KString GetSettingsRootName(const KAudioPluginBase& plugin);

// Writes the chunk into the stream. The whole chunk is encoded in memory
// first and written in one piece only when that succeeded: on failure the
// warning "Error saving plugin settings for ..." is shown, nothing is written
// and the answer is false.
bool SavePluginSettings(KAudioPlugin& plugin, KStream& stream);

// Restores the plug-in from the host's bytes (read in place; the caller keeps
// them). A block that does not read as a document leaves the whole state as
// it was; a document whose store aborts part-way still ends in a defined
// state (missing values at their defaults, Setup, undo cleared, after-load
// hooks run). Either failure shows "Error loading plugin settings for ..." and
// answers false.
bool LoadPluginSettings(KAudioPlugin& plugin, const void* data, std::int64_t size);
