#include "modulation/modulators/adsr/KADSR.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "core/math/KSharedRandom.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/modulators/adsr/KADSRSync.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr double kLevelFloor = 1e-5;
constexpr double kPlateauSeconds = 0.05;
constexpr int32_t kTablePeriod = 8192;

KEnvelopePoint MakePoint(double x, double y, double c, double smoothLeft, double smoothRight) {
    KEnvelopePoint p(x, y, 0.0);
    p.flags &= ~uint32_t{0x0C};
    p.curvature = c;
    p.smoothLeft = smoothLeft;
    p.smoothRight = smoothRight;
    return p;
}

}  // namespace

// clang-format off
const KADSR::Values KADSR::kDefaults = {0.0, 0.01, 0.0, 0.01, 0.05, 0.0, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0,
                                        0.7781512503836436};
const KADSR::Values KADSR::kMinimum = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, -1.0, -1.0, -2.0};
const KADSR::Values KADSR::kMaximum = {10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0};
// clang-format on

KADSR::KADSR() { ResetDrawnCurves(); }

KADSR::~KADSR() = default;

void KADSR::ResetDrawnCurves() {
    attackCurve_.FreePoints();
    attackCurve_.AdvanceChangeCounter();
    attackCurve_.SetLine(0.0, 0.5);
    attackCurve_.InsertPoint(1, KEnvelopePoint(0.5, 1.0, 0.0));
    releaseCurve_.FreePoints();
    releaseCurve_.AdvanceChangeCounter();
    releaseCurve_.minX = 0.0;
    releaseCurve_.maxX = 1.0;
    releaseCurve_.SetLine(1.0, 0.0);
}

void KADSR::SetStageSync(int32_t index) { stageSync_ = std::clamp(index, 0, kADSRStageSyncCount - 1); }

void KADSR::SetTremoloSync(int32_t index) { tremoloSync_ = std::clamp(index, 0, kADSRTremoloSyncCount - 1); }

void KADSR::EnsureGenerator() {
    if (generator_) return;
    generator_ = std::make_unique<KSignalGenerator>();
    BindGeneratorLock();
}

void KADSR::SetLock(KLock* lock) {
    lock_ = lock;
    if (generator_) BindGeneratorLock();
}

void KADSR::BindGeneratorLock() {
    KLock* lock = lock_ != nullptr ? lock_ : &generator_->Lock();
    KGeneratorOperations& curves = generator_->Operations();
    curves.envelope.SetLock(lock);
    curves.transform.SetLock(lock);
    curves.amplitudeTransform.SetLock(lock);
}

bool KADSR::SyncWorking() {
    KTryLockHold hold = KTryLockHold::TryExclusive(lock_);
    if (hold.Failed()) {
        syncPending_.store(true, std::memory_order_release);
        changed_ = true;
        return false;
    }
    syncPending_.store(false, std::memory_order_relaxed);
    working_ = stored_;
    return true;
}

double KADSR::Synced(double t) const { return ADSRSyncedLength(t, stageSync_, tempo_); }

void KADSR::Update() {
    // The tremolo table is made here, on the settings side, so that a
    // trigger on the audio thread never has to create it.
    EnsureGenerator();
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    if (syncPending_.exchange(false, std::memory_order_acq_rel)) working_ = stored_;
    BuildShape(shared_, shape_, working_);
    shape_.Evaluate(shared_.evaluator);
    SetTempo(shared_, tempo_);
}

void KADSR::BuildShape(KADSRCurve& curve, KEnvelope& envelope, const Values& values) {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    if (customShape_) {
        BuildCustom(curve, envelope, values);
    } else {
        BuildStandard(curve, envelope, values);
    }
    curve.tremoloOn = values[Index(KADSRValue::Tremolo)] > kLevelFloor;
    curve.fadeOutStep = 1.0 / std::max(curve.releaseEnd - curve.releaseStart, 1.0);
    envelope.AdvanceChangeCounter();
}

