#include "gui/controls/samples/KSampleSonogram.h"

#include "core/errors/KException.h"
#include "core/math/KDecibels.h"
#include "core/threads/KTask.h"
#include "core/threads/KThread.h"
#include "core/threads/KWorkerPool.h"
#include "dsp/spectral/frames/SignalWindow.h"
#include "io/audio/KAudioSample.h"
#include "io/module/KGlobals.h"
#include "multiband/analyzer/engine/KSpectrumBinMapper.h"
#include "platform/fft/KFFT.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kPoints = 1024;

// One palette step's blend: t of 255 towards the upper colour.
uint32_t MixColour(uint32_t lower, uint32_t upper, int32_t t) {
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (lower >> shift) & 0xFF;
        const uint32_t b = (upper >> shift) & 0xFF;
        out |= ((b * static_cast<uint32_t>(t) + a * static_cast<uint32_t>(255 - t)) / 256) << shift;
    }
    return out;
}

}  // namespace

class KSampleSonogramTask : public KTask {
public:
    explicit KSampleSonogramTask(KSampleSonogram& owner) : owner_(owner) {}

    void Prepare(const KAudioSample* sample, KBitmap* bitmap, int32_t first, int32_t end) {
        sample_ = sample;
        bitmap_ = bitmap;
        first_ = first;
        end_ = end;
    }

    void Execute(KWorkerPool*, KWorkerThread*) override { Run(); }

    // Renders the range; a failure (memory above all) is kept for Render to
    // report, never left as lines that look rendered.
    void Run() {
        failure_ = KString();
        try {
            RenderLines();
        } catch (...) { failure_ = CurrentExceptionMessage(); }
    }
    const KString& Failure() const { return failure_; }

    void RenderLines() {
        const KAudioSample& sample = *sample_;
        KBitmap& bitmap = *bitmap_;
        const KSampleSonogram& s = owner_;
        const int32_t lines = s.vertical ? bitmap.Height() : bitmap.Width();
        const int32_t across = s.vertical ? bitmap.Width() : bitmap.Height();
        const int32_t fftSize = KSampleSonogram::FftSizeFor(sample.GetSampleRate());
        if (fftSize < 4 || !fft_.SetSize(fftSize)) {
            // No spectrum at such a rate: the floor colour.
            for (int32_t i = first_; i < end_; ++i)
                for (int32_t j = 0; j < across; ++j) Pixel(bitmap, i, j) = KColor(s.palette[0]);
            return;
        }
        mapper_.Setup(fftSize, kPoints, sample.GetSampleRate(), 20.0, 20000.0);
        window_.Update(fftSize, SignalWindow::kHann, false);
        scratch_.assign(static_cast<size_t>(fftSize) + kPoints + 1, 0.0f);
        magnitudes_.assign(static_cast<size_t>(fftSize / 2), 0.0f);
        work_.assign(static_cast<size_t>(std::max(mapper_.BinCount(), 1)), 0.0f);
        float* input = scratch_.data();
        float* g = scratch_.data() + fftSize;
        const double dbLow = s.levelFloor;
        const double dbHigh = std::max(s.levelFloor + 1.0, s.levelCeiling);
        const double aLow = std::exp(dbLow * kNeperPerDecibel);
        const double aHigh = std::exp(dbHigh * kNeperPerDecibel);
        const double sum = window_.GetSum();
        const bool divide = std::fabs(sum - 1.0) > 1e-10 && sum != 0.0;
        const float* data = sample.GetChannel(0);
        const int64_t length = sample.GetLength();
        const double span = static_cast<double>(s.lastFrame) - s.firstFrame;
        for (int32_t i = first_; i < end_; ++i) {
            // A single line shows the middle of the range.
            const double offset = lines > 1 ? std::nearbyint(i * span / (lines - 1)) : std::nearbyint(span / 2);
            const int64_t centre = s.firstFrame + static_cast<int64_t>(offset);
            const int64_t start = centre - fftSize / 2;
            for (int32_t k = 0; k < fftSize; ++k) {
                const int64_t frame = start + k;
                input[k] = k < fftSize - 1 && frame >= 0 && frame < length ? data[frame] : 0.0f;
            }
            const float* coefficients = window_.Samples();
            for (int32_t k = 0; k < fftSize; ++k) input[k] *= coefficients[k];
            fft_.Forward(input);
            magnitudes_[0] = std::fabs(input[0]);
            for (int32_t k = 1; k < fftSize / 2; ++k)
                magnitudes_[static_cast<size_t>(k)] =
                    std::sqrt(input[2 * k] * input[2 * k] + input[2 * k + 1] * input[2 * k + 1]);
            if (divide)
                for (float& m : magnitudes_) m = static_cast<float>(m / sum);
            mapper_.Map(magnitudes_.data(), g, false, false, work_.data());
            for (int32_t k = 0; k < kPoints; ++k) {
                const double a = std::clamp(static_cast<double>(g[k]), aLow, aHigh);
                g[k] = static_cast<float>((20.0 * std::log10(a) - dbLow) / (dbHigh - dbLow));
            }
            g[kPoints] = g[kPoints - 1];
            for (int32_t j = 0; j < across; ++j) {
                double u = kPoints * (s.lowFraction + (s.highFraction - s.lowFraction) * j / across);
                u = std::clamp(u, 0.0, static_cast<double>(kPoints - 1));
                const int32_t k = static_cast<int32_t>(u);
                const double value = g[k] + (g[k + 1] - g[k]) * (u - k);
                const double w = std::min(std::max(value * 5.0, 0.0), 4.0);
                const int32_t m = std::min(static_cast<int32_t>(w), 3);
                const int32_t t = static_cast<int32_t>(std::nearbyint((w - m) * 255.0));
                const uint32_t lower = s.palette[static_cast<size_t>(m)];
                const uint32_t upper = s.palette[static_cast<size_t>(m + 1)];
                Pixel(bitmap, i, j) = KColor(t >= 255 ? upper : t <= 0 ? lower : MixColour(lower, upper, t));
            }
        }
    }

private:
    KColor& Pixel(KBitmap& bitmap, int32_t line, int32_t along) const {
        return owner_.vertical ? bitmap.PixelAt(along, bitmap.Height() - 1 - line)
                               : bitmap.PixelAt(line, bitmap.Height() - 1 - along);
    }

