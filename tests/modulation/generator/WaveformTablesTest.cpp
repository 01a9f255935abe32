// The global tables against closed forms evaluated here in double precision,
// sample by sample and through a checksum of each table.
#include "modulation/generator/WaveformTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr double kWaveformTablesPi = std::numbers::pi;

double Sign(double v) { return v < 0 ? -1.0 : 1.0; }
// The triangle of one period: 0 at 0, 1 at a quarter, -1 at three quarters.
double Tri(int32_t n) {
    const double x = n / 8192.0;
    if (x < 0.25) return 4 * x;
    if (x < 0.75) return 2 - 4 * x;
    return 4 * x - 4;
}
double SinN(int32_t n) { return std::sin(2 * kWaveformTablesPi * n / 8192.0); }
// sign(sin) |sin|^p, with the zero crossings at exactly 0 and half a period.
double SinPow(int32_t n, double p) {
    if (n == 0 || n == 4096) return 0.0;
    const double s = SinN(n);
    return Sign(n < 4096 ? 1.0 : -1.0) * std::pow(std::fabs(s), p);
}
double Frac(double x) { return x - std::floor(x); }

struct Checksum {
    double sum = 0.0;
    double weighted = 0.0;
};

Checksum Sums(const std::function<double(int32_t)>& f, int32_t n) {
    Checksum c;
    for (int32_t i = 0; i < n; ++i) {
        c.sum += f(i);
        c.weighted += f(i) * ((i % 97) + 1);
    }
    return c;
}

TEST(WaveformTables, WaveformsFollowTheirClosedForms) {
    GetWaveformNames();
    const double pi = kWaveformTablesPi;
    auto harmonics = [pi](int32_t n) {
        const double t = 2 * pi * n / 8192.0;
        return 0.5 * std::sin(t) + 0.3 * std::sin(2 * t) + 0.1 * std::sin(4 * t);
    };
    const std::function<double(int32_t)> forms[16] = {
        [](int32_t n) { return Sign(Tri(n)) * std::pow(std::fabs(Tri(n)), 4.0); },
        [](int32_t n) { return Tri(n); },
        [](int32_t n) { return SinPow(n, 8.0); },
        [](int32_t n) { return SinPow(n, 4.0); },
        [](int32_t n) { return SinPow(n, 2.0); },
        [](int32_t n) { return SinPow(n, 1.0); },
        harmonics,
        [=](int32_t n) {
            const double t = 2 * pi * n / 8192.0;
            return harmonics(n) + 0.05 * std::sin(8 * t) + 0.02 * std::sin(16 * t);
        },
        [pi](int32_t n) {
            const double t = 2 * pi * n / 8192.0;
            double v = 0.3 * std::sin(t) + 0.2 * (std::sin(1.1 * t) + std::sin(1.2 * t) + std::sin(1.3 * t)) +
                       0.1 * std::sin(1.4 * t);
            if (n < 1024) v *= n / 1023.0;
            if (n > 8191 - 1024) v *= (8191 - n) / 1023.0;
            return v;
        },
        [](int32_t n) { return SinPow(n, 0.5); },
        [](int32_t n) { return SinPow(n, 0.2); },
        [](int32_t n) {
            const int32_t e = n < 4096 ? std::min(n, 4095 - n) : std::min(n - 4096, 8191 - n);
            const double level = e < 16 ? e / 15.0 : 1.0;
            return n < 4096 ? level : -level;
        },
        [](int32_t n) { return std::clamp(2.0 - n / 2048.0, -1.0, 1.0); },
        [](int32_t n) { return 1.0 - n / 4096.0; },
        [](int32_t n) {
            // The n-th draw of the 32-bit generator x -> 214013 x + 2531011 from 0.
            uint32_t state = 0;
            uint32_t a = 1, c = 0;  // the affine map applied n + 1 times, by squaring
            uint32_t ma = 214013u, mc = 2531011u;
            for (uint32_t k = static_cast<uint32_t>(n) + 1; k != 0; k >>= 1) {
                if (k & 1u) {
                    c = ma * c + mc;
                    a = ma * a;
                }
                mc = ma * mc + mc;
                ma = ma * ma;
            }
            state = a * state + c;
            uint32_t v = (state >> 16) & 32767u;
            if (v == 32767u) v = 0;
            return v * 2.0 / 32767.0 - 1.0;
        },
        [](int32_t n) {
            const uint64_t h = ((static_cast<uint64_t>(n) * 0x4246859Aull) & 0xFFFFFFFFull) ^ 0xCCDD1122ull;
            return static_cast<double>(h % 1000000) * 0.000002 - 1.0;
        },
    };
    for (int32_t w = 0; w < 16; ++w) {
        SCOPED_TRACE(GetWaveformName(w));
        const float* table = GetWaveformTable(w);
        double worst = 0.0;
        for (int32_t n = 0; n < 8192; ++n) worst = std::max(worst, std::fabs(table[n] - forms[w](n)));
        EXPECT_LT(worst, 1e-6);
        const Checksum want = Sums(forms[w], 8192);
        const Checksum got = Sums([table](int32_t n) { return static_cast<double>(table[n]); }, 8192);
        EXPECT_NEAR(got.sum, want.sum, 1e-3);
        EXPECT_NEAR(got.weighted, want.weighted, 0.1);
    }
    const float* square = GetSquareTable();
    for (int32_t n : {0, 15, 4095, 4096, 4111, 8191}) EXPECT_EQ(square[n], n < 4096 ? 1.0f : -1.0f);
}