void KADSR::BuildStandard(KADSRCurve& curve, KEnvelope& envelope, const Values& v) {
    const double sr = sampleRate_;
    auto value = [&v](KADSRValue k) { return v[Index(k)]; };
    const double attack = Synced(value(KADSRValue::Attack));
    curve.delayEnd = Synced(value(KADSRValue::Delay)) * sr;
    curve.attackEnd = curve.delayEnd + attack * sr;
    const double hold =
        value(KADSRValue::Hold) > kTiny ? std::max(0.001 * attack * sr, Synced(value(KADSRValue::Hold)) * sr) : 0.0;
    curve.holdEnd = curve.attackEnd + hold;
    curve.decayEnd = std::max(curve.holdEnd + Synced(value(KADSRValue::Decay)) * sr, 1.0);
    curve.releaseStart = curve.decayEnd + Synced(kPlateauSeconds) * sr;
    curve.releaseEnd = curve.releaseStart + Synced(value(KADSRValue::Release)) * sr;

    const double smoothing = value(KADSRValue::Smoothing);
    const double attackShape = value(KADSRValue::AttackShape);
    const double decayShape = value(KADSRValue::DecayShape);
    const double releaseShape = value(KADSRValue::ReleaseShape);
    const double sustain = value(KADSRValue::Sustain);
    const double holdLevel = value(KADSRValue::HoldLevel);
    envelope.FreePoints();
    envelope.AdvanceChangeCounter();
    envelope.AddPoint(MakePoint(0.0, 0.0, -attackShape, 0.0, 0.0));
    if (curve.delayEnd > 0.0) envelope.AddPoint(MakePoint(curve.delayEnd, 0.0, -attackShape, smoothing, smoothing));
    envelope.AddPoint(MakePoint(curve.attackEnd, 1.0, decayShape, smoothing, smoothing));
    if (curve.holdEnd - kTiny > curve.attackEnd)
        envelope.AddPoint(MakePoint(curve.holdEnd, holdLevel, decayShape, smoothing, smoothing));
    if (std::fabs(sustain - 1.0) >= kTiny || std::fabs(holdLevel - 1.0) >= kTiny)
        envelope.AddPoint(MakePoint(curve.decayEnd, sustain, 0.0, smoothing, 0.0));
    envelope.AddPoint(MakePoint(curve.releaseStart - kTiny, sustain, releaseShape, 0.0, 0.0));
    if (sustain < kLevelFloor) envelope.AddPoint(MakePoint(curve.releaseStart, 0.5, releaseShape, 0.0, 0.0));
    envelope.AddPoint(MakePoint(curve.releaseEnd, 0.0, 0.0, 0.0, 0.0));
    envelope.minX = 0.0;
    envelope.maxX = curve.releaseEnd;
}

void KADSR::BuildCustom(KADSRCurve& curve, KEnvelope& envelope, const Values& v) {
    const double sr = sampleRate_;
    const double attackEnd = std::max(Synced(v[Index(KADSRValue::Attack)]) * sr, 1.0);
    const double releaseLength = Synced(v[Index(KADSRValue::Release)]) * sr;
    curve.delayEnd = 0.0;
    curve.attackEnd = curve.holdEnd = curve.decayEnd = attackEnd;
    curve.releaseStart = attackEnd + kPlateauSeconds * sr;
    curve.releaseEnd = curve.releaseStart + releaseLength;

    attackCurve_.AdvanceChangeCounter();
    envelope.CopyFrom(attackCurve_);
    envelope.ScaleX(attackEnd, true);
    envelope.minX = 0.0;
    envelope.maxX = curve.releaseEnd;

    releaseCurve_.AdvanceChangeCounter();
    KEnvelope release;
    release.CopyFrom(releaseCurve_);
    release.ScaleX(releaseLength, true);
    release.Offset(curve.releaseStart, 0.0, false);
    const int32_t last = envelope.GetPointCount() - 1;
    if (last >= 0 && release.GetPointCount() > 0) {
        const double first = release.GetPoint(0).y;
        const double end = envelope.GetPoint(last).y;
        if (first >= kLevelFloor && end >= kLevelFloor) release.ScaleY(end / first, true);
    }
    release.FitY(true);
    for (int32_t i = 0; i < release.GetPointCount(); ++i) envelope.AddPoint(release.GetPoint(i));
    envelope.Changed();
}

void KADSR::SetTempo(KADSRCurve& curve, double tempo) {
    const double before = tempo_;
    tempo_ = tempo;
    if (std::fabs(tempo - before) >= kTiny) {
        if (stageSync_ != 0) Update();
        tempoDue_.store(true, std::memory_order_relaxed);
    }
    if (!curve.tremoloOn) {
        curve.phaseStep = 0.0;
        curve.tremoloDepth = 0.0;
        curve.fadeInStep = 1.0;
        curve.fadeOutStep = 1.0;
        return;
    }
    const double sr = sampleRate_;
    if (tempo >= 0.0 && tremoloSync_ != 0) {
        curve.phaseStep = ADSRTremoloSyncedStep(tremoloSync_, tempo, sr);
    } else {
        curve.phaseStep = std::pow(10.0, working_[Index(KADSRValue::TremoloRate)]) / sr;
    }
    // Without a sample rate there is no tremolo speed to speak of.
    if (!std::isfinite(curve.phaseStep)) curve.phaseStep = 0.0;
    curve.tremoloDepth = working_[Index(KADSRValue::Tremolo)];
    if (tremoloBySustain_) curve.tremoloDepth *= working_[Index(KADSRValue::Sustain)];
    double fade = working_[Index(KADSRValue::TremoloFadeIn)];
    if (tremoloRandomPhase_) fade = std::max(fade, 0.02);
    curve.fadeInStep = 1.0 / std::max(fade * sr, 1.0);
}

