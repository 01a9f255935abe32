#pragma once
// Waveform pictures of an audio sample, drawn into a bitmap: time runs along
// x (or along y, downwards, when vertical), amplitude across. Each time
// column covers its share of the frames first..last; per channel its
// smallest to largest sample is drawn in the first colour and the band of
// its RMS level in the second, the channels one over the other.
//
// The amplitude axis shows low..high: with amplitude mode 0 signed sample
// values (upwards, or rightwards when vertical), otherwise magnitudes from
// the axis' start. The level renderer draws magnitudes in decibels mapped
// through its level range instead, spreading the columns over worker
// threads for long samples. Pixels are written as they are (no blending);
// the rest of the bitmap is left alone.
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

class KAudioSample;
class KBitmap;

void DrawWaveformDirect(const KAudioSample& sample, KBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                        float low, float high, KColor firstColour, KColor secondColour, int32_t amplitudeMode);

class KWaveformRenderer {
public:
    bool vertical = false;
    int32_t first = 0;
    int32_t last = 0;
    float amplitudeLow = -1.0f;
    float amplitudeHigh = 1.0f;
    double levelLow = -140.0;
    double levelHigh = 0.0;
    KColor firstColour{0xFFFFFFFFu};
    KColor secondColour{0xFF808080u};

    // The hardware threads less one, at least one, once known.
    int32_t WorkerCount() const { return workers_; }
    void Render(const KAudioSample& sample, KBitmap& bitmap);

private:
    int32_t workers_ = 0;
};
