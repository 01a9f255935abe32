#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/dynamics/follower/KLevelFollower.h"
#include "dsp/dynamics/transfer/TransferCurve.h"

namespace {

// A follower with its detector off (the incoming values are the levels)
// through a 4:1 curve over a quarter, in the given curve domain.
void SetupFollower(KLevelFollower& f, KFollowerChannelState& state, int32_t domain, bool meters) {
    KLevelFollowerSettings s;
    s.Reset();
    s.sampleRate = 48000.0;
    s.curveDomain = domain;
    s.depth = 0.75;
    KTransferProcessor p;
    p.threshold = 0.25;
    p.ratio = 4.0;
    p.knee = 0.1;
    BuildTransferCurve(&p, 1, nullptr, s.curve, 0.0, true);
    f.SetDetectorOn(false);
    f.SetLevelMeter(meters);
    f.SetGainMeter(meters);
    f.SetupFollower(s);
    f.ResetChannel(state);
    f.InitChannel(state);
}

// With the meters on, the gains are the ones without meters bit for bit, the
// level meter holds the values raised to the floor and the last of them is
// the channel's level, in every curve domain.
TEST(KLevelFollowerMeters, DetectorOffGainsDoNotDependOnTheMeters) {
    for (const int32_t domain : {0, 1, 2}) {
        KLevelFollower plain, metered;
        KFollowerChannelState a, b;
        SetupFollower(plain, a, domain, false);
        SetupFollower(metered, b, domain, true);
        std::vector<float> x(48);
        for (size_t i = 0; i < x.size(); ++i) x[i] = i % 7 == 0 ? 0.0f : 0.02f * static_cast<float>(i);
        std::vector<float> g1 = x, g2 = x;
        plain.ProcessChannel(a, g1.data(), static_cast<int32_t>(x.size()));
        metered.ProcessChannel(b, g2.data(), static_cast<int32_t>(x.size()));
        EXPECT_EQ(g1, g2) << "domain " << domain;
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(b.levelMeter[static_cast<int32_t>(i)], x[i] < 1e-15f ? 1e-15f : x[i]) << i;
            EXPECT_TRUE(std::isfinite(b.gainMeter[static_cast<int32_t>(i)])) << i;
        }
        EXPECT_EQ(b.level, static_cast<double>(x.back()));
        EXPECT_EQ(a.level, b.level);
    }
}

