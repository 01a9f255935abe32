#include "modulation/generator/KSignalGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/DefaultWave.h"
#include "modulation/generator/GeneratorRandom.h"
#include "modulation/generator/WaveformTables.h"

namespace {
std::atomic<bool> gShowHighlightPosition{true};
}

bool KSignalGenerator::GetShowHighlightPosition() { return gShowHighlightPosition.load(std::memory_order_relaxed); }
void KSignalGenerator::SetShowHighlightPosition(bool show) {
    gShowHighlightPosition.store(show, std::memory_order_relaxed);
}

KSignalGenerator::KSignalGenerator() {
    GetWaveformNames();
    flags_.interpolate10 = 1;
    flags_.assignable = 1;
    Reset(true);
}

KSignalGenerator::~KSignalGenerator() { OnUpdated.CancelPending(); }

void KSignalGenerator::ResetOperations() {
    KGeneratorOperations& o = operations_;
    SetDefaultWave(o.envelope);
    o.customSamplePresent = 0;
    o.customSample.fill(0.0f);
    o.stepItemCount = 8;
    o.types.fill(0);
    o.stepBaseLowest = 1;
    o.stepQuantization = 1;
    o.fundamental = 1.0;
    o.transformEnable = 0;
    o.amplitudeTransformEnable = 0;
    o.transform.minX = 0.0;
    o.transform.maxX = 1.0;
    o.transform.minY = 0.0;
    o.transform.maxY = 1.0;
    o.transform.SetLine(0.0, 1.0);
    o.amplitudeTransform.minX = -1.0;
    o.amplitudeTransform.maxX = 1.0;
    o.amplitudeTransform.minY = -1.0;
    o.amplitudeTransform.maxY = 1.0;
    o.amplitudeTransform.SetLine(-1.0, 1.0);
}

void KSignalGenerator::Reset(bool syncAndUpdate) {
    mode_ = 0;
    ResetOperations();
    render_ = KGeneratorSettings();
    edit_ = KGeneratorSettings();
    renderShape_ = KCustomShape();
    editShape_ = KCustomShape();
    KHarmonicSettings& h = harmonics_;
    h.count = 32;
    h.seed = kgenerator::SeedDraw();
    h.samplePosition = 0.2;
    h.sampleAveraging = 1.0;
    h.detectionMode = 2;
    h.sampleFilePath = KString();
    h.sampleAvailable = 0;
    h.analysisSample.Clear();
    h.periodSample.Clear();
    h.sampleMagnitudes.fill(0.0f);
    h.samplePhases.fill(0.0f);
    if (syncAndUpdate) {
        SyncShapeCopies();
        Update();
    }
}

void KSignalGenerator::SyncShapeCopies() {
    // Update renders from the render copy under the lock, so the copy is made
    // under it too. The audio thread syncs as well and must not wait: the
    // lock is only tried, and when another thread holds it the copy is left
    // to the next Update.
    KTryLockHold hold = KTryLockHold::TryExclusive(&lock_);
    if (hold.Failed()) {
        syncPending_.store(true, std::memory_order_release);
        return;
    }
    syncPending_.store(false, std::memory_order_relaxed);
    render_ = edit_;
    renderShape_ = editShape_;
}

void KSignalGenerator::Update() {
    KLockGuard hold(lock_, true, true);
    if (syncPending_.exchange(false, std::memory_order_acq_rel)) {
        render_ = edit_;
        renderShape_ = editShape_;
    }
    float* table = TableData();
    if (mode_ == 0) {
        SetShapeMark(0);
        RenderStandard(table, render_, true);
    } else if (mode_ == 1) {
        if (GetShapeMark() != 0) {
            SetShapeMark(0);
            UpdateShapeTable(renderShape_);
        }
        RenderCustom(table, renderShape_, true);
    }
    if (flags_.interpolate10 != 0) {
        table[-1] = table[kPeriod - 1];
        table[kPeriod] = table[0];
        table[kPeriod + 1] = table[1];
    } else {
        table[-1] = table[0];
        table[kPeriod] = table[kPeriod - 1];
        table[kPeriod + 1] = table[kPeriod - 1];
    }
    indexScale_ = tableRangeB_ / tableRangeA_;
    phaseScale_ = 8192.0 * tableRangeA_ / tableRangeB_;
    flags_.changed = 0;
    if (flags_.keepSpectrum != 0) spectrum_[1] = 0.0f;
    PostUpdated();
}

