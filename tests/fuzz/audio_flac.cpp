// FLAC streams are outside input: libFLAC decodes them behind our stream
// callbacks; any bytes must decode into a sample or give a KException, and a
// stream must never grow beyond the frame limit.
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"

namespace {

constexpr int32_t kFrameLimit = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KMemoryStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    KAudioSample sample;
    try {
        ReadFlac(sample, stream, kFrameLimit);
        if (sample.GetLength() >= kFrameLimit || sample.GetChannelArrayCount() < 1 ||
            sample.GetChannelArrayCount() > 8) {
            __builtin_trap();
        }
        // What was read writes back.
        KMemoryStream out;
        EncodeFLAC(sample, out);
    } catch (const KException&) {}
    return 0;
}
