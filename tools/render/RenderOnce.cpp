#include "RenderOnce.h"

#include "AudioFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace render {
namespace {

using Clock = std::chrono::steady_clock;

// Feeds the planar stereo input through the instance block by block into output.
double RunBlocks(PluginInstance& instance, const std::vector<std::vector<float>>& input,
                 std::vector<std::vector<float>>& output, int32_t blockSize,
                 const std::function<void(double)>& progress, double progressFrom, double progressSpan,
                 const std::vector<int32_t>& automated = {}, std::FILE* readings = nullptr) {
    const std::size_t frames = input[0].size();
    output.assign(input.size(), std::vector<float>(frames, 0.0f));
    const float* in[2];
    float* out[2];
    double seconds = 0.0;
    std::size_t lastReport = 0;
    for (std::size_t at = 0; at < frames; at += static_cast<std::size_t>(blockSize)) {
        const int32_t n = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), frames - at));
        for (int c = 0; c < 2; ++c) {
            in[c] = input[c].data() + at;
            out[c] = output[c].data() + at;
        }
        for (std::size_t k = 0; k < automated.size(); ++k) {
            // Period of about 1.3 s at 48 kHz, offset per parameter.
            const double phase = std::fmod(static_cast<double>(at) / 65536.0 + 0.37 * static_cast<double>(k), 1.0);
            std::string ignored;
            instance.SetParameter(automated[k], phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase, ignored);
        }
        const Clock::time_point t0 = Clock::now();
        instance.Process(in, out, 2, n);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        // Every third block, and the last: what a host would read between
        // blocks, with unread blocks in between.
        const std::size_t block = at / static_cast<std::size_t>(blockSize);
        if (readings != nullptr && (block % 3 == 0 || at + static_cast<std::size_t>(n) >= frames)) {
            std::fprintf(readings, "%zu", block);
            const int32_t parameters = instance.Info().parameterCount;
            for (int32_t i = 0; i < parameters; ++i) std::fprintf(readings, " %a", instance.GetParameter(i));
            std::fprintf(readings, "\n");
        }
        if (progress && (at - lastReport >= frames / 100 + 1 || at + n >= frames)) {
            lastReport = at;
            progress(progressFrom + progressSpan * static_cast<double>(at + n) / static_cast<double>(frames));
        }
    }
    return seconds;
}

bool LoadInput(const RenderOptions& options, std::vector<std::vector<float>>& input, double& rate, std::string& error) {
    if (options.inputPath.empty()) {
        rate = options.sampleRate;
        input = GenerateTestSignal(options.signal, rate, options.seconds, options.inputGainDb);
    } else {
        AudioBuffer audio;
        if (!ReadAudioFile(options.inputPath, audio, error)) return false;
        rate = audio.sampleRate;
        input = std::move(audio.channels);
        if (input.size() == 1) input.push_back(input[0]);
        input.resize(2);
    }
    if (input[0].empty()) {
        error = "the input has no samples";
        return false;
    }
    return true;
}

bool LoadStateFile(PluginInstance& instance, const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<uint8_t> state;
    uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        state.insert(state.end(), chunk, chunk + got);
    std::fclose(file);
    return instance.LoadState(state, error);
}