void KSignalGenerator::PostUpdated() {
    KEventLockHold hold;
    if (OnUpdated.HandlerCount() == 0) return;
    KEventPayload payload{nullptr, this};
    OnUpdated.Post(&GetMainEventQueue(), payload);
}

void KSignalGenerator::PostEdited() {
    KEventLockHold hold;
    if (OnEdited.HandlerCount() == 0 || OnEdited.PendingCount() != 0) return;
    KEventPayload payload{nullptr, this};
    OnEdited.Post(&GetMainEventQueue(), payload);
}

void KSignalGenerator::SetCustomSamplePeriod(const float* period) {
    std::copy(period, period + kPeriod, operations_.customSample.begin());
    operations_.customSamplePresent = 1;
    flags_.changed = 1;
    SetShapeMark(0);
    PostEdited();
}

void KSignalGenerator::ClearCustomSample() {
    operations_.customSamplePresent = 0;
    flags_.changed = 1;
    SetShapeMark(0);
    PostEdited();
}

void KSignalGenerator::RenderPreview(float* out) {
    if (mode_ == 0) {
        RenderStandard(out, edit_, false);
    } else if (mode_ == 1) {
        if (GetShapeMark() != 0) {
            SetShapeMark(0);
            UpdateShapeTable(editShape_);
        }
        RenderCustom(out, editShape_, false);
    }
}

void KSignalGenerator::ConvertToCustomShape() {
    if (mode_ != 0) return;
    AnalyseSpectrum(TableData(), editShape_.magnitudes.data(), editShape_.phases.data());
    SyncShapeCopies();
    mode_ = 1;
    SyncShapeCopies();
    Update();
}

void KSignalGenerator::Randomize(double amount) {
    using kgenerator::BipolarDraw;
    using kgenerator::UnitDraw;
    KCustomShape& s = editShape_;
    if (amount >= 0.9999999999) {
        s.harmonicity = 2.0 * std::sqrt(UnitDraw()) - 1.0;
        const double u = UnitDraw();
        s.slope = 2.0 * u * u - 1.0;
        s.fullness = UnitDraw();
        s.fundamentalMinimum = std::sqrt(UnitDraw());
        harmonics_.seed = kgenerator::SeedDraw();
        double* const rest[6] = {&s.sharpen, &s.noise, &s.clean, &s.compress, &s.harmonize, &s.sampleRatio};
        for (int32_t i = 0; i < 6; ++i) {
            if (UnitDraw() <= 0.5) {
                *rest[i] = i == 0 ? BipolarDraw() : UnitDraw();
            } else {
                *rest[i] = i == 0 ? -1.0 : 0.0;
            }
        }
        return;
    }
    struct Move {
        double* value;
        double lo;
    };
    const Move moves[10] = {
        {&s.harmonicity, -1.0}, {&s.slope, -1.0},     {&s.fullness, 0.0}, {&s.fundamentalMinimum, 0.0},
        {&s.sharpen, -1.0},     {&s.noise, 0.0},      {&s.clean, 0.0},    {&s.compress, 0.0},
        {&s.harmonize, 0.0},    {&s.sampleRatio, 0.0}};
    for (const Move& m : moves) *m.value = std::clamp(*m.value + amount * BipolarDraw(), m.lo, 1.0);
}

bool KSignalGenerator::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    KStoreContext writing;
    writing.flags = 1;
    Store(node, writing);
    return true;
}

bool KSignalGenerator::LoadPreset(KXmlNode& node) {
    Store(node, KStoreContext{});
    return true;
}

void KSignalGenerator::AfterRandomPreset() {
    if (mode_ != 1) return;
    Randomize(1.0);
    UpdateShapeTable(editShape_);
    SyncShapeCopies();
}

void KSignalGenerator::OnPresetLoaded() { NotifyGenerator(this, true); }
