// vexholt-measure: measures the four models of the real product, one at a
// time (the other three bypassed by their "Bypass" multiparameters, "Y" set
// so that the measured model runs fully wet), at 48 kHz, with a 997 Hz
// tone: its period is no whole number of samples, so its samples wander
// over the waveform as music's do, and no figure hangs on where they fall:
//   curve     steady sine, -60 .. 0 dB peak in steps of 1 dB: output peak
//   burst     the tone stepping from -10 to 0 dB for 0.5 s and back:
//             attack and release times to 63 % of the gain change (and
//             again for a step from -20 dB)
//   spectrum  the tone at -10 dB with the default "Saturator": harmonics 2 to 5
//             (and the 3rd once more at 0 dB, deep in the reduction)
//             and the DC level of the output
//   tone      steady sines at -30 dB (below every threshold), 30 Hz to
//             20 kHz: the gain per frequency, the model's tone at quiet levels
// and then the whole chain at its defaults (every model in, the mixes as the
// defaults set them): its static curve, the same way.
// Writes <dir>/curve.dat, burst.dat, spectrum.dat, tone.dat and chain.dat for the plot
// script and prints two Markdown tables.
#include "../../tests/support/ProductHost.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
// The measuring tone: 997 periods in a second of 48000 samples.
constexpr double kHz = 997.0;
const char* const kModels[4] = {"Stress", "VariMu", "76", "DB160"};
constexpr int32_t kY = 1, kBypassStress = 13;

struct Product : testsupport::ProductHost {
    explicit Product(int32_t model) : ProductHost(kRate) {
        for (int32_t m = 0; m < 4; ++m) SetMulti(kBypassStress + m, m == model ? 0.0 : 1.0);
        SetMulti(kY, model < 2 ? 1.0 : 0.0);
        Render(std::vector<float>(48000, 0.001f));  // past the multiparameters' glides
    }
};

double Amplitude(double db) { return std::pow(10.0, db / 20.0); }
double Db(double a) { return 20.0 * std::log10(std::max(a, 1e-12)); }

std::vector<float> Sine(size_t n, double peakDb, double hz = kHz) {
    std::vector<float> x(n);
    const double a = Amplitude(peakDb);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(a * std::sin(2.0 * std::numbers::pi * hz * double(i) / kRate));
    return x;
}

// The tone's frequencies: multiples of 10 Hz, so 4800 samples hold whole periods.
constexpr double kToneHz[] = {30,   50,   100,  200,  300,  500,   700,   1000,  1500,  2000,  3000,
                              4000, 5000, 6000, 7000, 8000, 10000, 12000, 14000, 16000, 18000, 20000};

double Peak(const std::vector<float>& x, size_t from, size_t to) {
    double p = 0.0;
    for (size_t i = from; i < to; ++i) p = std::max(p, double(std::fabs(x[i])));
    return p;
}

// Amplitude of the frequency component over whole periods (a second of the tone).
double Component(const std::vector<float>& x, size_t from, size_t n, double hz) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 2.0 * std::numbers::pi * hz * double(i) / kRate;
        re += x[from + i] * std::cos(w);
        im += x[from + i] * std::sin(w);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(n);
}