bool SaveStateFile(PluginInstance& instance, const std::string& path, std::string& error) {
    std::vector<uint8_t> state;
    if (!instance.SaveState(state, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    const bool written = std::fwrite(state.data(), 1, state.size(), file) == state.size();
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool Configure(PluginInstance& instance, const RenderOptions& options, double rate, bool applyParameters,
               std::string& error) {
    // The second instance of the round trip takes the first one's state instead.
    if (applyParameters && !options.statePath.empty() && !LoadStateFile(instance, options.statePath, error))
        return false;
    if (!instance.Start(rate, options.blockSize, options.tempo, error)) return false;
    if (applyParameters)
        for (const ParameterSetting& p : options.parameters)
            if (!instance.SetParameter(p.index, p.value, error)) return false;
    return true;
}

}  // namespace

bool ParseParameterSetting(const std::string& text, ParameterSetting& setting) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 >= text.size()) return false;
    const std::string indexText = text.substr(0, eq);
    const std::string valueText = text.substr(eq + 1);
    char* end = nullptr;
    const long index = std::strtol(indexText.c_str(), &end, 10);
    if (*end != 0 || index < 0 || index > 1000000) return false;
    // Locale-independent decimal: digits, one '.', no exponent.
    double value = 0.0, scale = 1.0;
    bool dot = false, digits = false;
    for (char ch : valueText) {
        if (ch == '.' && !dot) {
            dot = true;
        } else if (ch >= '0' && ch <= '9') {
            digits = true;
            if (dot) {
                scale /= 10.0;
                value += (ch - '0') * scale;
            } else {
                value = value * 10.0 + (ch - '0');
            }
        } else {
            return false;
        }
    }
    if (!digits || value > 1.0) return false;
    setting.index = static_cast<int32_t>(index);
    setting.value = value;
    return true;
}

RenderResult RenderOnce(const RenderOptions& options) {
    RenderResult r;
    if (options.blockSize <= 0 || options.blockSize > 65536) {
        r.error = "the block size must be 1 to 65536";
        return r;
    }
    if (!(options.tempo > 0.0 && options.tempo < 1000.0)) {
        r.error = "the tempo must be above 0 and below 1000 beats per minute";
        return r;
    }
    if (!LoadInput(options, r.input, r.sampleRate, r.error)) return r;
    r.audioSeconds = static_cast<double>(r.input[0].size()) / r.sampleRate;

    std::unique_ptr<PluginModule> module = OpenPluginModule(options.pluginPath, r.error);
    if (!module) return r;
    {
        std::unique_ptr<PluginInstance> first = module->CreateInstance(r.error);
        if (!first) return r;
        r.info = first->Info();
        if (!Configure(*first, options, r.sampleRate, true, r.error)) return r;
        const double span = options.restoreIntoSecondInstance ? 0.5 : 1.0;
        std::FILE* readings = nullptr;
        if (!options.readingsPath.empty()) {
            readings = std::fopen(options.readingsPath.c_str(), "w");
            if (readings == nullptr) {
                r.error = "cannot write " + options.readingsPath;
                return r;
            }
        }
        r.processSeconds = RunBlocks(*first, r.input, r.output, options.blockSize, options.progress, 0.0, span,
                                     options.automated, readings);
        if (readings != nullptr) std::fclose(readings);
        if (!options.saveStatePath.empty() && !SaveStateFile(*first, options.saveStatePath, r.error)) return r;
        if (options.restoreIntoSecondInstance) {
            std::vector<uint8_t> state;
            if (!first->SaveState(state, r.error)) return r;
            r.stateBytes = state.size();
            first->Stop();
            first.reset();
            std::unique_ptr<PluginInstance> second = module->CreateInstance(r.error);
            if (!second) return r;
            if (!second->LoadState(state, r.error)) return r;
            if (!Configure(*second, options, r.sampleRate, false, r.error)) return r;
            std::vector<std::vector<float>> again;
            RunBlocks(*second, r.input, again, options.blockSize, options.progress, 0.5, 0.5, options.automated);
            second->Stop();
            r.stateRestored = true;
            double diff = 0.0;
            for (std::size_t c = 0; c < again.size(); ++c)
                for (std::size_t i = 0; i < again[c].size(); ++i)
                    diff = std::max(diff, static_cast<double>(std::fabs(again[c][i] - r.output[c][i])));
            r.restoredMaxDifference = diff;
        } else {
            first->Stop();
        }
    }
    module.reset();
    r.levels = MeasureLevels(r.input, r.output, r.sampleRate, options.windowSeconds);
    if (!options.outputPath.empty()) {
        AudioBuffer out;
        out.sampleRate = r.sampleRate;
        out.channels = r.output;
        if (!WriteAudioFile(options.outputPath, out, r.error)) return r;
    }
    r.ok = true;
    return r;
}

