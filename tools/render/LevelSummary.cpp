#include "LevelSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace render {
namespace {

constexpr double kFloorDb = -200.0;

double ToDb(double linear) { return linear > 1e-10 ? 20.0 * std::log10(linear) : kFloorDb; }

struct Level {
    double peak = 0.0;
    double rms = 0.0;
};

Level Measure(const std::vector<std::vector<float>>& audio, std::size_t begin, std::size_t end) {
    Level level;
    double sum = 0.0;
    std::size_t count = 0;
    for (const std::vector<float>& ch : audio) {
        const std::size_t stop = std::min(end, ch.size());
        for (std::size_t i = begin; i < stop; ++i) {
            const double v = ch[i];
            level.peak = std::max(level.peak, std::fabs(v));
            sum += v * v;
            ++count;
        }
    }
    level.rms = count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    return level;
}

std::string Db(double db) {
    char text[32];
    if (db <= kFloorDb) return "  -inf";
    std::snprintf(text, sizeof text, "%6.1f", db);
    return text;
}

}  // namespace

LevelSummary MeasureLevels(const std::vector<std::vector<float>>& input, const std::vector<std::vector<float>>& output,
                           double sampleRate, double windowSeconds) {
    LevelSummary s;
    const std::size_t frames = input.empty() ? 0 : input[0].size();
    const Level in = Measure(input, 0, frames);
    const Level out = Measure(output, 0, frames);
    s.inputPeakDb = ToDb(in.peak);
    s.inputRmsDb = ToDb(in.rms);
    s.outputPeakDb = ToDb(out.peak);
    s.outputRmsDb = ToDb(out.rms);
    if (windowSeconds > 0 && sampleRate > 0) {
        const std::size_t step =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::lrint(windowSeconds * sampleRate)));
        for (std::size_t at = 0; at < frames; at += step) {
            LevelWindow w;
            w.startSeconds = static_cast<double>(at) / sampleRate;
            w.inputRmsDb = ToDb(Measure(input, at, at + step).rms);
            w.outputRmsDb = ToDb(Measure(output, at, at + step).rms);
            s.windows.push_back(w);
        }
    }
    return s;
}

std::string FormatLevelSummary(const LevelSummary& s) {
    std::string text;
    text += "levels (dBFS)      peak    RMS\n";
    text += "  input          " + Db(s.inputPeakDb) + " " + Db(s.inputRmsDb) + "\n";
    text += "  output         " + Db(s.outputPeakDb) + " " + Db(s.outputRmsDb) + "\n";
    if (!s.windows.empty()) {
        text += "gain change over time (output RMS - input RMS)\n";
        for (const LevelWindow& w : s.windows) {
            char line[160];
            const bool silent = w.inputRmsDb <= kFloorDb || w.outputRmsDb <= kFloorDb;
            const double gain = silent ? 0.0 : w.GainDb();
            // A bar of one character per dB of change, left of the mark for reduction.
            const int n = static_cast<int>(std::min(24.0, std::fabs(gain)));
            std::string bar = gain < 0 ? std::string(24 - n, ' ') + std::string(n, '<') + "|"
                                       : std::string(24, ' ') + "|" + std::string(n, '>');
            std::snprintf(line, sizeof line, "  %6.2f s  in %s  out %s  %s dB %s\n", w.startSeconds,
                          Db(w.inputRmsDb).c_str(), Db(w.outputRmsDb).c_str(), silent ? "     " : Db(gain).c_str(),
                          bar.c_str());
            text += line;
        }
    }
    return text;
}

}  // namespace render
