#include "gui/graphs/waveform/KWaveformGraph.h"

#include "gui/drawing/KDrawer.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/graphs/KGraphText.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "io/audio/KAudioSample.h"

#include <algorithm>
#include <cmath>
#include <vector>

KString KWaveformGraph::LengthText(int64_t frames, double sampleRate) {
    const auto ms = static_cast<int64_t>(std::nearbyint(sampleRate > 0.0 ? frames * 1000.0 / sampleRate : 0.0));
    return KString::FromInteger(ms / 1000) + KString(".") + KString::FromInteger(ms % 1000, 10, 3, u'0');
}

void KWaveformGraph::RenderWaveform(KGraphEditor& editor, KDrawer& drawer) {
    const KRect& plot = editor.GetPlotRect();
    const KSize size{plot.right - plot.left + 1, plot.bottom - plot.top + 1};
    if (!sample || size.width < 0 || size.height < 0) {
        bitmap_.Release();
        return;
    }
    if (!(waveformFlags & kRenderNeeded) && bitmap_.Width() == size.width && bitmap_.Height() == size.height) return;
    waveformFlags &= static_cast<uint8_t>(~kRenderNeeded);
    ++renderCount;
    bitmap_.Resize(size);
    bitmap_.Fill(KColor(0x00FFFFFFu));

    KColor first = GetColor(editor, drawer);
    first.SetAlpha(255);
    KColor second = first;
    uint8_t hue, saturation, value;
    ColorToHSV(first, hue, saturation, value);
    if ((customColor >> 24) != 0) {
        HSVToColor(second, static_cast<uint8_t>(hue + 40), saturation, value);
    } else {
        const auto bright = static_cast<uint8_t>(std::max<int32_t>(value, 64));
        HSVToColor(first, 0, 255, bright);
        HSVToColor(second, 96, 255, bright);
    }
    first.SetAlpha(255);
    second.SetAlpha(255);

    const bool vertical = (waveformFlags & kVertical) != 0;
    const double timeStart = vertical ? editor.ViewYStart() : editor.ViewXStart();
    const double timeEnd = vertical ? editor.ViewYEnd() : editor.ViewXEnd();
    double low = vertical ? editor.ViewXStart() : editor.ViewYStart();
    double high = vertical ? editor.ViewXEnd() : editor.ViewYEnd();

    if (channel >= 0 && channel >= sample->GetChannelArrayCount()) {
        bitmap_.Release();
        return;
    }
    KAudioSample one;
    const KAudioSample* shown = sample;
    if (channel >= 0) {
        float* data[1] = {sample->GetChannel(channel)};
        one.AttachBuffers(data, 1, sample->GetLength(), 0);
        one.SetSampleRate(sample->GetSampleRate());
        shown = &one;
    }
    const int32_t length = sample->GetLength();
    int32_t firstFrame = std::min(length - 1, static_cast<int32_t>(timeStart * length));
    int32_t lastFrame = std::min(length - 1, static_cast<int32_t>(timeEnd * length));
    if (firstFrame < 1) firstFrame = 0;
    if (lastFrame < 1) lastFrame = 0;

    if (waveformFlags & kLevelRenderer) {
        renderer.vertical = vertical;
        renderer.first = firstFrame;
        renderer.last = lastFrame;
        renderer.amplitudeLow = static_cast<float>(2.0 * low - 1.0);
        renderer.amplitudeHigh = static_cast<float>(2.0 * high - 1.0);
        renderer.levelLow = levelRange[0];
        renderer.levelHigh = levelRange[1];
        renderer.firstColour = first;
        renderer.secondColour = second;
        renderer.Render(*shown, bitmap_);
    } else {
        if (amplitudeMode == 0) {
            low = 2.0 * low - 1.0;
            high = 2.0 * high - 1.0;
        }
        DrawWaveformDirect(*shown, bitmap_, vertical, firstFrame, lastFrame, static_cast<float>(low),
                           static_cast<float>(high), first, second, amplitudeMode);
    }
    bitmap_.SetChanged();
}

void KWaveformGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    if (!sample) return;
    RenderWaveform(editor, drawer);
    const KRect& plot = editor.GetPlotRect();
    const KColor colour = GetColor(editor, drawer);
    if (bitmap_.Width() > 0)
        drawer.StretchBlt(plot, &bitmap_, KRect{0, 0, bitmap_.Width() - 1, bitmap_.Height() - 1}, colour.Alpha(),
                          KDrawMode::AlphaBlend);
    if (waveformFlags & kLengthLabel) {
        // The graph's colour, opaque: the label reads on the plot whatever the picture's alpha.
        KColor ink = colour;
        ink.SetAlpha(255);
        GraphTextOut(drawer, drawer.GetStyleFont(fontIndex), plot,
                     LengthText(sample->GetLength(), sample->GetSampleRate()), 2, ink);
    }
}
