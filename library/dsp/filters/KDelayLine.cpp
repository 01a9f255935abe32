#include "dsp/filters/KDelayLine.h"

#include <cstring>

#include "dsp/filters/ResampleLinear.h"
#include "platform/vector/KVec.h"

namespace {
constexpr int32_t kTrimLength = 1250000;  // shrinking below this keeps the storage
constexpr int32_t kInPlaceChunk = 128;
constexpr int32_t kShortChunk = 16;

inline int32_t EffectiveLength(int32_t requested) { return requested >= 2 ? requested : 1; }

// The ring's chunk copies: the ring never overlaps the caller's buffers, and
// short blocks spend less in the library's copy than in an element loop.
inline void CopySamples(const float* source, float* destination, int32_t count) {
    if (count > 0) std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(float));
}
}  // namespace

bool KDelayLine::SetLength(int32_t newRequested) {
    const int32_t oldLength = length;
    requested = newRequested;
    const int32_t n = EffectiveLength(newRequested);
    if (n == oldLength) return false;
    Unwrap();
    if (oldLength < n) {
        if (samples.size < n) samples.Append(n - samples.size, 0.0f);
        ResampleLinear(samples.data, oldLength, n);
    } else {
        ResampleLinear(samples.data, oldLength, n);
        if (n >= kTrimLength) {
            samples.size = n;
            const int32_t wanted = KSampleCapacityFor(n);
            if (wanted != samples.capacity) samples.Reallocate(wanted);
        }
    }
    length = n;
    return true;
}

bool KDelayLine::ResetLength(int32_t newRequested) {
    if (newRequested == length) return false;
    requested = newRequested;
    const int32_t n = EffectiveLength(newRequested);
    const int32_t wanted = KSampleCapacityFor(n);
    if (n > samples.size) {
        const int32_t oldSize = samples.size;
        if (wanted > samples.capacity) samples.Reallocate(wanted);
        // New places hold zeros rather than whatever the heap had.
        KVec::Zero(samples.data + oldSize, n - oldSize);
    } else if (wanted != samples.capacity) {
        samples.Reallocate(wanted);
    }
    samples.size = n;
    length = n;
    position = 0;
    return true;
}

void KDelayLine::Unwrap() {
    if (position <= 0) return;
    const int32_t p = position;
    const int32_t n = length;
    if (samples.size < p + n) {
        const int32_t wanted = KSampleCapacityFor(p + n);
        if (wanted > samples.capacity) samples.Reallocate(wanted);
        samples.size = p + n;
    }
    float* d = samples.data;
    KVec::Copy(d, d + n, p);
    KVec::Move(d + p, d, n);
    position = 0;
}

void KDelayLine::Free() {
    samples.Free();
    length = 0;
    requested = 0;
    position = 0;
}

void KDelayLine::ReadChunk(float* destination, int32_t count) const {
    const int32_t first = length - position < count ? length - position : count;
    CopySamples(samples.data + position, destination, first);
    CopySamples(samples.data, destination + first, count - first);
}

void KDelayLine::WriteChunk(const float* source, int32_t count) {
    if (count == length) {
        CopySamples(source, samples.data, count);
        position = 0;
        return;
    }
    const int32_t first = length - position < count ? length - position : count;
    CopySamples(source, samples.data + position, first);
    CopySamples(source + first, samples.data, count - first);
    position += count;
    if (position >= length) position -= length;
}

void KDelayLine::Process(const float* source, float* destination, int32_t count) {
    if (source == destination) {
        ProcessInPlace(destination, count);
        return;
    }
    if (count <= 0) return;
    if (requested <= 0) {
        KVec::Copy(source, destination, count);
        return;
    }
    const int32_t n = length;
    if (count >= n && n >= kShortChunk) {
        // The ring comes out first, then the source up to its last n samples,
        // which become the ring (oldest first).
        ReadChunk(destination, n);
        std::memcpy(destination + n, source, static_cast<size_t>(count - n) * sizeof(float));
        WriteChunk(source + (count - n), n);
        return;
    }
    if (count <= n || n >= kShortChunk) {
        for (int32_t done = 0; done < count;) {
            const int32_t c = count - done < n ? count - done : n;
            ReadChunk(destination + done, c);
            WriteChunk(source + done, c);
            done += c;
        }
        return;
    }
    float* ring = samples.data;
    int32_t p = position;
    for (int32_t i = 0; i < count; ++i) {
        destination[i] = ring[p];
        ring[p] = source[i];
        if (++p == n) p = 0;
    }
    position = p;
}

void KDelayLine::ProcessInPlace(float* buffer, int32_t count) {
    if (requested <= 0 || count <= 0) return;
    const int32_t n = length;
    int32_t chunk = 0;
    if (count >= kInPlaceChunk && n >= kInPlaceChunk) {
        chunk = kInPlaceChunk;
    } else if (count >= kShortChunk && n >= kShortChunk) {
        chunk = kShortChunk;
    }
    if (chunk == 0) {
        float* ring = samples.data;
        int32_t p = position;
        for (int32_t i = 0; i < count; ++i) {
            const float delayed = ring[p];
            ring[p] = buffer[i];
            buffer[i] = delayed;
            if (++p == n) p = 0;
        }
        position = p;
        return;
    }
    float scratch[kInPlaceChunk];
    for (int32_t done = 0; done < count;) {
        const int32_t c = count - done < chunk ? count - done : chunk;
        ReadChunk(scratch, c);
        WriteChunk(buffer + done, c);
        CopySamples(scratch, buffer + done, c);
        done += c;
    }
}
