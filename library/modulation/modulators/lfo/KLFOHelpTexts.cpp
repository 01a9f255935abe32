// The help texts of a modulator's parameters, by group and name.
#include "modulation/modulators/lfo/KLFOHelpTexts.h"

#include <cstring>

namespace {

struct Entry {
    const char* group;
    const char* name;
    const char* text;
};

const Entry kEntries[] = {
    {nullptr, "Frequency", "<name>Frequency</name> defines the modulation speed."},
    {nullptr, "Side-chain",
     "<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of the regular input."},
    {"Follower", "LFO modulation",
     "<name>LFO modulation</name> defines the amount of LFO modulation to be applied in addition to the follower. With "
     "0% the modulator uses only the follower; with 100% the modulator does the same job as if the modulator were in "
     "<value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily."},
    {"Follower", "Level min",
     "<name>Level min</name> defines the minimum input level that is transformed into a modulator value of 0%. For "
     "example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of -50dB or lower "
     "results in a value of 0% and an input level at -20dB or above results in 100%."},
    {"Follower", "Level max",
     "<name>Level max</name> defines the maximum input level that is transformed into a modulator value of 100%. For "
     "example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of -50dB or lower "
     "results in a value of 0% and an input level at -20dB or above results in 100%."},
    {"Follower", "Delay",
     "<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way to keep attacks "
     "intact for example."},
    {"Follower", "Phase",
     "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you look "
     "at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when you "
     "look at the right side, the value is growing up to the 25%, where it becomes the maximum."},
    {"Follower", "Interval size",
     "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
     "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size of "
     "the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of the "
     "period."},
    {"Follower", "Threshold",
     "<name>Maximize</name> enables threshold-based maximization. Normally the input signal is used to drive the level "
     "follower. In this mode however each input sample is treated as 0 or 1, depending on whether it is below or above "
     "the threshold. As a result you can get very fast and sharp transitions."},
    {"Follower", "Bandpass min",
     "<name>Minimum</name> defines the high-pass filter cut-off frequency. The band-pass is disabled if both the "
     "minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz."},
    {"Follower", "Bandpass max",
     "<name>Maximum</name> defines the low-pass filter cut-off frequency. The band-pass is disabled if both the "
     "minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz."},
    {"Follower", "Bandpass Q", "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters."},
    {"Follower", "Pitch modulation",
     "<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the <reference>Pitch "
     "tab</reference>) in the detector. This may sound odd at first, but thinking of the input signal, you may measure "
     "its level, but you can also measure other properties, such as its pitch, and use them in exactly the same way. "
     "While an input level is usually understood as a value in decibels, pitch is a frequency in Hz, so the plugin "
     "smartly transforms the frequency to mimic the level axis. When you look at the detector graph afterwards, you "
     "can hardly tell the exact pitch in Hz, but that's not really relevant or necessary.<p>What is this for? Let's "
     "show it with an example. Let's say you have an instrument, say a bass, which is playing legato, and you want "
     "some kind of effect at the beginning of the note (in case of <reference>Follower</reference> mode) or you just "
     "want to restart some kind of filter at the beginning of each note (in case of <reference>Envelope</reference> "
     "mode). But since the performance is legato, meaning there are no gaps in between the notes, the level graph is "
     "just a steady horizontal line, which is pretty much useless for us. The pitch modulation lets you replace this "
     "horizontal line with something much more useful - the pitch. While the level isn't changing much at all, the "
     "pitch is changing. The plugin then takes the actual pitch as the input signal, so you can let the plugin follow "
     "it in some way, start envelopes when a certain pitch is exceeded, or using <reference>Transformation</reference> "
     "you can even let the plugin restart an envelope every time the pitch changes. By setting the pitch modulation "
     "half-way you can let the plugin react to both properties, the level and the pitch."},
    {"Follower", "Transient modulation",
     "<name>Transient modulation</name> lets you detect transients and blend that detection with the control signal. "
     "This way you may let the modulator be controlled not by level (alone or in combination with pitch for example), "
     "but also by transients detected in either of these properties - level or pitch."},
    {"Envelope", "LFO modulation",
     "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the envelope. With 0% "
     "the modulator uses only the envelope; with 100% the modulator does the same job as if the modulator were in "
     "<value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily."},
    {"Envelope", "Trigger",
     "<name>Trigger</name> button servers for manual triggering. It can be associated to other modulators as well for "
     "example, so it enables you to trigger the envelope pretty much any way."},
    {"Envelope", "Threshold on",
     "<name>Threshold On</name> defines the note-on level. When the input level rises above it the envelope is "
     "started. Then it stays into the sustain stage until the level falls below <reference>Threshold Off</reference> "
     "and the release stage is initiated."},
    {"Envelope", "Threshold off",
     "<name>Threshold Off</name> defines the note off level. When the input level rises above <reference>Threshold "
     "On</reference>, the envelope is started. Then it stays into the sustain stage until the level falls below this "
     "threshold off and the release stage is initiated."},
    {"Envelope", "RMS length",
     "<name>RMS length</name> defines the window length used for smoothing the input. In most cases the input waveform "
     "contains lots of separate peaks and short transients. All of them would generate note-on events and the spaces "
     "between them would similarly cause note-offs. RMS is used to smooth the input. The longer the window, the longer "
     "interval it takes and the longer delay it exhibits. If it is too short, unpredictable behaviour can be "
     "expected."},
    {"Envelope", "Bandpass min",
     "<name>Minimum</name> defines the high-pass filter cut-off frequency. The bandpass is disabled if both "
     "frequencies are set to their limits, thus from 20Hz to 20kHz."},
    {"Envelope", "Bandpass max",
     "<name>Maximum</name> defines the low-pass filter cut-off frequency.The bandpass is disabled if both frequencies "
     "are set to their limits, thus from 20Hz to 20kHz."},
    {"Envelope", "Phase",
     "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you look "
     "at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when you "
     "look at the right side, the value is growing up to the 25%, where it becomes the maximum."},
    {"Envelope", "Interval size",
     "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
     "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size of "
     "the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of the "
     "period."},
    {"Envelope", "Bandpass Q", "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters."},
    {"Randomizer", "LFO modulation",
     "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the random generator. "
     "With 0% the modulator uses only the randomizer; with 100% the modulator does the same job as if the modulator "
     "were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily."},
    {"Randomizer", "Speed",
     "<name>Speed</name> defines the speed of the random changes proportional to the current tempo. 0% means that the "
     "speed is the same as your song's tempo."},
    {"Randomizer", "Smoothness",
     "<name>Smoothness</name> defines the amount of smoothing of the randomizer curve in order to minimize abrupt "
     "edges."},
    {"Randomizer", "Phase",
     "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you look "
     "at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when you "
     "look at the right side, the value is growing up to the 25%, where it becomes the maximum."},
    {"Randomizer", "Interval size",
     "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
     "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size of "
     "the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of the "
     "period."},
    {"Pitch", "LFO modulation",
     "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the pitch detector. With "
     "0% the modulator uses only the pitch detector; with 100% the modulator does the same job as if the modulator "
     "were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily."},
    {"Pitch", "Shift octaves", "<name>Octaves</name> shifts the detected pitch by the specified number of octaves."},
    {"Pitch", "Shift semitones",
     "<name>Semitones</name> shifts the detected pitch by the specified number of semitones."},
    {"Pitch", "Shift cents",
     "<name>Cents</name> shifts the detected pitch by the specified number of cents of a semitone. The actual pitch "
     "change is the sum of these 3 control values."},
    {"Pitch", "Min frequency",
     "<name>Min frequency</name> defines the frequency, which will cause the modulated parameters to have their "
     "minimum values. This basically manipulates the range of the parameters, but it is based on the frequency rather "
     "than on parameter values."},
    {"Pitch", "Max frequency",
     "<name>Max frequency</name> defines the frequency, which will cause the modulated parameters to have their "
     "maximum values. This basically manipulates the range of the parameters, but it is based on the frequency rather "
     "than on parameter values."},
    {"Pitch", "Min recognized frequency",
     "<name>Min frequency</name> defines the minimum recognizable frequency. Any frequency below this value will be "
     "considered an error and ignored. For example the fundamental frequency of female vocals rarely goes below 100 "
     "Hz, so it may be useful to set this value to this limit to ensure that the detector won't pick up hum or vocal "
     "tract noises."},
    {"Pitch", "Max recognized frequency",
     "<name>Max frequency</name> defines the maximum recognizable frequency. Any frequency above this value will be "
     "considered an error and ignored. For example the fundamental frequency of any vocal rarely goes above 1000 Hz, "
     "so it may be useful to set this value to this limit to ensure the detector won't pick harmonics as fundamental. "
     "<p>The pitch detector uses a smart search for fundamentals and avoids harmonics. However if you set this value "
     "higher than 2200Hz, it's technically impossible to avoid picking harmonics, so this smart search is disabled. "
     "This may be useful for scientific audio analysis, but is not desired for common audio processing."},
    {"Pitch", "Pitch detection mode",
     "<name>Pitch detection mode</name> controls the way the pitch is detected. By default the <value>Robust</value> "
     "algorithm is used, which takes into account both spectrum and time properties of the audio signal. In most "
     "signals the fundamental frequency is related to the loudest harmonics as well, so normally the engine analyses "
     "these relations to find the most probable fundamental. However in some instruments such as bells, there may be "
     "lots of inharmonic content available and not so many harmonics, which may confuse the engine. In that case try "
     "some of the other modes to see which works the best."},
    {"Pitch", "Stabilization",
     "<name>Stabilization</name> specifies how quickly can the pitch make bigger changes. This can be useful for more "
     "complicated material, such as voice, which often contains short pieces of inharmonic material, which would "
     "normally make the detector jump too quickly."},
    {"Pitch", "Speed",
     "<name>Speed</name> specifies how quickly the pitch can change. By lowering this value the pitch won't be able to "
     "change so quickly, which can improve audio quality when modulating parameters, which are not handling abrupt "
     "changes well. It can also be used creatively."},
    {"Pitch", "Threshold",
     "<name>Threshold</name> controls the minimum input level for the pitch to change. This is provided to minimize "
     "artifacts caused by the beginning and ending sections of vocals for example, where the pitch usually fluctuates "
     "a lot. It also makes the detector ignore noise in-between actual performances."},
    {"Pitch", "Detection accuracy",
     "<name>Accuracy</name> defines how quickly and accurately the detector will work at the expense of higher CPU "
     "usage."},
    {"Pitch", "FFT size",
     "<name>FFT size</name> defines the resolution of the pitch detector (for 44/48kHz sampling rates, automatically "
     "converted when needed). The higher it is, the more accurate the pitch will be, but its response will also be "
     "slower."},
    {"Pitch", "Auto-tune speed",
     "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. Higher speed makes the "
     "results immediately in tune, but can cause less natural results."},
    {"Pitch", "Auto-tune depth",
     "<name>Depth</name> defines how accurate the output should be. With 100% depth the output of the detector shall "
     "be exactly in tune. With a lower depth the plugin tolerates more deviation."},
};

bool Same(const char* a, const char* b) { return (a == nullptr || b == nullptr) ? a == b : std::strcmp(a, b) == 0; }

}  // namespace

KString KLFOHelpText(const char* group, const char* name) {
    for (const Entry& e : kEntries)
        if (Same(e.group, group) && Same(e.name, name)) return KString::FromUtf8(e.text);
    return KString();
}
