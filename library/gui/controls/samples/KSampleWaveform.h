#pragma once
// The waveform of a sample's channels drawn into a bitmap: time from left to
// right (or, vertical, from bottom to top), the value on a linear (0),
// absolute (1), squared (2) or decibel scale (3: 80 dB, 4: 120 dB). With at
// least as many frames as pixels each pixel column is one span from its
// frames' minimum to maximum; with fewer the frames are joined by
// antialiased lines. Every pixel touched ends with alpha 240 or more, so a
// caller that starts from transparent pixels sees what was drawn.
#include "gui/drawing/bitmaps/KBitmap.h"

#include <cstdint>

class KAudioSample;

// The line primitive's colour: blue, green, red, alpha and the mark value
// the alpha of touched pixels is raised to.
struct KMarkedColour {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;
    uint8_t mark;
};

// An antialiased line inside the bitmap's clip rectangle from `from`
// (exclusive of nothing) to `to`, which is drawn with full weight.
void DrawMarkedLine(KBitmap& bitmap, KPoint from, KPoint to, const KMarkedColour& colour);

// The plotted value of a sample value under a scale mode (others plot as 0).
double PlotSampleValue(double value, int32_t scaleMode);

// Frames firstFrame ... lastFrame of every channel; valueHigh maps to the
// top (left when vertical) edge. Throws KException "Bitmap is not
// initialized." for an empty bitmap. Frames outside the sample read as 0.
void PaintSampleWaveform(const KAudioSample& sample, KBitmap& bitmap, bool vertical, int32_t firstFrame,
                         int32_t lastFrame, double valueLow, double valueHigh, uint32_t colourEven, uint32_t colourOdd,
                         int32_t scaleMode);
