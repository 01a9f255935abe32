#pragma once
// A compressor EQ (five bands, all off at -24 dB, no module filters, 48 kHz, under a
// reader/writer owner lock) shown in a plain editor whose plot is (0, 0, 300,
// 240): 100 pixels per decade from 20 Hz, 5 pixels per dB from -24 to 24.
// The rig answers the band events as the band parameters do (the band's
// applied values follow its values) and counts them.
#include "core/locks/KReadWriteLock.h"
#include "gui/graphs/eq/KEqResponseGraph.h"
#include "gui/graphs/eq/KPointGraph.h"

#include "../GraphTestSupport.h"
#include "support/EqProcessingRig.h"

#include <cmath>
#include <vector>

namespace eqgraphtest {

// The fixed style with the point graph's two opacities.
struct EqStyle : graphtest::FixedStyle {
    int32_t GetMetric(int32_t index) override {
        return index == 41 ? 230 : index == 42 ? 25 : graphtest::FixedStyle::GetMetric(index);
    }
};

// Declared after the graph, so it leaves the graph's events before they go.
struct EventRecorder : KEventReceiver {
    explicit EventRecorder(testsupport::EqRig& audio) : audio(audio) {}
    void OnChanged(const KPointGraphEventArgs& a) {
        changed.push_back(a.band);
        audio.eq.Band(a.band).SnapSmoothed();
    }
    void OnToggled(const KPointGraphEventArgs& a) {
        toggled.push_back(a.band);
        audio.eq.Band(a.band).SnapSmoothed();
    }
    void OnSelection(const KPointGraphEventArgs&) { ++selections; }
    testsupport::EqRig& audio;
    std::vector<int32_t> changed;  // OnBandChanged, in order
    std::vector<int32_t> toggled;
    int32_t selections = 0;
};

struct EqGraphRig {
    testsupport::EqRig audio;
    KReadWriteLock lock;
    graphtest::EditorRig view{301, 241};
    KEqBandGraph graph{audio.eq};
    KEqResponseGraph response;
    EventRecorder events{audio};

    EqGraphRig() {
        audio.eq.SetOwnerLock(&lock);
        // The bands that are off wait along the bottom edge, out of the way.
        for (auto& b : audio.eq.bands) b->y = -24.0;
        response.owner = &audio.eq;
        response.fillAlpha = 0.4f;
        view.editor.AddGraph(&graph, false);
        view.editor.AddGraph(&response, false);
        graph.OnViewChanged(view.editor);
        response.OnViewChanged(view.editor);
        graph.OnBandChanged.AddHandler(&events, &EventRecorder::OnChanged);
        graph.OnBandToggled.AddHandler(&events, &EventRecorder::OnToggled);
        graph.OnSelectionChanged.AddHandler(&events, &EventRecorder::OnSelection);
        Block();  // hands the owner lock to the band list
    }
    KEqBand& Band(int32_t i) { return audio.eq.Band(i); }
    KEqBand& Peak(int32_t i, double hz, double db) { return audio.Peak(i, hz, db); }
    // The band's point as the hit tests see it.
    KPoint At(int32_t i) {
        return KPoint{static_cast<int32_t>(graph.ToPixelX(Band(i).x)), static_cast<int32_t>(graph.ToPixelY(Band(i).y))};
    }
    int32_t Send(int32_t code, KPoint p, uint8_t modifiers = 0, int32_t wheel = 0) {
        KInputEvent e{};
        e.code = code;
        e.x = p.x;
        e.y = p.y;
        e.modifiers = modifiers;
        e.wheelDelta = wheel;
        return graph.OnMouse(view.editor, e);
    }
    // One audio block: the cascade is rebuilt from the bands when they changed.
    bool Block(int32_t frames = 256) {
        std::vector<std::vector<float>> io = {testsupport::EqSine(1000.0, frames), testsupport::EqSine(1000.0, frames)};
        return audio.Process(io);
    }
    // The level change in dB that the EQ applies to a steady sine at hz.
    double MeasuredGain(double hz) {
        constexpr int32_t n = 16384;
        std::vector<std::vector<float>> io = {testsupport::EqSine(hz, n), testsupport::EqSine(hz, n)};
        const std::vector<float> in = io[0];
        audio.Process(io);
        return 20.0 * std::log10(testsupport::EqRms(io[0].data(), n / 2, n) / testsupport::EqRms(in.data(), n / 2, n));
    }
    KBitmap Paint() {
        EqStyle style;
        return graphtest::PaintEditor(view.editor, style, 0xFF202830u);
    }
};

}  // namespace eqgraphtest
