#include "modulation/envelope/KEnvelopeParameterSection.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"
#include "dsp/envelopes/KEnvelope.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/options/KPluginConfigurationOptions.h"
#include "plugin/parameters/generator/KGeneratorOwner.h"

namespace {

enum class Component { X = 0, Y = 1, Curvature = 2, Smoothness = 3 };

Component ComponentOf(int32_t key) { return static_cast<Component>(key % 4); }

double Fraction(double v, double lo, double hi) { return hi > lo ? std::clamp((v - lo) / (hi - lo), 0.0, 1.0) : 0.0; }

double Normalised(const KEnvelope& curve, const KEnvelopePoint& p, Component c) {
    switch (c) {
    case Component::X: return Fraction(p.x, curve.minX, curve.maxX);
    case Component::Y: return Fraction(p.y, curve.minY, curve.maxY);
    case Component::Curvature: return p.curvature * 0.5 + 0.5;
    case Component::Smoothness: return p.smoothLeft;
    }
    return 0.0;
}

// Writes v into point index of points (count of them) as component c.
void WriteComponent(const KEnvelope& curve, KEnvelopePoint* const* points, int32_t count, int32_t index, Component c,
                    double v) {
    KEnvelopePoint& p = *points[index];
    if ((p.flags & kEnvelopePointLocked) != 0) return;
    switch (c) {
    case Component::X: {
        if ((p.flags & kEnvelopePointFixed) != 0) return;
        double x = curve.minX + (curve.maxX - curve.minX) * v;
        if (index > 0) x = std::max(x, points[index - 1]->x + 1e-10);
        if (index + 1 < count) x = std::min(x, points[index + 1]->x - 1e-10);
        p.x = x;
        break;
    }
    case Component::Y:
        if ((p.flags & kEnvelopePointProtected) != 0) return;
        p.y = curve.minY + (curve.maxY - curve.minY) * v;
        break;
    case Component::Curvature: p.curvature = 2.0 * v - 1.0; break;
    case Component::Smoothness:
        p.smoothLeft = v;
        p.smoothRight = v;
        break;
    }
}

}  // namespace

void KEnvelopeParameterSection::Attach(KAudioPluginBase* owner, KEnvelope* curve, const KString& name) {
    owner_ = owner;
    if (curve_ != nullptr && curve_ != curve) curve_->changeEvent.RemoveReceiver(this);
    curve_ = curve;
    name_ = name;
    if (curve_ != nullptr) curve_->changeEvent.AddHandlerOnce(this, &KEnvelopeParameterSection::OnCurveEvent);
    UpdatePointParameters();
}

void KEnvelopeParameterSection::Bind(KAudioPlugin& module, KEnvelope& curve, const KString& name, bool append) {
    Attach(&module, &curve, name);
    if (append) module.AutomationList().Append(*this);
}

bool KEnvelopeParameterSection::UpdatePointParameters() {
    const bool wanted = curve_ != nullptr && (curve_->assignable != 0 || GetPluginConfigurationOptions().acm);
    if (wanted) {
        if (parameters_.empty()) {
            const int32_t count = kComponents * kMaximumPoints;
            for (int32_t i = 0; i < count; ++i) {
                auto p = std::make_unique<KEnvelopePointParameter>(this, i);
                p->SetStamp(version_);
                p->SetFlagA(KParameterBase::kPublic, public_ && i < kComponents * kPublicPoints);
                parameters_.push_back(std::move(p));
            }
        }
        return true;
    }
    const bool had = !parameters_.empty();
    parameters_.clear();
    return had;
}

void KEnvelopeParameterSection::AddToHostTable(KAudioPluginBase& plugin) {
    if (curve_ != nullptr) curve_->optionFlags |= kEnvelopeHostParameterMode;
    for (auto& p : parameters_) plugin.AddHostParameter(*p, name_);
}

bool KEnvelopeParameterSection::IsAnyLinked(const KAudioPlugin& plugin) const {
    if (curve_ == nullptr || curve_->assignable == 0) return false;
    for (const auto& p : parameters_) {
        if (plugin.IsParameterLinked(*p)) return true;
    }
    return false;
}

void KEnvelopeParameterSection::OnCurveChanged(int32_t pointIndex) {
    if (curve_ == nullptr) return;
    if (parameters_.empty()) {
        KLockGuard hold = KLockGuard::LockIfPresent(curve_->GetLock(), true, true);
        if (curve_->GetPointCount() > 0) curve_->RefreshParameterCopy();
        curve_->AdvanceChangeCounter();
        return;
    }
    auto refreshPoint = [&](int32_t point) {
        for (int32_t c = 0; c < kComponents; ++c)
            parameters_[static_cast<size_t>(point * kComponents + c)]->Update(false, false, false);
    };
    if (pointIndex < 0) {
        const int32_t n = std::min(kMaximumPoints, curve_->GetPointCount());
        for (int32_t i = 0; i < n; ++i) refreshPoint(i);
    } else if (pointIndex < kMaximumPoints) {
        refreshPoint(pointIndex);
    }
    if ((curve_->optionFlags & kEnvelopeParameterOption) == 0) {
        KLockGuard hold = KLockGuard::LockIfPresent(curve_->GetLock(), true, true);
        curve_->RefreshParameterCopy();
        curve_->AdvanceChangeCounter();
    }
}

