#include "TestProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace render {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small deterministic noise source (a 64-bit linear congruential generator).
class Noise {
public:
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    uint64_t state_ = 0x853c49e6748fea9bull;
};

// Two-pole resonator (a band-pass around one formant).
class Resonator {
public:
    void Set(double freq, double bandwidth, double rate) {
        const double r = std::exp(-std::numbers::pi * bandwidth / rate);
        a1_ = 2.0 * r * std::cos(kTwoPi * freq / rate);
        a2_ = -r * r;
        gain_ = 1.0 - r;
    }
    double Run(double x) {
        const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_ = 0, a2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

// Loud parts peak at -1 dBFS, quiet parts 20 dB lower.
constexpr double kLoudPeak = 0.891;
constexpr double kQuietDb = -20.0;

// Scales a generated part so that its peak over both channels is `peak`.
void Normalise(std::vector<float>& left, std::vector<float>& right, std::size_t begin, std::size_t end, double peak) {
    double top = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        top = std::max({top, std::fabs(double(left[i])), std::fabs(double(right[i]))});
    if (top <= 0.0) return;
    const double g = peak / top;
    for (std::size_t i = begin; i < end; ++i) {
        left[i] = static_cast<float>(left[i] * g);
        right[i] = static_cast<float>(right[i] * g);
    }
}

// Drums at 120 beats per minute: kick on beats 1 and 3, snare on 2 and 4, hats on eighths.
void Drums(std::vector<float>& left, std::vector<float>& right, std::size_t begin, std::size_t end, double rate,
           double gain) {
    Noise noise;
    const double beat = rate * 0.5;
    double hatLp = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double t = static_cast<double>(i - begin);
        const double inBeat = std::fmod(t, beat);
        const int beatIndex = static_cast<int>(t / beat) % 4;
        const double tb = inBeat / rate;  // seconds since the beat
        double kick = 0.0, snare = 0.0;
        if (beatIndex == 0 || beatIndex == 2) {
            // Falling pitch 150 -> 50 Hz: phase is the integral of the frequency.
            const double phase = kTwoPi * (50.0 * tb + 100.0 * 0.04 * (1.0 - std::exp(-tb / 0.04)));
            kick = std::sin(phase) * std::exp(-tb / 0.18);
        } else {
            snare = (0.7 * noise.Next() + 0.3 * std::sin(kTwoPi * 190.0 * tb)) * std::exp(-tb / 0.09);
        }
        const double tEighth = std::fmod(t, beat * 0.5) / rate;
        const double n = noise.Next();
        hatLp += 0.3 * (n - hatLp);
        const double hat = (n - hatLp) * std::exp(-tEighth / 0.025);
        const double l = 0.95 * kick + 0.55 * snare + 0.30 * hat;
        const double r = 0.95 * kick + 0.50 * snare + 0.22 * hat;
        left[i] = static_cast<float>(l);
        right[i] = static_cast<float>(r);
    }
    Normalise(left, right, begin, end, gain);
}

// A sung vowel line: a glottal pulse train with vibrato through three formant
// resonators, one vowel per syllable, syllables shaped by a soft envelope.
void Voice(std::vector<float>& left, std::vector<float>& right, std::size_t begin, std::size_t end, double rate,
           double gain) {
    struct Vowel {
        double f1, f2, f3;
    };
    static const Vowel kVowels[] = {
        {800, 1150, 2900}, {400, 1700, 2600}, {300, 2200, 3000}, {450, 800, 2830}, {350, 650, 2500}};
    static const double kNotes[] = {146.8, 164.8, 174.6, 196.0, 220.0, 196.0, 174.6, 164.8};
    Noise noise;
    Resonator f1, f2, f3;
    const double syllable = 0.4 * rate;
    double phase = 0.0;
    int lastSyllable = -1;
    for (std::size_t i = begin; i < end; ++i) {
        const double t = static_cast<double>(i - begin);
        const int s = static_cast<int>(t / syllable);
        if (s != lastSyllable) {
            const Vowel& v = kVowels[s % 5];
            f1.Set(v.f1, 80, rate);
            f2.Set(v.f2, 100, rate);
            f3.Set(v.f3, 140, rate);
            lastSyllable = s;
        }
        const double ts = (t - s * syllable) / rate;
        const double f0 = kNotes[s % 8] * (1.0 + 0.02 * std::sin(kTwoPi * 5.5 * t / rate));
        phase += f0 / rate;
        phase -= std::floor(phase);
        // Glottal pulse: a rounded rise and a sharp closure.
        const double glottal = phase < 0.6 ? std::sin(std::numbers::pi * phase / 0.6) : 0.0;
        const double source = glottal - 0.3 + 0.03 * noise.Next();
        const double env = std::min(1.0, ts / 0.04) * std::min(1.0, std::max(0.0, (0.36 - ts) / 0.08));
        const double y = (f1.Run(source) * 1.0 + f2.Run(source) * 0.6 + f3.Run(source) * 0.3) * env * 4.0;
        left[i] = static_cast<float>(y);
        right[i] = static_cast<float>(0.9 * y);
    }
    Normalise(left, right, begin, end, gain);
}

}  // namespace

bool ParseTestSignal(const std::string& text, TestSignal& signal) {
    if (text == "program")
        signal = TestSignal::kProgram;
    else if (text == "drums")
        signal = TestSignal::kDrums;
    else if (text == "voice")
        signal = TestSignal::kVoice;
    else
        return false;
    return true;
}

std::vector<std::vector<float>> GenerateTestSignal(TestSignal signal, double sampleRate, double seconds,
                                                   double gainDb) {
    const std::size_t frames = seconds > 0 ? static_cast<std::size_t>(std::lrint(seconds * sampleRate)) : 0;
    std::vector<std::vector<float>> out(2, std::vector<float>(frames, 0.0f));
    const double gain = std::pow(10.0, gainDb / 20.0);
    const double loud = gain * kLoudPeak;
    const double quiet = loud * std::pow(10.0, kQuietDb / 20.0);
    auto part = [&](std::size_t k, std::size_t n) { return frames * k / n; };
    switch (signal) {
    case TestSignal::kDrums:
        Drums(out[0], out[1], 0, part(1, 2), sampleRate, quiet);
        Drums(out[0], out[1], part(1, 2), frames, sampleRate, loud);
        break;
    case TestSignal::kVoice:
        Voice(out[0], out[1], 0, part(1, 2), sampleRate, quiet);
        Voice(out[0], out[1], part(1, 2), frames, sampleRate, loud);
        break;
    case TestSignal::kProgram:
        Drums(out[0], out[1], 0, part(1, 4), sampleRate, quiet);
        Drums(out[0], out[1], part(1, 4), part(2, 4), sampleRate, loud);
        Voice(out[0], out[1], part(2, 4), part(3, 4), sampleRate, quiet);
        Voice(out[0], out[1], part(3, 4), frames, sampleRate, loud);
        break;
    }
    return out;
}

}  // namespace render