// Fully linked stereo without detector: the outputs are multiplied by exactly
// the gains the follower writes when asked for them, with the same meters and
// level, in every curve domain, with and without meters, at short and odd
// block lengths, also when the keys are the audio being gained.
TEST(KLevelFollowerMeters, LinkedStereoAppliesTheGainsItWrites) {
    for (const int32_t domain : {0, 1, 2}) {
        for (const bool meters : {false, true}) {
            for (const int32_t n : {1, 6, 32, 101}) {
                for (const bool keyIsAudio : {false, true}) {
                    KLevelFollower writing, applying;
                    KFollowerChannelState w[2], a[2];
                    SetupFollower(writing, w[0], domain, meters);
                    SetupFollower(applying, a[0], domain, meters);
                    for (KLevelFollower* f : {&writing, &applying}) {
                        KFollowerChannelState& second = f == &writing ? w[1] : a[1];
                        f->ResetChannel(second);
                        f->InitChannel(second);
                    }
                    KFollowerChannelState* wp[2] = {&w[0], &w[1]};
                    KFollowerChannelState* ap[2] = {&a[0], &a[1]};
                    for (int32_t block = 0; block < 2; ++block) {
                        std::vector<float> left(static_cast<size_t>(n)), right(left.size());
                        for (size_t i = 0; i < left.size(); ++i) {
                            const float k = static_cast<float>(i + static_cast<size_t>(block * n));
                            left[i] = i % 5 == 0 ? 0.0f : 0.013f * k;
                            right[i] = 0.6f - 0.007f * k;
                        }
                        std::vector<float> ol = left, orr = right;
                        std::vector<float> keyL = keyIsAudio ? ol : left, keyR = keyIsAudio ? orr : right;
                        std::vector<float> gl(left.size(), 7.0f), gr(left.size(), 7.0f);
                        const float* keys[2] = {keyL.data(), keyR.data()};
                        float* gains[2] = {gl.data(), gr.data()};
                        writing.ProcessLinked(keys, gains, n, 2, wp, 1.0, true);
                        float* outs[2] = {ol.data(), orr.data()};
                        const float* applyKeys[2] = {keys[0], keys[1]};
                        if (keyIsAudio) applyKeys[0] = ol.data(), applyKeys[1] = orr.data();
                        applying.ProcessLinked(applyKeys, outs, n, 2, ap, 1.0, false);
                        const std::string at = "domain " + std::to_string(domain) + " meters " +
                                               std::to_string(meters) + " n " + std::to_string(n) + " key " +
                                               std::to_string(keyIsAudio) + " block " + std::to_string(block);
                        for (size_t i = 0; i < left.size(); ++i) {
                            const float audioL = keyIsAudio ? keyL[i] : left[i];
                            const float audioR = keyIsAudio ? keyR[i] : right[i];
                            EXPECT_EQ(ol[i], audioL * gl[i]) << at << " " << i;
                            EXPECT_EQ(orr[i], audioR * gr[i]) << at << " " << i;
                            if (meters) {
                                const int32_t k = static_cast<int32_t>(i);
                                EXPECT_EQ(a[0].levelMeter[k], w[0].levelMeter[k]) << at << " " << i;
                                EXPECT_EQ(a[0].gainMeter[k], w[0].gainMeter[k]) << at << " " << i;
                            }
                        }
                        EXPECT_EQ(a[0].level, w[0].level) << at;
                        EXPECT_EQ(applying.MeterChannels(), 1) << at;
                        EXPECT_TRUE(a[1].followsFirst) << at;
                    }
                }
            }
        }
    }
}

