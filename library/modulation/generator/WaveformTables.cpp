#include "modulation/generator/WaveformTables.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>

#include "core/text/formatting/KStringFormatter.h"

namespace {

using kwaveform::kPeriod;
using kwaveform::kShapeLength;

struct Tables {
    std::array<std::array<float, kPeriod>, kwaveform::kWaveformCount> waveforms{};
    std::array<float, kPeriod> square{};
    std::array<std::array<float, kShapeLength>, kwaveform::kShapeCount> shapes{};
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

const char* const kWaveformNames[kwaveform::kNameCount] = {
    "Exponential", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine", "Harmonics", "More harmonics",
    "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle", "Rect-saw", "Saw", "Noise", "Mess",
    // step shapes
    "Default", "Linear up", "Linear down", "Sqr up", "Sqr down", "4th up", "4th down", "SqrRoot up", "SqrRoot down",
    "1/4th up", "1/4th down", "Sine up", "Sine down", "Step left smooth", "Step right smooth", "Step left",
    "Step right", "Saw", "Saw down", "Sine saw", "Sine saw down", "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4",
    "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror"};

// Quarter-period mirroring of f(k), k = 1..2048.
template <typename F>
void Mirrored(std::array<float, kPeriod>& t, F f) {
    t[0] = 0.0f;
    t[4096] = 0.0f;
    for (int32_t k = 1; k <= 2048; ++k) {
        const float v = static_cast<float>(f(static_cast<double>(k)));
        t[static_cast<size_t>(k)] = v;
        t[static_cast<size_t>(4096 - k)] = v;
        t[static_cast<size_t>(4096 + k)] = -v;
        t[static_cast<size_t>(8192 - k)] = -v;
    }
}

void BuildWaveforms(Tables& tb) {
    constexpr double pi = std::numbers::pi;
    auto& w = tb.waveforms;
    auto quarter = [](double k) { return std::sin(k * pi / 4096.0); };
    Mirrored(w[0], [](double k) { return std::pow(k / 2048.0, 4.0); });
    Mirrored(w[1], [](double k) { return k / 2048.0; });
    Mirrored(w[2], [&](double k) { return std::pow(quarter(k), 8.0); });
    Mirrored(w[3], [&](double k) { return std::pow(quarter(k), 4.0); });
    Mirrored(w[4], [&](double k) { return std::pow(quarter(k), 2.0); });
    Mirrored(w[5], [&](double k) { return quarter(k); });
    Mirrored(w[9], [&](double k) { return std::sqrt(quarter(k)); });
    Mirrored(w[10], [&](double k) { return std::pow(quarter(k), 0.2); });
    for (int32_t n = 0; n < kPeriod; ++n) {
        const size_t i = static_cast<size_t>(n);
        const double th = 2.0 * pi * n / kPeriod;
        w[6][i] = static_cast<float>(0.5 * std::sin(th) + 0.3 * std::sin(2 * th) + 0.1 * std::sin(4 * th));
        w[7][i] = static_cast<float>(static_cast<double>(w[6][i]) + 0.05 * std::sin(8 * th) + 0.02 * std::sin(16 * th));
        w[8][i] = static_cast<float>(0.3 * std::sin(th) +
                                     0.2 * (std::sin(1.1 * th) + std::sin(1.2 * th) + std::sin(1.3 * th)) +
                                     0.1 * std::sin(1.4 * th));
        w[11][i] = n < 4096 ? 1.0f : -1.0f;
        tb.square[i] = w[11][i];
        w[12][i] = std::clamp(2.0f - static_cast<float>(n) / 2048.0f, -1.0f, 1.0f);
        w[13][i] = static_cast<float>(1.0 - n / 4096.0);
        const uint32_t h = (static_cast<uint32_t>(n) * 0x4246859Au) ^ 0xCCDD1122u;
        w[15][i] = static_cast<float>(static_cast<double>(h % 1000000u) * 0.000002 - 1.0);
    }
    for (int32_t k = 0; k < 1024; ++k) {
        const float g = static_cast<float>(k / 1023.0);
        w[8][static_cast<size_t>(k)] *= g;
        w[8][static_cast<size_t>(8191 - k)] *= g;
    }
    for (int32_t k = 0; k < 16; ++k) {
        const float r = static_cast<float>(k / 15.0);
        w[11][static_cast<size_t>(k)] = r;
        w[11][static_cast<size_t>(4095 - k)] = r;
        w[11][static_cast<size_t>(4096 + k)] = -r;
        w[11][static_cast<size_t>(8191 - k)] = -r;
    }
    uint32_t state = 0;
    for (int32_t n = 0; n < kPeriod; ++n) {
        state = state * 214013u + 2531011u;
        uint32_t v = (state >> 16) & 32767u;
        if (v == 32767u) v = 0;
        w[14][static_cast<size_t>(n)] = static_cast<float>(v * 2.0 / 32767.0 - 1.0);
    }
}

void BuildShapes(Tables& tb) {
    constexpr double pi = std::numbers::pi;
    auto& s = tb.shapes;
    auto fill = [&](int32_t index, auto f) {
        for (int32_t i = 0; i < kShapeLength; ++i)
            s[static_cast<size_t>(index)][static_cast<size_t>(i)] = static_cast<float>(f(i / 1023.0, i));
    };
    auto mirror = [&](int32_t index, int32_t of) {
        for (int32_t i = 0; i < kShapeLength; ++i)
            s[static_cast<size_t>(index)][static_cast<size_t>(1023 - i)] =
                s[static_cast<size_t>(of)][static_cast<size_t>(i)];
    };
    auto complement = [&](int32_t index, int32_t of) {
        for (int32_t i = 0; i < kShapeLength; ++i)
            s[static_cast<size_t>(index)][static_cast<size_t>(i)] =
                1.0f - s[static_cast<size_t>(of)][static_cast<size_t>(i)];
    };
    fill(0, [](double, int32_t) { return 1.0; });
    fill(1, [](double x, int32_t) { return x; });
    fill(3, [](double x, int32_t) { return x * x; });
    fill(5, [](double x, int32_t) { return x * x * x * x; });
    fill(7, [](double x, int32_t) { return std::sqrt(x); });
    fill(9, [](double x, int32_t) { return std::sqrt(std::sqrt(x)); });
    fill(11, [&](double x, int32_t) { return 0.5 + 0.5 * std::sin(pi * x - pi / 2); });
    fill(13, [&](double x, int32_t) { return std::pow(0.5 + 0.5 * std::cos(pi * x - pi / 2), 8.0); });
    fill(15, [](double, int32_t i) { return i < 512 ? 0.0 : 1.0; });
    for (int32_t up = 1; up <= 15; up += 2) mirror(up + 1, up);
    fill(17, [](double x, int32_t) { return 1.0 - std::fabs(2 * x - 1); });
    complement(18, 17);
    fill(19, [&](double x, int32_t) { return 0.5 + 0.5 * std::sin(2 * pi * x - pi / 2); });
    complement(20, 19);
    const double exponents[2] = {1.6, 0.625};
    for (int32_t e = 0; e < 2; ++e) {
        const double p = exponents[e];
        const int32_t base = 21 + 4 * e;
        fill(base, [p](double x, int32_t) { return std::pow(x, p); });
        for (int32_t k = 2; k <= 4; ++k) {
            fill(base + k - 1, [p, k](double x, int32_t) {
                const double kx = k * x;
                return std::pow(kx - std::floor(kx), p) * (0.8 + 0.2 * x);
            });
        }
        for (int32_t j = 0; j < 4; ++j) mirror(29 + 4 * e + j, base + j);
    }
}

std::once_flag gBuilt;

}  // namespace

void GetWaveformNames() {
    std::call_once(gBuilt, [] {
        Tables& tb = TheTables();
        BuildWaveforms(tb);
        BuildShapes(tb);
    });
}

const float* GetWaveformTable(int32_t index) { return TheTables().waveforms[static_cast<size_t>(index)].data(); }
const float* GetSquareTable() { return TheTables().square.data(); }
const float* GetShapeTable(int32_t index) { return TheTables().shapes[static_cast<size_t>(index)].data(); }
const char* GetWaveformName(int32_t index) { return kWaveformNames[index]; }

KString WaveformValueText(double value) {
    double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 15.0);
    int32_t i = static_cast<int32_t>(v);
    int32_t p = static_cast<int32_t>(std::nearbyint(100.0 * (v - i)));
    if (i >= 15) {
        i = 14;
        p = 100;
    }
    if (p >= 100) return KString::FromLatin1(kWaveformNames[i + 1]);
    if (p <= 0) return KString::FromLatin1(kWaveformNames[i]);
    return KStringFormatter::Format(KString("{0}% {1}, {2}% {3}"), 100 - p, KString::FromLatin1(kWaveformNames[i]), p,
                                    KString::FromLatin1(kWaveformNames[i + 1]));
}