double KADSR::TremoloValue(double phase) const {
    if (!generator_) return 0.0;
    const double q = phase * kTablePeriod;
    if (!std::isfinite(q)) return 0.0;
    const double whole = std::floor(q);
    double wrapped = std::fmod(whole, static_cast<double>(kTablePeriod));
    if (wrapped < 0.0) wrapped += kTablePeriod;
    const auto i = static_cast<int32_t>(wrapped);
    const float* t = generator_->TableData();
    const float a = t[i];
    const float b = t[i + 1];
    return a + (b - a) * static_cast<float>(q - whole);
}

double KADSR::Bisect(KADSRCurve& curve, double lo, double hi, double level, int32_t steps) {
    for (int32_t i = 0; i < steps; ++i) {
        const double middle = (lo + hi) * 0.5;
        if (curve.evaluator.ValueAt(middle) < level) {
            lo = middle;
        } else {
            hi = middle;
        }
    }
    return (lo + hi) * 0.5;
}

void KADSR::Trigger(KADSRCurve& curve, double offset) {
    curve.CopyShapeFrom(shared_);
    double p;
    if (curve.delayEnd >= 1.0 || curve.finished || curve.position >= curve.releaseEnd || curve.position <= -1e10) {
        p = -offset;
    } else if (curve.position < curve.holdEnd) {
        p = std::max(curve.position, -offset);
    } else {
        const double level = Step(curve, 0);
        if (!customShape_) {
            if (std::fabs(working_[Index(KADSRValue::AttackShape)]) < kTiny) {
                p = curve.delayEnd + level * (curve.attackEnd - curve.delayEnd);
            } else {
                p = Bisect(curve, curve.delayEnd, curve.attackEnd, level, 20);
            }
        } else if (curve.evaluator.ValueAt(0.0) < curve.evaluator.ValueAt(curve.attackEnd)) {
            p = Bisect(curve, 0.0, curve.attackEnd, level, 40);
        } else {
            p = 0.0;
        }
    }
    curve.ResetRunning();
    curve.position = p;
    if (tremoloRandomPhase_) curve.tremoloPhase = SharedRandom::Next() / 4294967296.0;
    curve.tremoloAmount = curve.fadeInStep > 0.5 ? 1.0 : 0.0;
}

void KADSR::StartRelease(KADSRCurve& curve, double offset, bool allowImmediate) {
    if (curve.releaseRunning || curve.releaseRequested || curve.finished) return;
    if (curve.position >= curve.releaseEnd || curve.position <= -1e10) {
        curve.finished = true;
        return;
    }
    double wait = std::max(0.0, curve.decayEnd - curve.position);
    if (immediateRelease_ && allowImmediate) wait = 0.0;
    curve.releaseCountdown = offset + wait;
    curve.releaseRequested = true;
}

double KADSR::Step(KADSRCurve& curve, int32_t n) {
    if (curve.position < 0.0) {
        curve.position += n;
        return 0.0;
    }
    double v = curve.evaluator.ValueAt(curve.position);
    if (curve.releaseRunning) {
        curve.position += n;
        double out = curve.releaseScale * v;
        if (curve.tremoloOn && tremoloInRelease_) {
            out -= curve.tremoloDepth * curve.tremoloAmount * TremoloValue(curve.tremoloPhase);
            curve.tremoloPhase += curve.phaseStep * n;
            if (curve.fadeInActive) {
                curve.tremoloAmount += curve.fadeInStep * n;
                if (curve.tremoloAmount >= 1.0) {
                    curve.tremoloAmount = 1.0;
                    curve.fadeInActive = false;
                }
            } else {
                curve.tremoloAmount = std::max(0.0, curve.tremoloAmount - curve.fadeOutStep * n);
            }
            out = std::max(out, 0.0);
        }
        return out;
    }
    bool applies;
    if (curve.position >= curve.decayEnd) {
        applies = curve.tremoloOn;
    } else {
        curve.position = std::min(curve.position + n, curve.releaseStart);
        applies = curve.tremoloOn && tremoloInDecay_ && curve.position >= curve.holdEnd;
    }
    double dip = 0.0;
    if (applies) {
        dip = curve.tremoloDepth * curve.tremoloAmount * TremoloValue(curve.tremoloPhase);
        v -= dip;
        curve.tremoloPhase += curve.phaseStep * n;
        curve.tremoloAmount = std::min(curve.tremoloAmount + curve.fadeInStep * n, 1.0);
    }
    if (curve.releaseRequested) {
        curve.releaseCountdown -= n;
        if (curve.releaseCountdown < 0.0) {
            curve.releaseRunning = true;
            curve.position = curve.releaseStart;
            const double r = curve.evaluator.ValueAt(curve.releaseStart);
            curve.releaseScale = r > kLevelFloor ? (tremoloInRelease_ ? v + dip : v) / r : 1.0;
        }
    }
    if (applies) v = std::max(v, 0.0);
    return v;
}