TEST(WaveformTables, ShapesFollowTheirClosedForms) {
    GetWaveformNames();
    const double pi = kWaveformTablesPi;
    std::function<double(double, int32_t)> up[37];
    up[0] = [](double, int32_t) { return 1.0; };
    up[1] = [](double x, int32_t) { return x; };
    up[3] = [](double x, int32_t) { return x * x; };
    up[5] = [](double x, int32_t) { return std::pow(x, 4.0); };
    up[7] = [](double x, int32_t) { return std::sqrt(x); };
    up[9] = [](double x, int32_t) { return std::pow(x, 0.25); };
    up[11] = [pi](double x, int32_t) { return 0.5 - 0.5 * std::cos(pi * x); };
    up[13] = [pi](double x, int32_t) { return std::pow(0.5 + 0.5 * std::sin(pi * x), 8.0); };
    up[15] = [](double, int32_t i) { return i < 512 ? 0.0 : 1.0; };
    up[17] = [](double x, int32_t) { return 1.0 - std::fabs(2 * x - 1); };
    up[18] = [](double x, int32_t) { return std::fabs(2 * x - 1); };
    up[19] = [pi](double x, int32_t) { return 0.5 - 0.5 * std::cos(2 * pi * x); };
    up[20] = [pi](double x, int32_t) { return 0.5 + 0.5 * std::cos(2 * pi * x); };
    up[21] = [](double x, int32_t) { return std::pow(x, 1.6); };
    up[25] = [](double x, int32_t) { return std::pow(x, 0.625); };
    for (int32_t k = 2; k <= 4; ++k) {
        up[20 + k] = [k](double x, int32_t) { return std::pow(Frac(k * x), 1.6) * (0.8 + 0.2 * x); };
        up[24 + k] = [k](double x, int32_t) { return std::pow(Frac(k * x), 0.625) * (0.8 + 0.2 * x); };
    }
    for (int32_t s = 2; s <= 16; s += 2) {
        up[s] = [f = up[s - 1]](double, int32_t i) { return f((1023 - i) / 1023.0, 1023 - i); };
    }
    for (int32_t j = 0; j < 8; ++j) {
        up[29 + j] = [f = up[21 + j]](double, int32_t i) { return f((1023 - i) / 1023.0, 1023 - i); };
    }
    for (int32_t s = 0; s < 37; ++s) {
        SCOPED_TRACE(s);
        const float* table = GetShapeTable(s);
        double worst = 0.0;
        for (int32_t i = 0; i < 1024; ++i) worst = std::max(worst, std::fabs(table[i] - up[s](i / 1023.0, i)));
        EXPECT_LT(worst, 2e-6);
        const Checksum want = Sums([&](int32_t i) { return up[s](i / 1023.0, i); }, 1024);
        const Checksum got = Sums([table](int32_t i) { return static_cast<double>(table[i]); }, 1024);
        EXPECT_NEAR(got.weighted, want.weighted, 1e-2);
    }
    const float* left = GetShapeTable(13);
    const float* right = GetShapeTable(14);
    for (int32_t i = 0; i < 1024; ++i) EXPECT_EQ(left[i], right[i]);
}

TEST(WaveformTables, NamesAndValueTexts) {
    GetWaveformNames();
    EXPECT_STREQ(GetWaveformName(13), GetWaveformName(16 + 17));
    EXPECT_STREQ(GetWaveformName(16), "Default");
    EXPECT_STREQ(GetWaveformName(52), "Wobble 4 mirror");
    const struct {
        double value;
        const char* text;
    } cases[] = {{5.3, "70% Sine, 30% Harmonics"},
                 {5.004, "Sine"},
                 {5.996, "Harmonics"},
                 {15.0, "Mess"},
                 {14.5, "50% Noise, 50% Mess"},
                 {-3.0, "Exponential"},
                 {99.0, "Mess"},
                 {0.25, "75% Exponential, 25% Triangle"}};
    for (const auto& c : cases) EXPECT_EQ(WaveformValueText(c.value), KString::FromLatin1(c.text)) << c.value;
}

}  // namespace
