// AIFF and AIFC files are outside input: any bytes must read into a sample or
// give a KException, never allocating beyond what the file can hold.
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
        ReadAiff(sample, stream);
        if (static_cast<uint64_t>(sample.GetLength()) * static_cast<uint64_t>(sample.GetChannelArrayCount()) > size) {
            __builtin_trap();
        }
        for (int32_t c = 0; c < sample.GetChannelArrayCount() && sample.GetLength() > 0; ++c) {
            volatile float last = sample.GetChannel(c)[sample.GetLength() - 1];
            (void)last;
        }
    } catch (const KException&) {}
    return 0;
}
