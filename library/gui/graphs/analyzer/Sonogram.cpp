#include "gui/graphs/analyzer/Sonogram.h"

#include <algorithm>
#include <cmath>

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "multiband/analyzer/KSpectrumAnalyzerSettings.h"
#include "multiband/analyzer/curves/KSpectrumSmoother.h"

KColor SonogramColour(float level, const std::array<uint32_t, 5>& colours) {
    const float t = std::clamp(level * 5.0f, 0.0f, 4.0f);
    const int32_t k = std::min(static_cast<int32_t>(t), 3);
    const auto f = static_cast<int32_t>(std::nearbyint((t - static_cast<float>(k)) * 255.0f));
    const KColor lo(colours[static_cast<size_t>(k)]), hi(colours[static_cast<size_t>(k + 1)]);
    if (f >= 255) return hi;
    if (f <= 0) return lo;
    auto mix = [f](uint8_t l, uint8_t h) { return static_cast<uint8_t>((h * f + l * (255 - f)) / 256); };
    return KColor::FromArgb(mix(lo.Alpha(), hi.Alpha()), mix(lo.Red(), hi.Red()), mix(lo.Green(), hi.Green()),
                            mix(lo.Blue(), hi.Blue()));
}

Sonogram::Sonogram() { showColorValues = false; }

Sonogram::~Sonogram() { LeaveChannels(); }

int32_t Sonogram::PendingCount() {
    KLockGuard guard(lock_);
    return pendingCount_;
}

void Sonogram::OnSpectrumFrame(KSpectrumChannel& /*channel*/) {
    KLockGuard guard(lock_);
    if (!accepting_ || pendingCount_ >= kMaxPending) return;
    if (pendingCount_ == static_cast<int32_t>(pending_.size()))
        pending_.push_back(std::make_unique<std::array<float, kPoints>>());
    std::array<float, kPoints>& buffer = *pending_[static_cast<size_t>(pendingCount_)];
    buffer.fill(0.0f);
    FetchCurve(buffer.data());
    ++pendingCount_;
}

void Sonogram::Clear() {
    KLockGuard guard(lock_);
    pendingCount_ = 0;
    accepting_ = false;
    clearRequested_ = true;
}

void Sonogram::ReleasePicture() {
    rows_.clear();
    bitmaps_.clear();
    rowCount_ = 0;
    writeIndex_ = 0;
    renderIndex_ = 0;
}

const std::array<uint32_t, 5>& Sonogram::Colours() const {
    return colours != nullptr ? *colours : KSpectrumAnalyzerSettings::kDefaultColors;
}

double Sonogram::Floor() const { return analyzer != nullptr ? analyzer->FloorDb() : -80.0; }

