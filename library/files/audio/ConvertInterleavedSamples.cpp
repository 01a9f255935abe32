#include "files/audio/ConvertInterleavedSamples.h"

#include <algorithm>
#include <cstring>

#include "core/errors/KException.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "io/audio/KAudioSample.h"

namespace {

constexpr float k8BitFactor = 0.007874015718698502f;     // the float nearest 1/127
constexpr float k16BitFactor = 3.0518509447574615e-05f;  // the float nearest 1/32767
constexpr float k24BitFactor = 1.1920930376163597e-07f;  // the float nearest 1/8388607
constexpr double k32BitFactor = 1.0 / 2147483647.0;
constexpr double k64BitFactor = 1.0 / 9223372036854775808.0;  // 2^-63
constexpr float kDoubleLimit = 100.0f;

template <class T>
T LoadLE(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));  // the machine is little-endian, as the data are
    return v;
}

inline int32_t Load24(const uint8_t* p) {
    // The three bytes as the top of a 32-bit value, sign-extended by the shift.
    uint32_t u = 0;
    std::memcpy(reinterpret_cast<uint8_t*>(&u) + 1, p, 3);
    return static_cast<int32_t>(u) >> 8;
}

// One value of the given size at p.
template <int Bits, bool Float>
inline float ConvertValue(const uint8_t* p) {
    if constexpr (Bits == 8) {
        return static_cast<float>(static_cast<int32_t>(p[0]) - 128) * k8BitFactor;
    } else if constexpr (Bits == 16) {
        return static_cast<float>(LoadLE<int16_t>(p)) * k16BitFactor;
    } else if constexpr (Bits == 24) {
        return static_cast<float>(Load24(p)) * k24BitFactor;
    } else if constexpr (Bits == 32 && Float) {
        return LoadLE<float>(p);
    } else if constexpr (Bits == 32) {
        return static_cast<float>(static_cast<double>(LoadLE<int32_t>(p)) * k32BitFactor);
    } else if constexpr (Float) {
        return std::clamp(static_cast<float>(LoadLE<double>(p)), -kDoubleLimit, kDoubleLimit);
    } else {
        return static_cast<float>(static_cast<double>(LoadLE<int64_t>(p)) * k64BitFactor);
    }
}

template <int Bits, bool Float>
void ConvertFrames(float* const* out, const uint8_t* data, int64_t frames, int32_t channels, int32_t stride,
                   int32_t offset) {
    constexpr int32_t size = Bits / 8;
    // The one- and two-channel forms keep the inner loop free of the channel
    // loop, so that the compiler can vectorise them.
    if (channels == 1 && stride == size) {
        float* o = out[0] + offset;
        for (int64_t f = 0; f < frames; ++f) o[f] = ConvertValue<Bits, Float>(data + f * size);
        return;
    }
    if (channels == 2 && stride == 2 * size) {
        float* l = out[0] + offset;
        float* r = out[1] + offset;
        for (int64_t f = 0; f < frames; ++f) {
            l[f] = ConvertValue<Bits, Float>(data + f * 2 * size);
            r[f] = ConvertValue<Bits, Float>(data + f * 2 * size + size);
        }
        return;
    }
    for (int32_t c = 0; c < channels; ++c) {
        float* o = out[c] + offset;
        const uint8_t* p = data + static_cast<int64_t>(c) * size;
        for (int64_t f = 0; f < frames; ++f) o[f] = ConvertValue<Bits, Float>(p + f * stride);
    }
}

}  // namespace

bool IsConvertibleSampleSize(int32_t bitsPerSample) {
    return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32 ||
           bitsPerSample == 64;
}

// The frame layout of a conversion; throws for what cannot be converted.
int32_t FrameStride(int32_t bitsPerSample, int32_t channels, int32_t skipChannels, int32_t frameOffset) {
    if (!IsConvertibleSampleSize(bitsPerSample)) throw KException(KString("Invalid source bitrate."));
    if (channels < 1 || skipChannels < 0 || frameOffset < 0) throw KException(KString("Invalid channel count."));
    const int64_t stride = (static_cast<int64_t>(channels) + skipChannels) * (bitsPerSample / 8);
    if (stride > 0x7FFFFFFF) throw KException(KString("Invalid channel count."));
    return static_cast<int32_t>(stride);
}

void ConvertInterleavedSamples(KAudioSample& sample, const uint8_t* data, int64_t byteCount, int32_t bitsPerSample,
                               int32_t channels, bool isFloat, int32_t skipChannels, int32_t frameOffset) {
    const int32_t stride = FrameStride(bitsPerSample, channels, skipChannels, frameOffset);
    const int64_t frames = byteCount > 0 ? byteCount / stride : 0;
    if (frames > KAudioSample::kMaxLength) {
        throw KException(KString("Invalid sample length."), KException::InvalidArgument);
    }
    if (frameOffset == 0) sample.Allocate(channels, static_cast<int32_t>(frames));
    ConvertInterleavedInto(sample, data, byteCount, bitsPerSample, channels, isFloat, skipChannels, frameOffset);
}

void ConvertInterleavedInto(KAudioSample& sample, const uint8_t* data, int64_t byteCount, int32_t bitsPerSample,
                            int32_t channels, bool isFloat, int32_t skipChannels, int32_t frameOffset) {
    const int32_t stride = FrameStride(bitsPerSample, channels, skipChannels, frameOffset);
    const int64_t frames = byteCount > 0 ? byteCount / stride : 0;
    if (sample.GetChannelArrayCount() < channels || static_cast<int64_t>(frameOffset) + frames > sample.GetLength()) {
        throw KException(KString("Invalid sample length."), KException::InvalidArgument);
    }
    if (frames == 0) return;
    float* const* out = sample.GetChannels();
    if (bitsPerSample == 32 && isFloat && skipChannels == 0 && channels <= 2) {
        const auto* values = reinterpret_cast<const float*>(data);
        if (channels == 1) {
            std::memcpy(out[0] + frameOffset, data, static_cast<size_t>(frames) * sizeof(float));
            return;
        }
        if ((reinterpret_cast<uintptr_t>(data) % alignof(float)) == 0) {
            // The de-interleaving kernel takes at most 2^31 - 1 values a call.
            constexpr int64_t kPairsPerCall = 1 << 29;
            for (int64_t f = 0; f < frames; f += kPairsPerCall) {
                const int64_t n = std::min(kPairsPerCall, frames - f);
                SimdKernels::Deinterleave(out[0] + frameOffset + f, out[1] + frameOffset + f, values + 2 * f,
                                          static_cast<int32_t>(2 * n));
            }
            return;
        }
    }
    switch (bitsPerSample) {
    case 8: ConvertFrames<8, false>(out, data, frames, channels, stride, frameOffset); break;
    case 16: ConvertFrames<16, false>(out, data, frames, channels, stride, frameOffset); break;
    case 24: ConvertFrames<24, false>(out, data, frames, channels, stride, frameOffset); break;
    case 32:
        if (isFloat)
            ConvertFrames<32, true>(out, data, frames, channels, stride, frameOffset);
        else
            ConvertFrames<32, false>(out, data, frames, channels, stride, frameOffset);
        break;
    default:
        if (isFloat)
            ConvertFrames<64, true>(out, data, frames, channels, stride, frameOffset);
        else
            ConvertFrames<64, false>(out, data, frames, channels, stride, frameOffset);
        break;
    }
}
