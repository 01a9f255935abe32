#include "modulation/generator/GeneratorFFT.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/fft/KFFT.h"

namespace {

struct Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<KFFT>> all;
    std::vector<KFFT*> free;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

KFFT* Acquire() {
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> hold(pool.mutex);
        if (!pool.free.empty()) {
            KFFT* fft = pool.free.back();
            pool.free.pop_back();
            return fft;
        }
    }
    auto fft = std::make_unique<KFFT>();
    fft->SetDivideFlag(true);
    fft->SetScale(1.0f);
    fft->SetSize(kgeneratorfft::kSize);
    fft->AllocateWorkBuffer();
    KFFT* raw = fft.get();
    std::lock_guard<std::mutex> hold(pool.mutex);
    pool.all.push_back(std::move(fft));
    // Reserve the free list's room now so that every later release is a plain push.
    pool.free.reserve(pool.all.size());
    return raw;
}

void Release(KFFT* fft) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.mutex);
    pool.free.push_back(fft);
}

}  // namespace

KGeneratorFFT::KGeneratorFFT() : fft_(Acquire()) {}
KGeneratorFFT::~KGeneratorFFT() { Release(fft_); }

int32_t GetGeneratorFFTCount() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.mutex);
    return static_cast<int32_t>(pool.all.size());
}
