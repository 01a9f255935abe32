// Every public parameter of the product switched while a tone plays: the
// largest sample step around the switch, against the local level, stays
// that of the steady signal, and a switch that changes nothing audible (the
// channel link with the same signal on both channels) changes no sample.
#include "support/ProductHost.h"
#include "support/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using testsupport::ProductHost;

namespace {

constexpr int32_t kPublicCount = 17;
constexpr int32_t kLink = 8;
constexpr size_t kSwitchAt = 47 * 512;  // a block start, 0.5 s in
constexpr size_t kLength = 48000 * 3 / 2;

struct Stereo {
    std::vector<float> left, right;
};

// Both inputs through the product in blocks of `block` frames (kSwitchAt is
// a block start at every size used); the multiparameter is set to value
// before the block that starts at kSwitchAt.
Stereo RenderSwitching(ProductHost& h, const std::vector<float>& l, const std::vector<float>& r, int32_t index,
                       double value, size_t block = 512) {
    std::vector<float> il = l, ir = r;
    Stereo out{std::vector<float>(l.size()), std::vector<float>(l.size())};
    for (size_t i = 0; i < l.size(); i += block) {
        if (i == kSwitchAt) h.SetMulti(index, value);
        const int32_t n = static_cast<int32_t>(std::min<size_t>(block, l.size() - i));
        h.host->Process({il.data() + i, ir.data() + i}, {out.left.data() + i, out.right.data() + i}, n);
    }
    return out;
}

// The largest sample step over [from, to), each against the step the local
// level allows a sine: a gain that moves smoothly (a glide, a compressor
// acting) keeps every step within its level's, a click does not.
double LargestRelativeStep(const std::vector<float>& y, size_t from, size_t to) {
    constexpr size_t kAround = 48;  // about one period of the tone either side
    double largest = 0.0;
    for (size_t i = std::max<size_t>(from, kAround); i < to && i + kAround < y.size(); ++i) {
        double peak = 0.0;
        for (size_t k = i - kAround; k <= i + kAround; ++k) peak = std::max(peak, std::fabs(double(y[k])));
        if (peak < 1e-6) continue;
        largest = std::max(largest, std::fabs(double(y[i]) - double(y[i - 1])) / peak);
    }
    return largest;
}

// The largest relative step of the `after` samples (100 ms unless told)
// after the switch against the steady signal's before it or at the end (a
// new setting may shape the wave itself: a saturator driven harder).
double StepRatio(const std::vector<float>& y, size_t after = 4800) {
    const double steady = std::max(LargestRelativeStep(y, kSwitchAt - 4800, kSwitchAt),
                                   LargestRelativeStep(y, y.size() - 4848, y.size()));
    return LargestRelativeStep(y, kSwitchAt, kSwitchAt + after) / std::max(steady, 1e-9);
}

}  // namespace

TEST(CustomPluginClicks, EveryPublicParameterSwitchesWithoutAStep) {
    // A 997 Hz tone, the right channel 6 dB below the left: at -12 dBFS for
    // every parameter, and near full scale for those that switch the signal's
    // path (the order, the detector's filters, the link, the bypasses), where
    // a jump between two paths is largest. Near full scale the mix (Y, Turbo)
    // and the attack also change the wave's shape through the saturators and
    // the compressor's grip, which this measure cannot tell from a step.
    constexpr int32_t kY = 1, kTurbo = 5, kAttack = 9;
    for (const double amplitude : {0.25, 0.9}) {
        const std::vector<float> left = testsupport::SineWave(997.0, 48000.0, static_cast<int>(kLength), amplitude);
        std::vector<float> right = left;
        for (float& v : right) v *= 0.5f;
        for (int32_t index = 0; index < kPublicCount; ++index) {
            if (amplitude > 0.5 && (index == kY || index == kTurbo || index == kAttack)) continue;
            for (const double value : {0.0, 1.0, 0.5}) {
                ProductHost h;
                KMultiParameter& mp = *h.plugin->MultiParameters().GetMultiParameter(index);
                const double from = mp.Value().GetNormalizedValue();
                if (std::fabs(from - value) < 1e-9) continue;
                const std::string what = mp.GetName().ToUtf8() + " " + std::to_string(from) + " -> " +
                                         std::to_string(value) + " at " + std::to_string(amplitude);
                const Stereo y = RenderSwitching(h, left, right, index, value);
                EXPECT_LT(StepRatio(y.left), 1.25) << what << " (left)";
                EXPECT_LT(StepRatio(y.right), 1.25) << what << " (right)";
            }
        }
    }
}

TEST(CustomPluginClicks, HpAndLpGlideToOffWithoutAStepAtEveryBlockSize) {
    // "HP" and "LP" from 632 Hz to Off: the band EQ's pass filter is
    // redesigned at every block (or host section) of the glide, its cutoff
    // ending near the top of the band before the filter fades out. A step
    // between two designs changes the tone's phase between two samples; near
    // 19 kHz a 64-frame step already rang out as a click. Measured over the
    // glide and the fade after it, on a tone at -12 dBFS and near full scale.
    constexpr int32_t kHp = 11, kLp = 12;
    struct Case {
        int32_t index;
        double from, to;
    };
    const Case cases[] = {{kLp, 0.5, 1.0}, {kHp, 0.5, 0.0}};
    for (const double amplitude : {0.25, 0.9}) {
        const std::vector<float> left = testsupport::SineWave(997.0, 48000.0, static_cast<int>(kLength), amplitude);
        std::vector<float> right = left;
        for (float& v : right) v *= 0.5f;
        for (const Case& c : cases) {
            for (const size_t block : {32, 64, 512}) {
                ProductHost h;
                h.SetMulti(c.index, c.from);  // arrives long before the switch
                const std::string what = h.plugin->MultiParameters().GetMultiParameter(c.index)->GetName().ToUtf8() +
                                         " " + std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " +
                                         std::to_string(amplitude) + ", blocks of " + std::to_string(block);
                const Stereo y = RenderSwitching(h, left, right, c.index, c.to, block);
                const double worst = std::max(StepRatio(y.left, 7200), StepRatio(y.right, 7200));
                std::printf("%s: worst step ratio %.3f\n", what.c_str(), worst);
                EXPECT_LE(worst, 1.05) << what;
            }
        }
    }
}

TEST(CustomPluginClicks, UnlinkingTheChannelsOfOneSignalChangesNoSample) {
    // The same tone on both channels: each channel's detector hears what the
    // linked one heard, so the right channel stays the left one.
    const std::vector<float> x = testsupport::SineWave(997.0, 48000.0, static_cast<int>(kLength), 0.25);
    ProductHost h;
    const Stereo y = RenderSwitching(h, x, x, kLink, 0.0);
    double largest = 0.0;
    for (size_t i = 0; i < x.size(); ++i) largest = std::max(largest, std::fabs(double(y.left[i]) - y.right[i]));
    EXPECT_LT(largest, 1e-6);
}
