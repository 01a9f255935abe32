#pragma once
// KAudioChunkList: the extra chunks of a WAV file that a sample keeps beside
// its audio (sampler, instrument and any other chunk of up to 1 MiB), each as
// it stood in the file: 4-byte identifier, 4-byte length rounded up to even,
// then that many bytes. The sampler, instrument and first loop records are
// also kept as fixed blocks with flags that say whether they were seen.
#include <array>
#include <cstdint>
#include <vector>

struct KAudioChunkList {
    std::vector<std::vector<uint8_t>> chunks;
    bool hasInstrument = false;
    bool hasSampler = false;
    bool hasLoop = false;
    // unshifted note, fine tune, gain, low note, high note, low and high velocity
    std::array<uint8_t, 7> instrument{};
    // nine little-endian u32: manufacturer ... number of loops, sampler data
    std::array<uint8_t, 36> sampler{};
    // six little-endian u32: cue point, type, start, end, fraction, play count
    std::array<uint8_t, 24> loop{};

    // Empties the list and every record.
    void Clear() { *this = KAudioChunkList(); }
};
