// KAF files are outside input: a header may claim any shape, but the reader
// must never allocate more than the file holds, and fail cleanly.
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "files/audio/AiffReader.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KMemoryStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    KAudioSample sample;
    try {
        ReadKaf(sample, stream);
    } catch (const KException&) {}
    if (static_cast<uint64_t>(sample.GetLength()) * static_cast<uint64_t>(sample.GetChannelArrayCount()) * 4 > size) {
        __builtin_trap();
    }
    return 0;
}