void Sonogram::Paint(KGraphEditor& editor, KDrawer& drawer) {
    // The "Colors" change under the analyzer's owner lock (before this
    // graph's own lock).
    KLockGuard settingsGuard =
        KLockGuard::LockIfPresent(analyzer != nullptr ? analyzer->OwnerLock() : nullptr, true, false);
    {
        KLockGuard guard(lock_);
        if (clearRequested_) {
            ReleasePicture();
            clearRequested_ = false;
        }
        if (rowCount_ > 0) {
            for (int32_t p = 0; p < pendingCount_; ++p) {
                rows_[static_cast<size_t>(writeIndex_)] = *pending_[static_cast<size_t>(p)];
                writeIndex_ = (writeIndex_ + 1) % rowCount_;
            }
        }
        pendingCount_ = 0;
    }
    area_ = editor.GetPlotRect();
    const int32_t h = area_.bottom - area_.top + 1;
    const int32_t w = area_.right - area_.left + 1;
    if (h <= 0 || w <= 0) return;
    while (renderIndex_ != writeIndex_ && rowCount_ > 0) {
        CreateBitmap(editor, renderIndex_);
        renderIndex_ = (renderIndex_ + 1) % rowCount_;
    }

    Stored now;
    now.slope = settings.GetSlope();
    now.gain = settings.GetGain();
    if (settings.smoother != nullptr) {
        now.widest = settings.smoother->MaximumWidth();
        now.narrowest = settings.smoother->MinimumWidth();
    }
    double ymin, ymax;
    ViewOf(editor, now.xmin, now.xmax, ymin, ymax);
    now.floor = Floor();
    now.width = w;
    now.colours = Colours();
    const auto differs = [](double a, double b) { return std::fabs(a - b) >= 1e-10; };
    const bool rebuild = now.colours != stored_.colours || rowCount_ != h || now.width != stored_.width ||
                         differs(now.slope, stored_.slope) || differs(now.gain, stored_.gain) ||
                         differs(now.widest, stored_.widest) || differs(now.narrowest, stored_.narrowest) ||
                         differs(now.xmin, stored_.xmin) || differs(now.xmax, stored_.xmax) ||
                         differs(now.floor, stored_.floor);
    if (rebuild) {
        stored_ = now;
        if (rowCount_ != h) {
            writeIndex_ = 0;
            renderIndex_ = 0;
            rows_.resize(static_cast<size_t>(h), std::array<float, kPoints>{});
            const size_t count = static_cast<size_t>((h + kLinesPerBitmap - 1) / kLinesPerBitmap);
            while (bitmaps_.size() < count) bitmaps_.push_back(std::make_unique<KBitmap>());
            bitmaps_.resize(count);
            rowCount_ = h;
            KLockGuard guard(lock_);
            // A clear that came meanwhile wins: the next paint releases again.
            if (!clearRequested_) accepting_ = true;
        }
        for (int32_t r = 0; r < rowCount_; ++r) CreateBitmap(editor, r);
    }

    const int32_t sa = drawer.GetStyleColor(1).Alpha();
    const int32_t alpha = ((static_cast<int32_t>(alphaFactor * 255.0f) % 256) + 1) * sa / 256;
    int32_t y = area_.top;
    const auto blit = [&](int32_t from, int32_t to) {  // rows from..to - 1
        int32_t r = from;
        while (r < to) {
            const int32_t end = std::min(to, (r / kLinesPerBitmap + 1) * kLinesPerBitmap);
            const int32_t count = end - r;
            drawer.BitBlt(KRect{area_.left, y, area_.right - 1, y + count - 1},
                          bitmaps_[static_cast<size_t>(r / kLinesPerBitmap)].get(), KPoint{0, r % kLinesPerBitmap},
                          static_cast<uint8_t>(alpha), KDrawMode::AlphaBlend);
            y += count;
            r = end;
        }
    };
    blit(writeIndex_, rowCount_);
    blit(0, writeIndex_);
}

void Sonogram::CreateBitmap(KGraphEditor& editor, int32_t row) {
    KGuardedVoid("Sonogram::CreateBitmap", [&] {
        const int32_t w = area_.right - area_.left + 1;
        KBitmap& bitmap = *bitmaps_[static_cast<size_t>(row / kLinesPerBitmap)];
        bitmap.Resize(KSize{w, kLinesPerBitmap});
        working = rows_[static_cast<size_t>(row)];
        if (analyzer != nullptr) analyzer->ApplyPrefilter(working.data());
        settings.Process(working.data());
        display = working;
        spectrumcurve::AmplitudeToDecibels(display.data(), kPoints);
        spectrumcurve::DecibelsToLevels(display.data(), kPoints, Floor());
        double xmin, xmax, ymin, ymax;
        ViewOf(editor, xmin, xmax, ymin, ymax);
        resampler = spectrumcurve::ChooseResampler(xmin, xmax, area_.left, area_.right);
        const std::array<uint32_t, 5>& c = Colours();
        KColor* line = bitmap.Row(row % kLinesPerBitmap);
        for (int32_t j = 0; j < w; ++j) {
            const double x = xmin + (xmax - xmin) * j / (area_.right - area_.left);
            line[j] = SonogramColour(spectrumcurve::ReadLevel(display.data(), x, resampler), c);
        }
        ++rendered_;
    });
}

void KAnalyzerSonogram::FetchCurve(float* curve) {
    if (analyzer == nullptr || channel == nullptr) return;
    analyzer->GetSpectrum(*channel, curve, kind, settings.GetDeharmonize());
}
