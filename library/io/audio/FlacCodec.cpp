#include "io/audio/FlacCodec.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KStream.h"

namespace {

constexpr int32_t kMaxChannels = 8;
constexpr int32_t kBits = 24;
constexpr double kFullScale = 8388607.0;
constexpr int32_t kChunkFrames = 4096;

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* e) const noexcept { FLAC__stream_encoder_delete(e); }
};
struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* d) const noexcept { FLAC__stream_decoder_delete(d); }
};

FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t,
                                          uint32_t, void* client) {
    try {
        static_cast<KStream*>(client)->Write(buffer, static_cast<int64_t>(bytes));
    } catch (...) { return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR; }
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

struct DecodeState {
    KStream* stream = nullptr;
    int64_t maxFrames = 0;
    std::vector<std::vector<float>> channels;
    uint32_t sampleRate = 0;
    bool failed = false;
};

FLAC__StreamDecoderReadStatus ReadBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client) {
    auto* state = static_cast<DecodeState*>(client);
    int64_t got = 0;
    try {
        got = state->stream->Read(buffer, static_cast<int64_t>(*bytes));
    } catch (...) {
        state->failed = true;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    if (got <= 0) {
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    *bytes = static_cast<size_t>(got);
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus WriteFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* client) {
    auto* state = static_cast<DecodeState*>(client);
    const uint32_t channels = frame->header.channels;
    const uint32_t bits = frame->header.bits_per_sample;
    const uint32_t blocksize = frame->header.blocksize;
    if (channels == 0 || channels > kMaxChannels || bits == 0 || bits > 32 ||
        (!state->channels.empty() && state->channels.size() != channels)) {
        state->failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    if (state->channels.empty()) state->channels.resize(channels);
    const int64_t have = static_cast<int64_t>(state->channels[0].size());
    if (have + static_cast<int64_t>(blocksize) > state->maxFrames) {
        state->failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    state->sampleRate = frame->header.sample_rate;
    const double scale = 1.0 / std::ldexp(1.0, static_cast<int>(bits) - 1);
    for (uint32_t c = 0; c < channels; ++c) {
        std::vector<float>& out = state->channels[c];
        for (uint32_t i = 0; i < blocksize; ++i) out.push_back(static_cast<float>(buffer[c][i] * scale));
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void DecodeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) {
    static_cast<DecodeState*>(client)->failed = true;
}

[[noreturn]] void Fail(const char* message) { throw KException(KString::FromLatin1(message), KException::InvalidData); }

}  // namespace

void EncodeFLAC(const KAudioSample& sample, KStream& stream) {
    const int32_t channels = sample.GetChannelCount();
    const int64_t frames = sample.GetFrameCount();
    if (channels <= 0 || channels > kMaxChannels || frames <= 0) Fail("The sample cannot be written as FLAC.");
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    if (!encoder) Fail("The FLAC encoder could not be created.");
    double rate = std::nearbyint(sample.GetSampleRate());
    if (!(rate >= 1.0 && rate <= 655350.0)) rate = KAudioSample::kDefaultSampleRate;
    FLAC__StreamEncoder* e = encoder.get();
    FLAC__stream_encoder_set_channels(e, static_cast<uint32_t>(channels));
    FLAC__stream_encoder_set_bits_per_sample(e, kBits);
    FLAC__stream_encoder_set_sample_rate(e, static_cast<uint32_t>(rate));
    FLAC__stream_encoder_set_compression_level(e, 5);
    FLAC__stream_encoder_set_total_samples_estimate(e, static_cast<FLAC__uint64>(frames));
    if (FLAC__stream_encoder_init_stream(e, WriteBytes, nullptr, nullptr, nullptr, &stream) !=
        FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        Fail("The FLAC encoder could not be started.");
    }
    std::vector<FLAC__int32> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(channels));
    for (int64_t start = 0; start < frames; start += kChunkFrames) {
        const int64_t count = std::min<int64_t>(kChunkFrames, frames - start);
        for (int64_t i = 0; i < count; ++i) {
            for (int32_t c = 0; c < channels; ++c) {
                const double x = std::clamp(static_cast<double>(sample.GetChannel(c)[start + i]), -1.0, 1.0);
                chunk[static_cast<size_t>(i * channels + c)] = static_cast<FLAC__int32>(std::nearbyint(x * kFullScale));
            }
        }
        if (!FLAC__stream_encoder_process_interleaved(e, chunk.data(), static_cast<uint32_t>(count))) {
            FLAC__stream_encoder_finish(e);
            Fail("The FLAC stream could not be written.");
        }
    }
    if (!FLAC__stream_encoder_finish(e)) Fail("The FLAC stream could not be written.");
}

void DecodeFLAC(KAudioSample& sample, KStream& stream, int64_t maxFrames) {
    sample.Clear();
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) Fail("The FLAC decoder could not be created.");
    DecodeState state;
    state.stream = &stream;
    state.maxFrames = maxFrames < 0 ? 0 : maxFrames;
    FLAC__StreamDecoder* d = decoder.get();
    if (FLAC__stream_decoder_init_stream(d, ReadBytes, nullptr, nullptr, nullptr, nullptr, WriteFrame, nullptr,
                                         DecodeError, &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        Fail("The FLAC decoder could not be started.");
    }
    const bool ok = FLAC__stream_decoder_process_until_end_of_stream(d) != 0;
    FLAC__stream_decoder_finish(d);
    if (!ok || state.failed || state.channels.empty() || state.channels[0].empty()) Fail("Invalid FLAC data.");
    const int32_t channels = static_cast<int32_t>(state.channels.size());
    const int64_t frames = static_cast<int64_t>(state.channels[0].size());
    sample.Allocate(channels, state.sampleRate > 0 ? state.sampleRate : KAudioSample::kDefaultSampleRate, frames);
    for (int32_t c = 0; c < channels; ++c)
        std::copy_n(state.channels[static_cast<size_t>(c)].data(), frames, sample.GetChannel(c));
    sample.SetBitsPerSample(kBits);
}