bool BenchPlugin(const RenderOptions& options, const std::vector<int32_t>& blockSizes, int32_t repeats,
                 std::vector<BenchFigure>& figures, std::string& error) {
    std::vector<std::vector<float>> input, output;
    double rate = 0.0;
    if (!LoadInput(options, input, rate, error)) return false;
    std::unique_ptr<PluginModule> module = OpenPluginModule(options.pluginPath, error);
    if (!module) return false;
    for (int32_t block : blockSizes) {
        std::unique_ptr<PluginInstance> instance = module->CreateInstance(error);
        if (!instance) return false;
        RenderOptions o = options;
        o.blockSize = block;
        if (!Configure(*instance, o, rate, true, error)) return false;
        RunBlocks(*instance, input, output, block, nullptr, 0, 0);  // warm-up
        double seconds = 0.0;
        for (int32_t k = 0; k < std::max(repeats, 1); ++k)
            seconds += RunBlocks(*instance, input, output, block, nullptr, 0, 0);
        instance->Stop();
        const double frames = static_cast<double>(input[0].size()) * std::max(repeats, 1);
        BenchFigure f;
        f.blockSize = block;
        f.realTimeFactor = seconds > 0 ? frames / rate / seconds : 0.0;
        f.nanosecondsPerFrame = seconds * 1e9 / frames;
        figures.push_back(f);
    }
    return true;
}

bool ListParameters(const std::string& pluginPath, const std::vector<ParameterSetting>& settings,
                    std::vector<ParameterListing>& list, std::string& error) {
    std::unique_ptr<PluginModule> module = OpenPluginModule(pluginPath, error);
    if (!module) return false;
    std::unique_ptr<PluginInstance> instance = module->CreateInstance(error);
    if (!instance) return false;
    for (const ParameterSetting& p : settings)
        if (!instance->SetParameter(p.index, p.value, error)) return false;
    const PluginInfo info = instance->Info();
    for (int32_t i = 0; i < info.parameterCount; ++i)
        list.push_back({i, instance->ParameterName(i), instance->GetParameter(i), instance->ParameterDisplay(i)});
    return true;
}

std::string FormatRenderSummary(const RenderResult& r) {
    std::string text;
    char line[512];
    std::snprintf(line, sizeof line, "plug-in: %s (%s), %s\n", r.info.name.c_str(),
                  r.info.vendor.empty() ? "no vendor" : r.info.vendor.c_str(),
                  r.info.format == PluginFormat::kVst3 ? "VST 3" : "VST 2");
    text += line;
    std::snprintf(line, sizeof line, "  %d in, %d out, %d parameters, latency %d samples\n", r.info.inputChannels,
                  r.info.outputChannels, r.info.parameterCount, r.info.latencySamples);
    text += line;
    if (!r.info.details.empty()) text += "  " + r.info.details + "\n";
    std::snprintf(line, sizeof line, "audio: %.2f s at %.0f Hz\n", r.audioSeconds, r.sampleRate);
    text += line;
    text += FormatLevelSummary(r.levels);
    std::snprintf(line, sizeof line, "real-time factor: %.1fx (%.1f ns per stereo frame)\n", r.RealTimeFactor(),
                  r.NanosecondsPerFrame());
    text += line;
    if (r.stateRestored) {
        std::snprintf(line, sizeof line, "state: %zu bytes restored into a second instance, %s\n", r.stateBytes,
                      r.restoredMaxDifference == 0.0
                          ? "identical output"
                          : ("largest difference " + std::to_string(r.restoredMaxDifference)).c_str());
        text += line;
    }
    return text;
}

}  // namespace render
