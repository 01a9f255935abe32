#pragma once
// The compressor EQ's filter cascade: the sections built from the bands of a
// compressor-variant KEqShapeProcessor (each enabled band, its harmonics, or
// the one section of a listen state) and the module high-pass and low-pass
// cascades. Rebuilt on the audio thread whenever the EQ changed, so every
// list is sized at set-up for the most sections the band set can need and a
// rebuild designs into kept storage.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/eq/processing/KEqBandSection.h"
#include "dsp/simd/filters/KBiquadFilter.h"

class KEqShapeProcessor;
struct KEqBand;

class KEqCascade {
public:
    static constexpr int32_t kModuleSections = 10;
    // A band builds its own section and up to 16 harmonics.
    static constexpr int32_t kSectionsPerBand = 17;
    // Biquads reserved per filter group: the most any design makes is two
    // fractional slopes of 19 sections each (the band shelves).
    static constexpr int32_t kReservedBiquads = 40;

    // Sizes the section list for `bands` bands (plus one listen section) at
    // `channels` channels. Set-up only: allocates.
    void Setup(int32_t bands, int32_t channels);

    // Module filters from the EQ's high-pass and low-pass settings; both are
    // off while a listen state is active.
    void SetupPassFilters(const KEqShapeProcessor& eq);
    // The whole cascade from the EQ's current band values. Does nothing below
    // a rate of 1 Hz.
    void Rebuild(const KEqShapeProcessor& eq);
    // Appends the sections of one band; true when the band has a dynamic gain.
    bool BuildBandSections(const KEqShapeProcessor& eq, KEqBand& band, float wet);

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return static_cast<int32_t>(sections_.size()); }
    KEqBandSection& Section(int32_t index) { return *sections_[static_cast<size_t>(index)]; }
    int32_t ChannelCount() const { return channels_; }
    // Counts rebuilds, so channel states know when to bind their detector
    // states to the detectors again.
    uint32_t Generation() const { return generation_; }
    // Work storage of the block processing, sized by Setup: one block per
    // channel and two more (gain curve, scratch), each kChunkFrames long.
    static constexpr int32_t kChunkFrames = 1024;
    // Channels one linked gain-curve run takes together.
    static constexpr int32_t kMaxRunChannels = 8;
    float* WorkBlock(int32_t index) { return work_.data() + static_cast<size_t>(index) * kChunkFrames; }
    // The last block's extreme dynamic gain plus the static gain, dB, per
    // section and channel.
    double& RunningGain(int32_t section, int32_t channel) {
        return runningGains_[static_cast<size_t>(section) * static_cast<size_t>(channels_) +
                             static_cast<size_t>(channel)];
    }

    // Frequency listen: one band-pass at the listen frequency replaces every
    // band and the module filters.
    uint8_t frequencyListen = 0;
    double listenFrequency = 1000.0;  // Hz
    double listenWidth = 0.5;         // 0..1

    KBiquadFilter highPass[kModuleSections];
    int32_t highPassCount = 0;
    uint8_t highPassOn = 0;
    KBiquadFilter lowPass[kModuleSections];
    int32_t lowPassCount = 0;
    uint8_t lowPassOn = 0;
    uint8_t channelsDiffer = 0;
    uint8_t anyDynamics = 0;
    uint8_t dryInputNeeded = 0;
    // Set by every processed block; while set, the rebuild designs dynamic
    // sections from the running gains. The owner clears it when the channels
    // or the rate change (with the channel states' Reset).
    uint8_t runningGainsValid = 0;

private:
    // The next free section, or null when the set-up reserve is used up.
    KEqBandSection* NextSection();
    void SetupBandSection(KEqBandSection& s, KEqBand& band, int32_t designType, double staticGain, double depth,
                          double frequency, double sampleRate, double q, double width);

    void SetupDynamics(KEqBandSection& s, const KEqBand& band, int32_t designType, double frequency, double sampleRate,
                       double q, double width);

    std::vector<std::unique_ptr<KEqBandSection>> sections_;
    std::vector<float> work_;
    std::vector<double> runningGains_;
    int32_t count_ = 0;
    int32_t channels_ = 1;
    uint32_t generation_ = 0;
};
