// ns per stereo frame of one dynamics engine at 48 kHz through the plug-in
// frame (1 and 4 followers, EQ off and on with two Peak bands, blocks of 32,
// 64 and 512), and
// microseconds per parameter update while "Threshold" moves every block.
// Beside each, in alternating batches of the same run, a plain reference: a
// stereo peak compressor written as one per-sample loop (linked peak level,
// one-pole attack and release, a 4:1 gain computer in decibels through the C
// library's log and exp), the kind of loop a simple open-source compressor
// runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "../tests/support/VandrelTestEngine.h"
#include "support/FrameBenchSupport.h"

namespace {

constexpr double kRate = 48000.0;

class PlainCompressor {
public:
    void Process(float* l, float* r, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const double x = std::max(std::fabs(l[i]), std::fabs(r[i]));
            level_ = x > level_ ? attack_ * (level_ - x) + x : release_ * (level_ - x) + x;
            const double db = 20.0 * std::log10(level_ + 1e-15);
            const double over = db - threshold_;
            const double gain = over > 0.0 ? std::pow(10.0, -over * (1.0 - 1.0 / ratio_) / 20.0) : 1.0;
            l[i] = static_cast<float>(l[i] * gain);
            r[i] = static_cast<float>(r[i] * gain);
        }
    }

private:
    double level_ = 0.0;
    double attack_ = std::exp(-1.0 / (0.005 * kRate));
    double release_ = std::exp(-1.0 / (0.1 * kRate));
    double threshold_ = -20.0;
    double ratio_ = 4.0;
};

struct Setup {
    int32_t followers;
    bool eq;
};

void Configure(testsupport::VandrelTestEngine& e, const Setup& s) {
    e.Compressor(-20.0, 4.0, 0.005, 0.1);
    for (int32_t n = 1; n < s.followers; ++n) {
        testsupport::VandrelTestEngine::SetOn(e.engine->Follower(n).group, true);
        testsupport::VandrelTestEngine::SetItem(e.engine->Follower(n).operation, 5);
    }
    testsupport::VandrelTestEngine::SetOn(e.engine->EqGroup(), s.eq);
    if (!s.eq) return;
    // Two Peak bands.
    e.PeakBand(0, 316.0, 4.0);
    e.PeakBand(1, 3160.0, 4.0);
}

// Runs the engine and the reference in alternating batches; the benchmark's
// own time is the engine's, the counters give both per frame and the ratio.
void EngineBlocks(benchmark::State& state, Setup setup, bool automate) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    testsupport::VandrelTestEngine e(kRate, 2);
    Configure(e, setup);
    std::vector<float> l = benchsupport::Noise(n, 1), r = benchsupport::Noise(n, 2);
    std::vector<float> sl(static_cast<size_t>(n)), sr(static_cast<size_t>(n));
    std::vector<float> ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
    const int32_t stride = std::max(e.engine->GetChannelStride(), 2);
    std::vector<float*> ins(static_cast<size_t>(2 * stride), nullptr), outs(static_cast<size_t>(2 * stride), nullptr);
    ins[0] = l.data();
    ins[1] = r.data();
    ins[static_cast<size_t>(stride)] = sl.data();
    ins[static_cast<size_t>(stride + 1)] = sr.data();
    outs[0] = ol.data();
    outs[1] = orr.data();
    PlainCompressor plain;
    std::vector<float> pl = l, pr = r;
    KParameter& threshold = e.engine->Processor(0).threshold;
    for (int k = 0; k < 8; ++k) e.host->Process(ins, outs, n);

    using Clock = std::chrono::steady_clock;
    const int batch = std::max(1, 16384 / n);
    double engineNs = 0.0, referenceNs = 0.0, updateNs = 0.0;
    int64_t step = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < batch; ++k) {
            if (automate) testsupport::VandrelTestEngine::Set(threshold, 0.25 + 0.05 * static_cast<double>(++step % 8));
            e.host->Process(ins, outs, n);
        }
        const auto t1 = Clock::now();
        for (int k = 0; k < batch; ++k) {
            std::copy(l.begin(), l.end(), pl.begin());
            std::copy(r.begin(), r.end(), pr.begin());
            plain.Process(pl.data(), pr.data(), n);
        }
        const auto t2 = Clock::now();
        if (automate) {
            for (int k = 0; k < batch; ++k) {
                testsupport::VandrelTestEngine::Set(threshold, 0.25 + 0.05 * static_cast<double>(++step % 8));
                e.engine->UpdateParameters();
            }
            updateNs += std::chrono::duration<double, std::nano>(Clock::now() - t2).count();
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(ol.data());
        benchmark::DoNotOptimize(pl.data());
    }
    const double frames = static_cast<double>(state.iterations()) * batch * n;
    state.counters["ns_per_frame"] = engineNs / frames;
    state.counters["reference_ns_per_frame"] = referenceNs / frames;
    state.counters["ratio"] = engineNs / referenceNs;
    if (automate) state.counters["update_us"] = updateNs / (static_cast<double>(state.iterations()) * batch) / 1000.0;
}

void BM_OneFollower(benchmark::State& s) { EngineBlocks(s, {1, false}, false); }
void BM_FourFollowers(benchmark::State& s) { EngineBlocks(s, {4, false}, false); }
void BM_OneFollowerEq(benchmark::State& s) { EngineBlocks(s, {1, true}, false); }
void BM_FourFollowersEq(benchmark::State& s) { EngineBlocks(s, {4, true}, false); }
void BM_ThresholdAutomated(benchmark::State& s) { EngineBlocks(s, {1, false}, true); }
// Every update marks the EQ for a rebuild before its next block.
void BM_ThresholdAutomatedEq(benchmark::State& s) { EngineBlocks(s, {1, true}, true); }

}  // namespace

BENCHMARK(BM_OneFollower)->Arg(32)->Arg(64)->Arg(512)->UseManualTime();
BENCHMARK(BM_FourFollowers)->Arg(32)->Arg(64)->Arg(512)->UseManualTime();
BENCHMARK(BM_OneFollowerEq)->Arg(64)->Arg(512)->UseManualTime();
BENCHMARK(BM_FourFollowersEq)->Arg(64)->Arg(512)->UseManualTime();
BENCHMARK(BM_ThresholdAutomated)->Arg(64)->Arg(512)->UseManualTime();
BENCHMARK(BM_ThresholdAutomatedEq)->Arg(64)->Arg(512)->UseManualTime();
