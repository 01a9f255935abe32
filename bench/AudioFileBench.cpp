// Reading a 60 s stereo 24-bit WAV at 48 kHz and a FLAC of it into float
// channels, with libsndfile reading the same files into floats as the
// reference point, and the ratios to it measured side by side. Bytes per
// second are those of the file.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/audio/LoadAudioFile.h"
#include "io/audio/KAudioSample.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 60 * kRate;

struct Files {
    std::string wav;
    std::string flac;
    int64_t wavBytes = 0;
    int64_t flacBytes = 0;
};

void Write(const std::string& path, int format) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return;
    std::vector<float> block(2 * 4800);
    uint32_t noise = 1;
    for (int start = 0; start < kFrames; start += 4800) {
        for (int i = 0; i < 4800; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = static_cast<double>(start + i) / kRate;
            const double tone = 0.5 * std::sin(2.0 * 3.141592653589793 * 220.0 * t);
            block[static_cast<size_t>(2 * i)] =
                static_cast<float>(tone + 0.05 * (static_cast<int32_t>(noise) / 2147483648.0));
            block[static_cast<size_t>(2 * i + 1)] = static_cast<float>(-tone);
        }
        sf_writef_float(f, block.data(), 4800);
    }
    sf_close(f);
}

const Files& TestFiles() {
    static Files* files = [] {
        auto* f = new Files;
        const std::string folder = std::filesystem::temp_directory_path().string();
        f->wav = folder + "/vexholt-bench-60s-24bit.wav";
        f->flac = folder + "/vexholt-bench-60s-24bit.flac";
        Write(f->wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        Write(f->flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
        f->wavBytes = static_cast<int64_t>(std::filesystem::file_size(f->wav));
        f->flacBytes = static_cast<int64_t>(std::filesystem::file_size(f->flac));
        return f;
    }();
    return *files;
}

int64_t ReadOurs(const std::string& path) {
    KAudioSample sample;
    LoadAudioFile(sample, KString::FromUtf8(path));
    benchmark::DoNotOptimize(sample.GetChannel(1)[sample.GetLength() - 1]);
    return sample.GetLength();
}

// libsndfile into two float channels, as the framework's sample holds them.
int64_t ReadSndfile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return 0;
    std::vector<float> left(static_cast<size_t>(info.frames)), right(static_cast<size_t>(info.frames));
    std::vector<float> block(2 * 4096);
    sf_count_t done = 0;
    for (;;) {
        const sf_count_t n = sf_readf_float(f, block.data(), 4096);
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) {
            left[static_cast<size_t>(done + i)] = block[static_cast<size_t>(2 * i)];
            right[static_cast<size_t>(done + i)] = block[static_cast<size_t>(2 * i + 1)];
        }
        done += n;
    }
    sf_close(f);
    benchmark::DoNotOptimize(right.back());
    return done;
}

void BM_Wav24(benchmark::State& state) {
    const Files& f = TestFiles();
    for (auto _ : state) ReadOurs(f.wav);
    state.SetBytesProcessed(state.iterations() * f.wavBytes);
}
void BM_Wav24Libsndfile(benchmark::State& state) {
    const Files& f = TestFiles();
    for (auto _ : state) ReadSndfile(f.wav);
    state.SetBytesProcessed(state.iterations() * f.wavBytes);
}
void BM_Flac24(benchmark::State& state) {
    const Files& f = TestFiles();
    for (auto _ : state) ReadOurs(f.flac);
    state.SetBytesProcessed(state.iterations() * f.flacBytes);
}
void BM_Flac24Libsndfile(benchmark::State& state) {
    const Files& f = TestFiles();
    for (auto _ : state) ReadSndfile(f.flac);
    state.SetBytesProcessed(state.iterations() * f.flacBytes);
}

// Time of libsndfile over ours, each round reading both files once in
// alternating order; the counters are the medians over the rounds (above 1:
// faster than libsndfile).
void BM_RatiosAgainstLibsndfile(benchmark::State& state) {
    const Files& f = TestFiles();
    using Clock = std::chrono::steady_clock;
    auto time = [](auto&& read, const std::string& path) {
        const auto start = Clock::now();
        read(path);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> wav, flac;
    for (auto _ : state) {
        wav.push_back(time(ReadSndfile, f.wav) / time(ReadOurs, f.wav));
        flac.push_back(time(ReadSndfile, f.flac) / time(ReadOurs, f.flac));
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["wav_vs_libsndfile"] = median(wav);
    state.counters["flac_vs_libsndfile"] = median(flac);
}

}  // namespace

BENCHMARK(BM_Wav24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wav24Libsndfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flac24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flac24Libsndfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatiosAgainstLibsndfile)->Unit(benchmark::kMillisecond)->Iterations(7);
