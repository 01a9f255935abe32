#pragma once
// Saving a file so that a failure never costs the old one: the whole content
// is encoded into memory first, then written to a new file beside the target
// (with the target's permissions), synced, and only then renamed over the
// target. Any failure throws KException and leaves the old file (or no file)
// in place. A symbolic link at the target is replaced by the new file and
// never written through: a save never changes a file outside its folder.
//
// A save that died half-way (its process killed) leaves its temporary file
// "." + name + ".<process>.<count>.<stamp>.tmp"; the next save of the same
// target removes those of processes that no longer run, and nothing else.
//
//   KMemoryStream encoded;  tree.Save(encoded);
//   SaveFileSafely(path, encoded);
// or
//   SaveFileSafely(path, [&](KStream& out) { tree.Save(out); });
#include "core/text/strings/KString.h"

#include <cstdint>
#include <functional>

class KMemoryStream;
class KStream;

void SaveFileSafely(const KString& path, const void* bytes, std::int64_t count);
// The stream's bytes from 0 to its size (its position does not matter).
void SaveFileSafely(const KString& path, KMemoryStream& encoded);
// Runs encode on a memory stream; when it returns, saves what it wrote. When
// it throws, nothing is written and the exception passes on.
void SaveFileSafely(const KString& path, const std::function<void(KStream&)>& encode);
