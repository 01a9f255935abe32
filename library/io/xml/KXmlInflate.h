#pragma once
// How the tree loaders take in their input: the rest of a stream into
// memory, and the one attempt to inflate a stream that may hold a zlib form,
// bounded by the input limit (KCompressionStream::OutsideInputLimit: 64 MiB,
// or less inside a KInflateLimitScope).
#include "io/streams/KMemoryStream.h"

namespace kxml {

// Appends everything the stream still delivers to out, in 64 KiB pieces.
void ReadRest(KStream& stream, KMemoryStream& out);

// Inflates the stream from its position into out and rewinds out: true when
// the stream held a whole zlib stream, false (out emptied, the stream's
// position wherever the attempt left it) when it holds something else.
// Passing the input limit is not "something else": it throws
// "Decompressed data exceeds the limit of {0} bytes." (code 256) at once.
bool InflateOnce(KStream& stream, KMemoryStream& out);

}  // namespace kxml