    KSampleSonogram& owner_;
    const KAudioSample* sample_ = nullptr;
    KBitmap* bitmap_ = nullptr;
    int32_t first_ = 0;
    int32_t end_ = 0;
    KFFT fft_;
    SignalWindow window_;
    KSpectrumBinMapper mapper_;
    std::vector<float> scratch_;
    std::vector<float> magnitudes_;
    std::vector<float> work_;
    KString failure_;
};

KSampleSonogram::KSampleSonogram() = default;

KSampleSonogram::~KSampleSonogram() {
    for (auto& task : tasks_) task->Wait();
}

int32_t KSampleSonogram::FftSizeFor(double sampleRate) {
    const double n = std::nearbyint(0.08533333333333333 * sampleRate);
    if (!(n >= 3.0)) return n >= 0.0 ? static_cast<int32_t>(n) : 0;
    if (n > kMaxFftSize) return kMaxFftSize;
    const auto frames = static_cast<int64_t>(n);
    int64_t b = 1;
    while (b < frames) b <<= 1;
    return static_cast<int32_t>(std::llabs(frames - b) < std::llabs(b / 2 - frames) ? b : b / 2);
}

int32_t KSampleSonogram::TaskCountFor(int32_t hardwareThreads) { return hardwareThreads < 3 ? 1 : hardwareThreads - 1; }

void KSampleSonogram::Render(const KAudioSample& sample, KBitmap& bitmap) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || bitmap.Pixels() == nullptr)
        throw KException(KString("Bitmap is not initialized."), KException::General);
    if (sample.GetLength() <= 0 || sample.GetChannelArrayCount() < 1 || sample.GetChannel(0) == nullptr) {
        bitmap.Fill(KColor(0x00000000u));
        return;
    }
    const int32_t lines = vertical ? bitmap.Height() : bitmap.Width();
    KWorkerPool& pool = KGlobals::Get().WorkerPool();
    if (tasks_.empty()) {
        pool.SetThreadCount(-1);
        const int32_t count = TaskCountFor(GetHardwareThreadCount());
        for (int32_t i = 0; i < count; ++i) tasks_.push_back(std::make_unique<KSampleSonogramTask>(*this));
    }
    const int32_t count = std::min(static_cast<int32_t>(tasks_.size()), lines);
    for (int32_t i = 0; i < count; ++i) {
        tasks_[static_cast<size_t>(i)]->Prepare(&sample, &bitmap, FirstLine(i, lines, count),
                                                FirstLine(i + 1, lines, count));
        // A pool that takes nothing (shut down) leaves the lines to this thread.
        if (!pool.Schedule(tasks_[static_cast<size_t>(i)].get(), 0, true)) tasks_[static_cast<size_t>(i)]->Run();
    }
    for (int32_t i = 0; i < count; ++i) tasks_[static_cast<size_t>(i)]->Wait();
    for (int32_t i = 0; i < count; ++i)
        if (const KString& failure = tasks_[static_cast<size_t>(i)]->Failure(); !failure.IsEmpty())
            throw KException(KString("The sonogram could not be rendered: ") + failure, KException::General);
}