// Time (ms) for the per-millisecond gain (dB) after `start` to cover 63 % of
// its change towards the level it settles on at `end`.
double Time63(const std::vector<double>& gainDb, size_t start, size_t end) {
    const double from = gainDb[start > 0 ? start - 1 : 0], to = gainDb[end - 1];
    const double target = from + 0.632 * (to - from);
    for (size_t i = start; i < end; ++i) {
        if ((to < from && gainDb[i] <= target) || (to > from && gainDb[i] >= target)) return double(i - start);
    }
    return double(end - start);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    FILE* curve = std::fopen((dir + "/curve.dat").c_str(), "w");
    FILE* burst = std::fopen((dir + "/burst.dat").c_str(), "w");
    FILE* spectrum = std::fopen((dir + "/spectrum.dat").c_str(), "w");
    FILE* tone = std::fopen((dir + "/tone.dat").c_str(), "w");
    if (curve == nullptr || burst == nullptr || spectrum == nullptr || tone == nullptr) {
        std::fprintf(stderr, "vexholt-measure: cannot write into %s\n", dir.c_str());
        return 1;
    }
    std::printf(
        "| model | out at -30 dB | out at -10 dB | out at 0 dB | attack | release | attack, 20 dB | release, 20 dB | "
        "2nd | 3rd | 3rd at 0 dB | DC | 100 Hz, quiet | 10 kHz, quiet |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int32_t m = 0; m < 4; ++m) {
        double at[3] = {0, 0, 0};
        {
            Product p(m);
            std::fprintf(curve, "# %s\n", kModels[m]);
            for (int32_t db = -60; db <= 0; ++db) {
                const auto y = p.Render(Sine(24000, db));
                const double out = Db(Peak(y, 19200, 24000));
                std::fprintf(curve, "%d %.3f\n", db, out);
                if (db == -30) at[0] = out;
                if (db == -10) at[1] = out;
                if (db == 0) at[2] = out;
            }
            std::fprintf(curve, "\n\n");
        }
        // Both bursts rise to full scale, where every model reduces at its
        // defaults. The 10 dB one is drawn; the 20 dB one shows whether the
        // times depend on the level.
        double attack = 0.0, release = 0.0, attack20 = 0.0, release20 = 0.0;
        for (const double stepDb : {10.0, 20.0}) {
            Product p(m);
            auto x = Sine(48000 * 2, -stepDb);
            for (size_t i = 24000; i < 48000; ++i) x[i] *= static_cast<float>(Amplitude(stepDb));
            const auto y = p.Render(x);
            std::vector<double> gain;
            const bool drawn = stepDb == 10.0;
            if (drawn) std::fprintf(burst, "# %s\n", kModels[m]);
            for (size_t w = 0; w + 48 <= x.size(); w += 48) {
                const double g = Db(Peak(y, w, w + 48)) - Db(Peak(x, w, w + 48));
                gain.push_back(g);
                if (drawn) std::fprintf(burst, "%.3f %.3f\n", double(w) / kRate, g);
            }
            if (drawn) std::fprintf(burst, "\n\n");
            (drawn ? attack : attack20) = Time63(gain, 500, 1000);
            (drawn ? release : release20) = Time63(gain, 1000, 2000);
        }
        double h2 = 0.0, h3 = 0.0, h3Loud = 0.0, dc = 0.0;
        {
            Product p(m);
            const auto y = p.Render(Sine(96000, -10.0));
            const size_t from = 48000, n = 48000;
            const double f = Component(y, from, n, kHz);
            std::fprintf(spectrum, "# %s\n", kModels[m]);
            for (int32_t k = 2; k <= 5; ++k) {
                const double h = Db(Component(y, from, n, kHz * k)) - Db(f);
                std::fprintf(spectrum, "%d %.2f\n", k, h);
                if (k == 2) h2 = h;
                if (k == 3) h3 = h;
            }
            std::fprintf(spectrum, "\n\n");
            // The odd colour again with the model deep in its reduction.
            const auto z = p.Render(Sine(96000, 0.0));
            h3Loud = Db(Component(z, from, n, 3.0 * kHz)) - Db(Component(z, from, n, kHz));
            double sum = 0.0;
            for (size_t i = from; i < from + n; ++i) sum += y[i];
            dc = sum / double(n);
        }
        // The tone at quiet levels, each frequency's gain over whole periods.
        double low = 0.0, high = 0.0;
        {
            Product p(m);
            std::fprintf(tone, "# %s\n", kModels[m]);
            for (const double hz : kToneHz) {
                const auto x = Sine(14400, -30.0, hz);
                const auto y = p.Render(x);
                const double g = Db(Component(y, 9600, 4800, hz)) - Db(Component(x, 9600, 4800, hz));
                std::fprintf(tone, "%.0f %.3f\n", hz, g);
                if (hz == 100.0) low = g;
                if (hz == 10000.0) high = g;
            }
            std::fprintf(tone, "\n\n");
        }
        std::printf(
            "| %s | %.1f dB | %.1f dB | %.1f dB | %.1f ms | %.0f ms | %.1f ms | %.0f ms | %.1f dB | %.1f dB | %.1f dB "
            "| %.1e | %+.2f dB | %+.2f dB |\n",
            kModels[m], at[0], at[1], at[2], attack, release, attack20, release20, h2, h3, h3Loud, dc, low, high);
    }
    std::fclose(curve);
    std::fclose(burst);
    std::fclose(spectrum);
    std::fclose(tone);

    FILE* chain = std::fopen((dir + "/chain.dat").c_str(), "w");
    if (chain == nullptr) return 1;
    std::printf("\n| whole chain at its defaults, in | -60 | -50 | -40 | -30 | -20 | -10 | 0 dB |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n| gain |");
    testsupport::ProductHost p(kRate);
    p.Render(std::vector<float>(48000, 0.001f));
    for (int32_t db = -60; db <= 0; ++db) {
        const auto y = p.Render(Sine(24000, db));
        const double out = Db(Peak(y, 19200, 24000));
        std::fprintf(chain, "%d %.3f\n", db, out);
        if (db % 10 == 0) std::printf(" %+.1f dB |", out - db);
    }
    std::printf("\n");
    std::fclose(chain);
    return 0;
}
