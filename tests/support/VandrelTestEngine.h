#pragma once
// One dynamics engine driven the way a host drives it: set up at a rate and
// channel count, parameters set by key in their own units, blocks of audio
// through main and side-chain buses. Shared by the engine's tests.
#include "TestHostAdapter.h"
#include "modules/dynamics/KVandrel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class VandrelTestEngine {
public:
    explicit VandrelTestEngine(double rate = 48000.0, int32_t channels = 2, int32_t oversampling = 1,
                               const KVandrelDefinitionOptions& options = {})
        : channels_(channels) {
        auto e = std::make_unique<KVandrel>();
        e->SetDefinitionOptions(options);
        engine = e.get();
        host = std::make_unique<TestHostAdapter>(std::move(e));
        host->Configure(rate, channels, channels);
        if (oversampling > 1) {
            engine->SetOversampling(oversampling);
            host->Configure(rate, channels, channels);
        }
    }

    // The engine inside a plug-in of the test's: the host drives top, and
    // place puts an engine into it (after top's initialisation, before the
    // set-up) and answers it.
    VandrelTestEngine(std::unique_ptr<KAudioPlugin> top, const std::function<KVandrel*(KAudioPlugin&)>& place,
                      double rate = 48000.0, int32_t channels = 2)
        : channels_(channels) {
        KAudioPlugin& plugin = *top;
        host = std::make_unique<TestHostAdapter>(std::move(top));
        engine = place(plugin);
        host->Configure(rate, channels, channels);
    }

    KParameter& Find(const std::string& key) const {
        for (int32_t i = 0; i < engine->GetParameterCount(); ++i) {
            KParameter* p = engine->GetParameter(i);
            if (p->GetIdentifier().ToUtf8() == key) return *p;
        }
        throw std::runtime_error("no parameter " + key);
    }
    // A continuous parameter in its own units.
    static void Set(KParameter& p, double value) { Normalized(p, p.GetValueObject()->ValueToNormalized(value)); }
    static void SetOn(KParameter& p, bool on) { Normalized(p, on ? 1.0 : 0.0); }
    // A list parameter's item.
    static void SetItem(KParameter& p, int32_t index) {
        const int32_t n = p.GetStepCount();
        Normalized(p, (index + 0.5) / n);
    }
    static void Normalized(KParameter& p, double x) {
        p.SetNormalizedValue(x);
        p.NotifyChanged(p.GetNormalizedValue());
    }

    // The known setting of the measurements: one follower (peak, link 1),
    // one processor at threshold dB and ratio, knee 0, the curve taken in
    // decibels ("Logarithmic"), everything else off.
    // The default times read a sine's peak: an immediate attack and a release
    // slow enough to leave 0.01 dB of ripple at 1 kHz.
    void Compressor(double thresholdDb, double ratio, double attack = 0.0, double release = 1.0) {
        SetItem(engine->General().shapeMode, 2);
        for (int32_t n = 1; n <= 4; ++n) {
            SetOn(engine->Follower(n - 1).group, n == 1);
            SetOn(engine->Processor(n - 1).group, n == 1);
        }
        Set(engine->Processor(0).threshold, std::sqrt(std::pow(10.0, thresholdDb / 20.0)));
        Set(engine->Processor(0).ratio, ratio);
        Set(engine->Processor(0).knee, 0.0);
        Set(engine->Follower(0).attack, attack);
        Set(engine->Follower(0).release, release);
        Set(engine->Follower(0).linkChannels, 1.0);
    }

    // Switches band index of the engine's EQ on as a Peak at hz with gain db
    // and marks the EQ changed (the band values bypass the engine's parameters).
    KEqBand& PeakBand(int32_t index, double hz, double db) {
        KEqShapeProcessor& eq = engine->BandEq().Processor();
        KEqBand& band = eq.Band(index);
        band.on = 1;
        band.type = 0;
        band.x = std::log10(hz);
        band.y = db;
        band.SnapSmoothed();
        eq.MarkSettingsChanged();
        return band;
    }

    // Runs input (one vector per channel, equal lengths) through the engine
    // in blocks of blockSize; side-chain channels are silent unless given.
    // Without channels, one block of blockSize runs with no buffers.
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& input, int32_t blockSize,
                                        const std::vector<std::vector<float>>* sideChain = nullptr) {
        const int32_t total = input.empty() ? blockSize : static_cast<int32_t>(input[0].size());
        std::vector<std::vector<float>> out(input.size(), std::vector<float>(static_cast<size_t>(total)));
        std::vector<std::vector<float>> in = input;
        std::vector<std::vector<float>> side(input.size(), std::vector<float>(static_cast<size_t>(total)));
        if (sideChain != nullptr) side = *sideChain;
        for (int32_t start = 0; start < total; start += blockSize) {
            const int32_t n = std::min(blockSize, total - start);
            // Bus-major slots: the plug-in's stride per bus, the first channels used.
            const int32_t stride = std::max(engine->GetChannelStride(), channels_);
            std::vector<float*> ins(static_cast<size_t>(2 * stride), nullptr);
            std::vector<float*> outs(static_cast<size_t>(2 * stride), nullptr);
            for (int32_t c = 0; c < channels_; ++c) {
                ins[static_cast<size_t>(c)] = in[static_cast<size_t>(c)].data() + start;
                ins[static_cast<size_t>(stride + c)] = side[static_cast<size_t>(c)].data() + start;
                outs[static_cast<size_t>(c)] = out[static_cast<size_t>(c)].data() + start;
            }
            host->Process(ins, outs, n);
        }
        return out;
    }

    // Sets the engine up again for another channel count (same rate).
    void Reconfigure(double rate, int32_t channels) {
        channels_ = channels;
        host->Configure(rate, channels, channels);
    }

    KVandrel* engine;
    std::unique_ptr<TestHostAdapter> host;

private:
    int32_t channels_;
};

// Peak level in dB of x over [from, to).
inline double PeakDb(const std::vector<float>& x, size_t from, size_t to) {
    double m = 0.0;
    for (size_t i = from; i < to; ++i) m = std::max(m, static_cast<double>(std::fabs(x[i])));
    return 20.0 * std::log10(m);
}

}  // namespace testsupport
