// MPEG audio is outside input: libmad skips damaged frames; any bytes must
// give a sample whose channels all have its length, with values in -1..1.
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "files/audio/MpegReader.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KMemoryStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    KAudioSample sample;
    try {
        ReadMpeg(sample, stream);
    } catch (const KException&) { return 0; }
    if (sample.GetChannelArrayCount() > 2) __builtin_trap();
    for (int32_t c = 0; c < sample.GetChannelArrayCount(); ++c) {
        const float* x = sample.GetChannel(c);
        for (int32_t i = 0; i < sample.GetLength(); ++i) {
            if (!(x[i] >= -1.0f && x[i] <= 1.0f)) __builtin_trap();
        }
    }
    return 0;
}