// Reading the audio from its own buffers gives the bits of copying it into
// the outputs first and multiplying them there: on the fused stereo road
// (square-root domain, fully linked) and off it, with the outputs apart from
// the audio or the audio itself.
TEST(KLevelFollowerMeters, GainingFromTheAudioEqualsCopyingItFirst) {
    struct Layout {
        const char* name;
        int audio[2], out[2];  // buffers of the pool
    };
    const Layout layouts[] = {{"apart", {0, 1}, {2, 3}}, {"in place", {0, 1}, {0, 1}}};
    constexpr int32_t n = 37;
    for (const int32_t domain : {1, 2}) {
        for (const double link : {1.0, 0.0}) {
            for (const Layout& layout : layouts) {
                KLevelFollower from, copied;
                KFollowerChannelState f[2], c[2];
                SetupFollower(from, f[0], domain, true);
                SetupFollower(copied, c[0], domain, true);
                for (KFollowerChannelState* s : {&f[1], &c[1]}) {
                    from.ResetChannel(*s);
                    from.InitChannel(*s);
                }
                KFollowerChannelState* fp[2] = {&f[0], &f[1]};
                KFollowerChannelState* cp[2] = {&c[0], &c[1]};
                for (int32_t block = 0; block < 2; ++block) {
                    std::vector<float> keyL(n), keyR(n);
                    std::vector<std::vector<float>> pool(4, std::vector<float>(n));
                    for (int32_t i = 0; i < n; ++i) {
                        const float k = static_cast<float>(i + block * n);
                        keyL[static_cast<size_t>(i)] = i % 5 == 0 ? 0.0f : 0.013f * k;
                        keyR[static_cast<size_t>(i)] = 0.6f - 0.007f * k;
                        for (size_t b = 0; b < pool.size(); ++b)
                            pool[b][static_cast<size_t>(i)] = 0.1f * static_cast<float>(b + 1) - 0.003f * k;
                    }
                    std::vector<std::vector<float>> expected = pool;
                    const float* keys[2] = {keyL.data(), keyR.data()};
                    const auto pointers = [&](std::vector<std::vector<float>>& p, const int(&at)[2]) {
                        return std::array<float*, 2>{p[static_cast<size_t>(at[0])].data(),
                                                     p[static_cast<size_t>(at[1])].data()};
                    };
                    const std::array<float*, 2> audio = pointers(pool, layout.audio);
                    const std::array<float*, 2> outs = pointers(pool, layout.out);
                    const float* audioIn[2] = {audio[0], audio[1]};
                    from.ProcessLinkedFrom(keys, audioIn, outs.data(), n, 2, fp, link);
                    const std::array<float*, 2> eAudio = pointers(expected, layout.audio);
                    const std::array<float*, 2> eOuts = pointers(expected, layout.out);
                    for (int32_t j = 0; j < 2; ++j)
                        if (eAudio[static_cast<size_t>(j)] != eOuts[static_cast<size_t>(j)])
                            std::copy(eAudio[static_cast<size_t>(j)], eAudio[static_cast<size_t>(j)] + n,
                                      eOuts[static_cast<size_t>(j)]);
                    copied.ProcessLinked(keys, eOuts.data(), n, 2, cp, link, false);
                    const std::string at = std::string(layout.name) + " domain " + std::to_string(domain) + " link " +
                                           std::to_string(link) + " block " + std::to_string(block);
                    for (size_t b = 0; b < pool.size(); ++b)
                        EXPECT_EQ(0, std::memcmp(pool[b].data(), expected[b].data(), sizeof(float) * n))
                            << at << " buffer " << b;
                    for (int32_t j = 0; j < 2; ++j) {
                        EXPECT_EQ(f[j].level, c[j].level) << at;
                        EXPECT_EQ(f[j].followsFirst, c[j].followsFirst) << at;
                    }
                    EXPECT_EQ(from.MeterChannels(), copied.MeterChannels()) << at;
                    for (int32_t i = 0; i < n; ++i) {
                        EXPECT_EQ(f[0].levelMeter[i], c[0].levelMeter[i]) << at << " " << i;
                        EXPECT_EQ(f[0].gainMeter[i], c[0].gainMeter[i]) << at << " " << i;
                    }
                }
            }
        }
    }
}

