// WAV files are outside input: any bytes must read into a sample or give a
// KException, with the sample's shape matching its channels, and the custom
// chunk pass must keep every chunk within what the file held.
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "files/audio/WaveReader.h"
#include "io/audio/KAudioChunkList.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KMemoryStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    KAudioSample sample;
    try {
        ReadWave(sample, stream);
        if (sample.GetLength() > 0) {
            volatile float sum = 0.0f;
            for (int32_t c = 0; c < sample.GetChannelArrayCount(); ++c) {
                sum = sum + sample.GetChannel(c)[0] + sample.GetChannel(c)[sample.GetLength() - 1];
            }
        }
    } catch (const KException&) {}
    KAudioChunkList list;
    try {
        stream.Seek(0, 0);
        LoadCustomChunks(list, stream);
    } catch (const KException&) {}
    for (const auto& chunk : list.chunks) {
        if (chunk.size() < 8 || chunk.size() > size + 1) __builtin_trap();
    }
    return 0;
}