int32_t KEnvelopeParameterSection::GetItemType(int32_t) { return KParameterBase::kContinuous; }

void KEnvelopeParameterSection::ApplyChangedValue(int32_t key, double value, int32_t) {
    if (key < 0 || curve_ == nullptr) return;
    const int32_t point = key / kComponents;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(curve_->GetLock(), true, true);
        const int32_t count = std::min(curve_->GetPointCount(), KEnvelope::kParameterCopyCount);
        if (point >= count) return;
        KEnvelopePoint* copy[KEnvelope::kParameterCopyCount];
        for (int32_t i = 0; i < count; ++i) copy[i] = &curve_->parameterCopy[i];
        WriteComponent(*curve_, copy, count, point, ComponentOf(key), value);
        curve_->AdvanceChangeCounter();
    }
    AfterChangedValue();
}

bool KEnvelopeParameterSection::SetNormalizedValue(int32_t key, double value, int32_t) {
    if (key < 0 || curve_ == nullptr) return false;
    const int32_t point = key / kComponents;
    bool existed = false;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(curve_->GetLock(), true, true);
        const int32_t count = curve_->GetPointCount();
        if (point < count) {
            existed = true;
            WriteComponent(*curve_, curve_->GetPoints().Data(), count, point, ComponentOf(key), value);
            if ((curve_->optionFlags & kEnvelopeParameterOption) == 0) {
                curve_->RefreshParameterCopy();
                curve_->AdvanceChangeCounter();
            }
        }
    }
    KEventLockHold hold;
    if (curve_->parameterEvent.HandlerCount() != 0 && curve_->parameterEvent.PendingCount() == 0) {
        KEventPayload payload{nullptr, curve_};
        curve_->parameterEvent.Post(&GetMainEventQueue(), payload);
    }
    return existed;
}

double KEnvelopeParameterSection::GetNormalizedValue(int32_t key) {
    if (key < 0 || curve_ == nullptr) return 0.0;
    const int32_t point = key / kComponents;
    if (point >= std::min(curve_->GetPointCount(), KEnvelope::kParameterCopyCount)) return 0.0;
    return Normalised(*curve_, curve_->parameterCopy[point], ComponentOf(key));
}

double KEnvelopeParameterSection::GetNormalizedCurrentValue(int32_t key) {
    if (key < 0 || curve_ == nullptr) return 0.0;
    KLockGuard hold = KLockGuard::LockIfPresent(curve_->GetLock(), true, false);
    const int32_t point = key / kComponents;
    if (point >= curve_->GetPointCount()) return 0.0;
    return Normalised(*curve_, curve_->GetPoint(point), ComponentOf(key));
}

void KEnvelopeParameterSection::Refresh(int32_t) {
    if (curve_ != nullptr) curve_->RefreshParameterCopy();
}

KString KEnvelopeParameterSection::GetNameText(int32_t key) {
    if (key < 0) return KString();
    static const char* const kNames[kComponents] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                                    "Point {0} smoothness"};
    return KStringFormatter::Format(KString::FromLatin1(kNames[key % kComponents]), key / kComponents + 1);
}

KString KEnvelopeParameterSection::GetValueText(int32_t key) {
    if (key < 0 || curve_ == nullptr) return KString();
    KLockGuard hold = KLockGuard::LockIfPresent(curve_->GetLock(), true, false);
    const int32_t point = key / kComponents;
    if (point >= curve_->GetPointCount()) return KString();
    const KEnvelopePoint& p = curve_->GetPoint(point);
    switch (ComponentOf(key)) {
    case Component::X:
    case Component::Y: return FormatPercent(Normalised(*curve_, p, ComponentOf(key)));
    case Component::Curvature: return FormatPercent(p.curvature);
    case Component::Smoothness: return FormatPercent(p.smoothLeft);
    }
    return KString();
}

KString KEnvelopeParameterSection::FormatValue(int32_t key, double value) {
    if (key < 0) return KString();
    return FormatPercent(ComponentOf(key) == Component::Curvature ? 2.0 * value - 1.0 : value);
}

double KEnvelopeParameterSection::ParseValue(int32_t key, const KString& text) {
    if (key < 0) return 0.0;
    const double number = text.ToDouble();
    return ComponentOf(key) == Component::Curvature ? number * 0.005 + 0.5 : number * 0.01;
}

void KGeneratorEnvelopeSection::AfterChangedValue() { NotifyGenerator(generator_, false); }
