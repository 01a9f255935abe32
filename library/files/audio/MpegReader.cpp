#include "files/audio/MpegReader.h"

#include <mad.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "files/audio/AudioFileErrors.h"
#include "io/audio/KAudioSample.h"
#include "io/codecs/BinaryText.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KMemoryStream.h"

namespace {

struct MpegDecodeState {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    bool handedOver = false;
    int32_t channels = 0;     // of the last decoded frame
    int32_t maxChannels = 0;  // of every frame so far
    int32_t sampleRate = 0;
    std::vector<float> channelData[2];
    bool outOfRoom = false;
};

mad_flow Input(void* client, mad_stream* stream) {
    auto* state = static_cast<MpegDecodeState*>(client);
    if (state->handedOver) return MAD_FLOW_STOP;
    state->handedOver = true;
    mad_stream_buffer(stream, state->data, static_cast<unsigned long>(state->size));
    return MAD_FLOW_CONTINUE;
}

mad_flow Error(void*, mad_stream*, mad_frame*) { return MAD_FLOW_CONTINUE; }

mad_flow Output(void* client, const mad_header* header, mad_pcm* pcm) {
    auto* state = static_cast<MpegDecodeState*>(client);
    const int32_t channels = std::min<int32_t>(pcm->channels, 2);
    state->channels = channels;
    state->sampleRate = static_cast<int32_t>(header->samplerate);
    if (channels == 0) return MAD_FLOW_CONTINUE;
    const size_t have = state->channelData[0].size();
    const size_t n = pcm->length;
    if (static_cast<int64_t>(have + n) * 2 > KAudioSample::kMaxReadValues) {
        state->outOfRoom = true;
        return MAD_FLOW_STOP;
    }
    try {
        if (channels > state->maxChannels) {
            // The right channel so far was silent: it catches up with the left.
            state->maxChannels = channels;
            state->channelData[1].resize(have, 0.0f);
        }
        for (int32_t c = 0; c < state->maxChannels; ++c) {
            std::vector<float>& out = state->channelData[c];
            out.resize(have + n, 0.0f);
            if (c >= channels) continue;
            const mad_fixed_t* in = pcm->samples[c];
            for (size_t i = 0; i < n; ++i) {
                const double v = static_cast<double>(in[i]) * (1.0 / static_cast<double>(1L << MAD_F_FRACBITS));
                out[have + i] = std::clamp(static_cast<float>(v), -1.0f, 1.0f);
            }
        }
    } catch (...) {
        state->outOfRoom = true;
        return MAD_FLOW_STOP;
    }
    return MAD_FLOW_CONTINUE;
}

}  // namespace

void ReadMpeg(KAudioSample& sample, KStream& stream) {
    sample.Clear();
    KMemoryStream memory;
    CopyStream(stream, memory, INT64_MAX);
    // libmad decodes a frame only when MAD_BUFFER_GUARD bytes follow it:
    // without them the last frame of the file would be lost.
    memory.WriteZeros(MAD_BUFFER_GUARD);
    MpegDecodeState state;
    state.data = memory.GetData();
    state.size = memory.GetSize();
    mad_decoder decoder;
    mad_decoder_init(&decoder, &state, Input, nullptr, nullptr, Output, Error, nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
    if (state.outOfRoom) ThrowInvalidFileContents("Could not load MPEG samples.");
    const int32_t channels = state.maxChannels;
    const auto length = static_cast<int32_t>(state.channelData[0].size());
    if (channels != sample.GetChannelCount() || length != sample.GetLength() ||
        !(std::fabs(state.sampleRate - sample.GetSampleRate()) < 1e-10) || sample.GetChannelArrayCount() != channels) {
        sample.Clear();
        sample.SetSampleRate(state.sampleRate);
        sample.SetChannelCount(channels);
        sample.Allocate(channels, length);
    }
    for (int32_t c = 0; c < channels; ++c) std::copy_n(state.channelData[c].data(), length, sample.GetChannel(c));
}

void LoadMpegFile(KAudioSample& sample, const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    ReadMpeg(sample, file);
}
