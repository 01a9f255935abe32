// Default layout of a detector EQ's bands.
#include <memory>

#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqCompressorProcessing.h"

namespace {

void SetBand(KEqBand& b, double x, double gain, int32_t type, double q, bool on) {
    b.x = x;
    b.y = gain;
    b.type = type;
    b.q = q;
    b.on = on ? 1 : 0;
}
}  // namespace

void ResetEqBands(KEqShapeProcessor& eq, bool reset) {
    const int32_t count = eq.BandCount();
    const bool changed = eq.BandPointCount() != count;
    if (reset || changed) {
        while (eq.BandPointCount() < count) {
            eq.bands.push_back(std::make_unique<KEqBand>(eq.Variant()));
            eq.bands.back()->eq = &eq;
            if (eq.bands.back()->dynamics) eq.bands.back()->dynamics->ResizeLinkGrid(eq.ChannelCount());
        }
        eq.bands.resize(static_cast<size_t>(count));
        // The low and high shelf types of the variant.
        const bool compressor = eq.Variant() == KEqVariant::Compressor;
        const int32_t lowShelf = compressor ? 4 : 2;
        const int32_t highShelf = compressor ? 5 : 3;
        if (count == 3) {
            SetBand(eq.Band(0), 2.3010299956639813, -3.0, lowShelf, 0.9, false);
            SetBand(eq.Band(2), 4.0, -3.0, highShelf, 0.9, false);
            SetBand(eq.Band(1), eq.Band(0).x * 0.5 + 2.0, 3.0, 0, 0.9, false);
        } else {
            for (int32_t j = 0; j < count; ++j) {
                KEqBand& b = eq.Band(j);
                SetBand(b, kLog10Of20 + (j + 1) * (kLog10Of20000 - kLog10Of20) / (count + 1), 0.0, 0,
                        0.8746168546108438, j == count / 2);
                b.harmonicsDepth = 0.0;
                b.harmonicsMaxCount = 16;
                b.harmonicsSemitones = 12.0;
                for (uint8_t& item : b.harmonicItems) item = 1;
                b.harmonicsLinear = 0;
                b.channelEnable[0] = b.channelEnable[1] = 1;
                b.mute = 0;
                b.order = b.DefaultOrder();
                if (b.dynamics) {
                    b.dynamics->Reset(KEqBand::kDefaultWidth);
                    // Processing reads one row and column per channel.
                    b.dynamics->ResizeLinkGrid(eq.ChannelCount());
                }
            }
            if (count > 0) {
                SetBand(eq.Band(0), eq.Band(0).x, 0.0, lowShelf, eq.Band(0).q, eq.Band(0).on);
                KEqBand& last = eq.Band(count - 1);
                SetBand(last, last.x, 0.0, highShelf, last.q, last.on);
            }
        }
    }
    eq.graph.points.clear();
    for (int32_t j = 0; j < eq.BandPointCount(); ++j) {
        eq.Band(j).SnapSmoothed();
        eq.graph.points.push_back(&eq.Band(j));
    }
    if (eq.binder != nullptr) eq.binder->BindBands(eq);
    // The running gains belong to the bands as they were: the next rebuild
    // designs from the static gains.
    if (KEqCompressorProcessing* p = eq.CompressorProcessing()) p->Cascade().runningGainsValid = 0;
}