// The stereo pair's own entry multiplies the audio by exactly the gains the
// linked road writes when asked for them (a road that never takes the
// pair's), with the same level and meters, whether the pair's road is open
// or not: the detector on or off, every curve domain, an input gain of 0,
// the meters on or off, blocks of one frame to over a chunk. Each case
// changes the set-up after the first blocks (the road closes or opens with
// it), so a road left open or shut by a stale set-up would show.
TEST(KLevelFollowerMeters, PairEntryEqualsTheLinkedEntry) {
    struct Case {
        int32_t domain;
        bool detector;
        double inputGain;
        int32_t laterDomain;
        bool laterDetector;
    };
    const Case cases[] = {
        {1, false, 1.0, 2, false}, {1, false, 1.0, 1, true},  {1, false, 2.0, 0, false}, {2, false, 1.0, 1, false},
        {1, true, 1.0, 1, false},  {1, false, 0.0, 1, false}, {0, false, 1.0, 1, false},
    };
    const int32_t sizes[] = {37, 1, 1024, 1025, 64, 37, 1025, 16};
    for (const bool meters : {true, false}) {
        for (const Case& c : cases) {
            KLevelFollower pair, linked;
            KFollowerChannelState p[2], l[2];
            KFollowerChannelState* pp[2] = {&p[0], &p[1]};
            KFollowerChannelState* lp[2] = {&l[0], &l[1]};
            const auto setup = [&](int32_t domain, bool detector, double gain) {
                for (KLevelFollower* f : {&pair, &linked}) {
                    KLevelFollowerSettings s;
                    s.Reset();
                    s.sampleRate = 48000.0;
                    s.curveDomain = domain;
                    s.depth = 0.75;
                    s.inputGain = gain;
                    KTransferProcessor t;
                    t.threshold = 0.25;
                    t.ratio = 4.0;
                    t.knee = 0.1;
                    BuildTransferCurve(&t, 1, nullptr, s.curve, 0.0, true);
                    f->SetDetectorOn(detector);
                    f->SetLevelMeter(meters);
                    f->SetGainMeter(meters);
                    f->SetupFollower(s);
                }
                for (KFollowerChannelState* s : {&p[0], &p[1]}) pair.InitChannel(*s);
                for (KFollowerChannelState* s : {&l[0], &l[1]}) linked.InitChannel(*s);
            };
            for (KFollowerChannelState* s : {&p[0], &p[1], &l[0], &l[1]}) pair.ResetChannel(*s);
            setup(c.domain, c.detector, c.inputGain);
            int32_t block = 0;
            for (const int32_t n : sizes) {
                if (block == 3) setup(c.laterDomain, c.laterDetector, c.inputGain);
                std::vector<float> key(static_cast<size_t>(n)), audioL(key.size()), audioR(key.size());
                for (int32_t i = 0; i < n; ++i) {
                    const float k = static_cast<float>(i + 97 * block);
                    key[static_cast<size_t>(i)] = i % 7 == 0 ? 0.0f : 0.4f * std::sin(0.05f * k);
                    audioL[static_cast<size_t>(i)] = 0.3f * std::cos(0.031f * k);
                    audioR[static_cast<size_t>(i)] = -0.2f + 0.001f * static_cast<float>(i % 300);
                }
                std::vector<float> outL(key.size(), 9.0f), outR(key.size(), 9.0f);
                std::vector<float> gainL(key.size(), 7.0f), gainR(key.size(), 7.0f);
                const float* keys[2] = {key.data(), key.data()};
                const float* audio[2] = {audioL.data(), audioR.data()};
                float* outs[2] = {outL.data(), outR.data()};
                float* gains[2] = {gainL.data(), gainR.data()};
                pair.ProcessLinkedPairFrom(keys, audio, outs, n, pp);
                linked.ProcessLinked(keys, gains, n, 2, lp, 1.0, true);
                const std::string at = std::string(meters ? "meters" : "no meters") + " domain " +
                                       std::to_string(c.domain) + " detector " + std::to_string(c.detector) + " gain " +
                                       std::to_string(c.inputGain) + " block " + std::to_string(block);
                for (size_t i = 0; i < key.size(); ++i) {
                    const float el = audioL[i] * gainL[i], er = audioR[i] * gainR[i];
                    ASSERT_EQ(0, std::memcmp(&outL[i], &el, sizeof el)) << at << " " << i;
                    ASSERT_EQ(0, std::memcmp(&outR[i], &er, sizeof er)) << at << " " << i;
                }
                for (int32_t j = 0; j < 2; ++j) {
                    EXPECT_EQ(std::memcmp(&p[j].level, &l[j].level, sizeof p[j].level), 0) << at;
                    EXPECT_EQ(p[j].followsFirst, l[j].followsFirst) << at;
                }
                EXPECT_EQ(pair.MeterChannels(), linked.MeterChannels()) << at;
                if (meters) {
                    const size_t bytes = sizeof(float) * key.size();
                    EXPECT_EQ(0, std::memcmp(p[0].levelMeter.Data(), l[0].levelMeter.Data(), bytes)) << at;
                    EXPECT_EQ(0, std::memcmp(p[0].gainMeter.Data(), l[0].gainMeter.Data(), bytes)) << at;
                }
                ++block;
            }
        }
    }
}

}  // namespace
