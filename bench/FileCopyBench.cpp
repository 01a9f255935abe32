// MB/s of copying an 8 MiB file with KFile::CopyFile (64 KiB pieces through
// the file streams, then flush, sync and rename) against the C library's
// buffered copy of the same file in 64 KiB pieces without the sync. The
// difference is the price of the replacement that never loses the old file.
#include "io/files/KFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Files {
    std::string folder;
    std::string source;
    std::string target;
    Files() {
        char pattern[] = "/tmp/vexholt-copy-bench-XXXXXX";
        folder = mkdtemp(pattern);
        source = folder + "/source.bin";
        target = folder + "/target.bin";
        std::vector<char> data(8 << 20);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + 7);
        std::FILE* f = std::fopen(source.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    ~Files() {
        std::remove(source.c_str());
        std::remove(target.c_str());
        rmdir(folder.c_str());
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void BM_KFileCopyFile(benchmark::State& state) {
    Files& files = TheFiles();
    const KString source = KString::FromUtf8(files.source);
    const KString target = KString::FromUtf8(files.target);
    for (auto _ : state) KFile::CopyFile(source, target);
    state.SetBytesProcessed(state.iterations() * (8 << 20));
}
BENCHMARK(BM_KFileCopyFile)->Unit(benchmark::kMillisecond);

void BM_CLibraryCopy(benchmark::State& state) {
    Files& files = TheFiles();
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        std::FILE* in = std::fopen(files.source.c_str(), "rb");
        std::FILE* out = std::fopen(files.target.c_str(), "wb");
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) std::fwrite(buffer.data(), 1, n, out);
        std::fclose(out);
        std::fclose(in);
    }
    state.SetBytesProcessed(state.iterations() * (8 << 20));
}
BENCHMARK(BM_CLibraryCopy)->Unit(benchmark::kMillisecond);

}  // namespace
