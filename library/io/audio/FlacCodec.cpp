#include "io/audio/FlacCodec.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KStream.h"

namespace {

constexpr int32_t kInterleavedValues = 4096;
constexpr FLAC__uint64 kMostReservedFrames = FLAC__uint64{1} << 23;
constexpr float k16BitFactor = 32765.0f;
constexpr double k24BitFactor = 8388605.0;

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* e) const noexcept { FLAC__stream_encoder_delete(e); }
};
struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* d) const noexcept { FLAC__stream_decoder_delete(d); }
};

[[noreturn]] void Fail(const std::string& text) { throw KException(KString::FromLatin1(text), KException::General); }

struct DecodeState {
    KStream* stream = nullptr;
    std::vector<std::vector<int32_t>> channelData;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t shift = 0;  // decoded values times 2^shift reach the 32-bit range
    int32_t limit = 0;
};

FLAC__StreamDecoderReadStatus DecodeRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client) {
    auto* state = static_cast<DecodeState*>(client);
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    try {
        const int64_t got = state->stream->Read(buffer, static_cast<int64_t>(*bytes));
        *bytes = got > 0 ? static_cast<size_t>(got) : 0;
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    } catch (const KException&) {
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
}

FLAC__StreamDecoderSeekStatus DecodeSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
    try {
        static_cast<DecodeState*>(client)->stream->Seek(static_cast<int64_t>(offset), 0);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    } catch (const KException&) { return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR; }
}

FLAC__StreamDecoderTellStatus DecodeTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
    try {
        *offset = static_cast<FLAC__uint64>(static_cast<DecodeState*>(client)->stream->GetPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    } catch (const KException&) { return FLAC__STREAM_DECODER_TELL_STATUS_ERROR; }
}

FLAC__StreamDecoderLengthStatus DecodeLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
    try {
        *length = static_cast<FLAC__uint64>(static_cast<DecodeState*>(client)->stream->GetSize());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    } catch (const KException&) { return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR; }
}

FLAC__bool DecodeEof(const FLAC__StreamDecoder*, void* client) {
    try {
        return static_cast<DecodeState*>(client)->stream->IsEndOfStream();
    } catch (const KException&) { return true; }
}

void DecodeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
    auto* state = static_cast<DecodeState*>(client);
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    if (info.sample_rate != 0) state->sampleRate = static_cast<int32_t>(info.sample_rate);
    if (info.channels != 0) state->channels = static_cast<int32_t>(info.channels);
    if (info.bits_per_sample != 0) state->bitsPerSample = static_cast<int32_t>(info.bits_per_sample);
    try {
        state->channelData.resize(static_cast<size_t>(state->channels));
        // Room for the declared length saves the regrowth copies; the header
        // is outside input, so the room stays within the limit and a bound.
        const auto declared = std::min<FLAC__uint64>(
            {info.total_samples, static_cast<FLAC__uint64>(std::max(state->limit, 0)), kMostReservedFrames});
        for (std::vector<int32_t>& channel : state->channelData) channel.reserve(static_cast<size_t>(declared));
    } catch (...) { state->channelData.clear(); }
    // Every depth up to 32 bits fills the 32-bit range; 12 and 20 bits too.
    state->shift = state->bitsPerSample > 0 && state->bitsPerSample < 32 ? 32 - state->bitsPerSample : 0;
}

FLAC__StreamDecoderWriteStatus DecodeWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const buffer[], void* client) {
    auto* state = static_cast<DecodeState*>(client);
    const auto channels = static_cast<int32_t>(state->channelData.size());
    // A frame that does not match the stream information would be read past
    // its channel arrays or at the wrong scale.
    if (channels == 0 || static_cast<int32_t>(frame->header.channels) != channels ||
        static_cast<int32_t>(frame->header.bits_per_sample) != state->bitsPerSample) {
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const uint32_t n = frame->header.blocksize;
    const auto have = static_cast<int64_t>(state->channelData[0].size());
    if ((have + n) * channels > KAudioSample::kMaxReadValues) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    try {
        for (int32_t c = 0; c < channels; ++c) {
            std::vector<int32_t>& out = state->channelData[static_cast<size_t>(c)];
            const FLAC__int32* in = buffer[c];
            const size_t start = out.size();
            out.resize(start + n);
            if (state->shift == 0) {
                std::copy_n(in, n, out.data() + start);
            } else {
                for (uint32_t i = 0; i < n; ++i) {
                    out[start + i] = static_cast<int32_t>(static_cast<uint32_t>(in[i]) << state->shift);
                }
            }
        }
    } catch (...) { return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT; }
    if (static_cast<int64_t>(state->channelData[0].size()) >= state->limit)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void DecodeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

FLAC__StreamEncoderWriteStatus EncodeWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                           uint32_t, uint32_t, void* client) {
    if (bytes == 0) return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    try {
        static_cast<KStream*>(client)->Write(buffer, static_cast<int64_t>(bytes));
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    } catch (const KException&) { return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR; }
}

FLAC__StreamEncoderSeekStatus EncodeSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
    try {
        static_cast<KStream*>(client)->Seek(static_cast<int64_t>(offset), 0);
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    } catch (const KException&) { return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED; }
}

