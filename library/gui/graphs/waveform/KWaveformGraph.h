#pragma once
// KWaveformGraph: an audio sample shown as a waveform picture in a graph
// editor. Time runs along one axis, amplitude along the other, both
// following the editor's view. The picture is rendered into a bitmap the
// graph owns, again only when the plot size changed or a render is asked
// for (a view change asks for one); every other paint stretches the cached
// bitmap into the plot. Optionally the sample's length is written in the
// plot's top right corner as seconds and milliseconds ("1.500").
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/graphs/KGraph.h"
#include "gui/graphs/waveform/KWaveformDrawing.h"

class KAudioSample;

class KWaveformGraph : public KGraph {
public:
    // ---- waveform flags
    // Time along y, amplitude along x.
    static constexpr uint8_t kVertical = 0x01;
    static constexpr uint8_t kRenderNeeded = 0x02;
    // Through the level renderer (decibels by the level range).
    static constexpr uint8_t kLevelRenderer = 0x04;
    static constexpr uint8_t kLengthLabel = 0x08;

    KWaveformGraph() { alphaFactor = 0.75f; }

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    // Every change of the view or the layout renders again.
    void OnViewChanged(KGraphEditor& /*editor*/) override { waveformFlags |= kRenderNeeded; }

    // Brings the bitmap up to date with the plot and the sample.
    void RenderWaveform(KGraphEditor& editor, KDrawer& drawer);
    const KBitmap& GetBitmap() const { return bitmap_; }
    // The length label of a sample: "{seconds}.{milliseconds;03}".
    static KString LengthText(int64_t frames, double sampleRate);

    // Not owned; set kRenderNeeded when its content changed.
    const KAudioSample* sample = nullptr;
    uint8_t waveformFlags = kRenderNeeded;
    double levelRange[2] = {-140.0, 0.0};
    int32_t fontIndex = 4;
    // 0: the view's amplitude positions 0..1 stand for sample values -1..1.
    int32_t amplitudeMode = 0;
    // -1: all channels.
    int32_t channel = -1;
    KWaveformRenderer renderer;
    int32_t renderCount = 0;

private:
    KBitmap bitmap_;
};