FLAC__StreamEncoderTellStatus EncodeTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
    try {
        *offset = static_cast<FLAC__uint64>(static_cast<KStream*>(client)->GetPosition());
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    } catch (const KException&) { return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR; }
}

void EncodeMetadata(const FLAC__StreamEncoder*, const FLAC__StreamMetadata*, void*) {}

// Clipped to -1..1; NaN gives 0.
inline float Clip(float x) { return x >= -1.0f ? std::min(x, 1.0f) : (x < -1.0f ? -1.0f : 0.0f); }

}  // namespace

void ReadFlac(KAudioSample& sample, KStream& stream, int32_t limit) {
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) Fail("Error allocating FLAC decoder.");
    FLAC__StreamDecoder* d = decoder.get();
    FLAC__stream_decoder_set_md5_checking(d, true);
    DecodeState state;
    state.stream = &stream;
    state.limit = limit;
    if (FLAC__stream_decoder_init_stream(d, DecodeRead, DecodeSeek, DecodeTell, DecodeLength, DecodeEof, DecodeWrite,
                                         DecodeMetadata, DecodeError, &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        Fail("Error initializing FLAC decoder.");
    }
    const bool ok = FLAC__stream_decoder_process_until_end_of_stream(d) != 0;
    decoder.reset();
    if (!ok || state.bitsPerSample < 8 || state.bitsPerSample > 64 || state.sampleRate < 11000 ||
        state.sampleRate > 9999999 || state.channels < 1 || state.channels > 8 ||
        static_cast<int32_t>(state.channelData.size()) != state.channels) {
        Fail("Could not load FLAC file.");
    }
    const auto length = static_cast<int32_t>(state.channelData[0].size());
    if (state.channels != sample.GetChannelCount() || length != sample.GetLength() ||
        !(std::fabs(state.sampleRate - sample.GetSampleRate()) < 1e-10) ||
        sample.GetChannelArrayCount() != state.channels) {
        sample.Clear();
        sample.SetSampleRate(state.sampleRate);
        sample.Allocate(state.channels, length);
    }
    sample.SetBitsPerSample(state.bitsPerSample);
    constexpr double kScale = 1.0 / 2147483647.0;
    for (int32_t c = 0; c < state.channels; ++c) {
        std::vector<int32_t>& in = state.channelData[static_cast<size_t>(c)];
        float* out = sample.GetChannel(c);
        for (int32_t i = 0; i < length; ++i)
            out[i] = static_cast<float>(static_cast<double>(in[static_cast<size_t>(i)]) * kScale);
        std::vector<int32_t>().swap(in);
    }
}

void EncodeFLAC(const KAudioSample& sample, KStream& stream) {
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    if (!encoder) Fail("Error allocating FLAC encoder.");
    FLAC__StreamEncoder* e = encoder.get();
    const int32_t channels = sample.GetChannelArrayCount();
    const bool use16 = sample.GetBitsPerSample() < 24;
    const double rate = std::nearbyint(sample.GetSampleRate());
    const auto rateSetting = rate >= 0.0 && rate <= 4294967295.0 ? static_cast<uint32_t>(rate) : 0u;
    const int32_t length = sample.GetLength();
    if (!FLAC__stream_encoder_set_verify(e, true) || !FLAC__stream_encoder_set_compression_level(e, 8) ||
        !FLAC__stream_encoder_set_channels(e, static_cast<uint32_t>(channels)) ||
        !FLAC__stream_encoder_set_bits_per_sample(e, use16 ? 16 : 24) ||
        !FLAC__stream_encoder_set_sample_rate(e, rateSetting) ||
        !FLAC__stream_encoder_set_total_samples_estimate(e, static_cast<FLAC__uint64>(std::max(length, 0)))) {
        Fail("Error initializing FLAC encoder.");
    }
    const FLAC__StreamEncoderInitStatus init =
        FLAC__stream_encoder_init_stream(e, EncodeWrite, EncodeSeek, EncodeTell, EncodeMetadata, &stream);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        encoder.reset();
        Fail(std::string("Error initializing FLAC encoder.") + FLAC__StreamEncoderInitStatusString[init]);
    }
    const int32_t block = kInterleavedValues / channels;
    std::vector<FLAC__int32> buffer(kInterleavedValues);
    for (int32_t start = 0; start < length; start += block) {
        const int32_t count = std::min(block, length - start);
        for (int32_t c = 0; c < channels; ++c) {
            const float* in = sample.GetChannel(c) + start;
            for (int32_t i = 0; i < count; ++i) {
                const float x = Clip(in[i]);
                buffer[static_cast<size_t>(i * channels + c)] =
                    use16 ? static_cast<FLAC__int32>(x * k16BitFactor)
                          : static_cast<FLAC__int32>(static_cast<double>(x) * k24BitFactor);
            }
        }
        if (!FLAC__stream_encoder_process_interleaved(e, buffer.data(), static_cast<uint32_t>(count))) {
            const FLAC__StreamEncoderState s = FLAC__stream_encoder_get_state(e);
            encoder.reset();
            Fail(std::string("Error encoding FLAC stream.") + FLAC__StreamEncoderStateString[s]);
        }
    }
    if (!FLAC__stream_encoder_finish(e)) {
        Fail(std::string("Error finishing FLAC stream.") +
             FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(e)]);
    }
}
