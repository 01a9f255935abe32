#include "hosts/shared/KHostParameterReader.h"

#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>

namespace {}  // namespace

KHostParameterReader::KHostParameterReader(KAudioPlugin& plugin) : plugin_(plugin) {
    Resize(plugin_.GetHostParameterCount());
    const int32_t count = count_;
    auto start = std::make_unique<double[]>(static_cast<std::size_t>(std::max(count, 1)));
    for (int32_t i = 0; i < count; ++i) {
        double value = 0.0;
        // Made on the thread that built the plug-in: nothing else holds its
        // lock yet, so a miss only leaves the defined default.
        const ReadResult read = TryRead(i, [&](KParameter& p) { value = p.GetNormalizedValue(); });
        start[static_cast<std::size_t>(i)] = read == ReadResult::Read ? value : DefaultValue(i);
    }
    startValues_ = std::move(start);
    startCount_ = count;
}

KHostParameterReader::~KHostParameterReader() = default;

void KHostParameterReader::Resize(int32_t count) {
    count = std::max(count, 0);
    if (count == count_) return;
    auto fresh = std::make_unique<std::atomic<double>[]>(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        fresh[static_cast<std::size_t>(i)].store(i < count_ ? remembered_[static_cast<std::size_t>(i)].load() : 0.0);
    }
    remembered_ = std::move(fresh);
    count_ = count;
    auto shown = std::make_unique<Shown[]>(static_cast<std::size_t>(count));
    {
        KLockGuard hold(textLock_);
        for (int32_t i = 0; i < std::min(count, shownCount_); ++i)
            shown[static_cast<std::size_t>(i)] = shown_[static_cast<std::size_t>(i)];
        shown_ = std::move(shown);
        shownCount_ = count;
    }
    for (int32_t i = 0; i < count; ++i) DisplayText(i);
}

void KHostParameterReader::RememberText(int32_t index, double value, const KString& text) {
    KLockGuard hold(textLock_);
    if (index < 0 || index >= shownCount_) return;
    Shown& shown = shown_[static_cast<std::size_t>(index)];
    shown.value = value;
    shown.text = text;
}

KString KHostParameterReader::RememberedText(int32_t index, double value, bool exact) {
    KLockGuard hold(textLock_);
    if (index < 0 || index >= shownCount_) return KString();
    const Shown& shown = shown_[static_cast<std::size_t>(index)];
    if (exact && shown.value != value) return KString();
    return shown.text;
}

void KHostParameterReader::Remember(int32_t index, double value) {
    if (index >= 0 && index < count_)
        remembered_[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
}

void KHostParameterReader::NoteReported(int32_t index, double value) { Remember(index, value); }

template <class Read>
KHostParameterReader::ReadResult KHostParameterReader::TryRead(int32_t index, Read&& read) {
    const KTryLockHold hold = KTryLockHold::TryExclusive(&plugin_.ParameterLock());
    if (!hold.Held()) return ReadResult::Busy;
    if (index < 0 || index >= plugin_.GetHostParameterCount()) return ReadResult::Missing;
    KAudioPluginBase::Parameter* row = plugin_.GetHostRow(index);
    if (row == nullptr) return ReadResult::Missing;
    read(row->GetParameter());
    return ReadResult::Read;
}

double KHostParameterReader::Value(int32_t index) {
    double value = 0.0;
    switch (TryRead(index, [&](KParameter& p) { value = p.GetNormalizedValue(); })) {
    case ReadResult::Read: Remember(index, value); return value;
    case ReadResult::Busy:
        return index >= 0 && index < count_
                   ? remembered_[static_cast<std::size_t>(index)].load(std::memory_order_relaxed)
                   : 0.0;
    case ReadResult::Missing: break;
    }
    return 0.0;
}

double KHostParameterReader::DefaultValue(int32_t index) {
    double value = 0.0;
    TryRead(index, [&](KParameter& p) { value = p.GetDefaultNormalized(); });
    return value;
}

double KHostParameterReader::StartValue(int32_t index) {
    if (index >= 0 && index < startCount_) return startValues_[static_cast<std::size_t>(index)];
    return DefaultValue(index);
}

bool KHostParameterReader::IsActive(int32_t index) {
    bool active = true;
    const ReadResult read = TryRead(index, [&](KParameter&) { active = plugin_.IsParameterActive(index); });
    return read != ReadResult::Missing && active;
}

int32_t KHostParameterReader::StepCount(int32_t index) {
    int32_t steps = 0;
    TryRead(index, [&](KParameter& p) { steps = p.GetStepCount(); });
    return steps;
}

KString KHostParameterReader::Name(int32_t index) {
    KString name;
    TryRead(index, [&](KParameter&) { name = plugin_.GetHostParameterName(index, false); });
    return name;
}

KString KHostParameterReader::DisplayText(int32_t index) {
    KString text;
    double value = 0.0;
    switch (TryRead(index, [&](KParameter& p) {
        text = p.GetText();
        value = p.GetNormalizedValue();
    })) {
    case ReadResult::Read: RememberText(index, value, text); return text;
    case ReadResult::Busy: return RememberedText(index, 0.0, false);
    case ReadResult::Missing: break;
    }
    return KString();
}

KString KHostParameterReader::TextForValue(int32_t index, double normalized) {
    KString text;
    switch (TryRead(index, [&](KParameter& p) { text = p.FormatValue(normalized); })) {
    case ReadResult::Read: RememberText(index, normalized, text); return text;
    case ReadResult::Busy: return RememberedText(index, normalized, true);
    case ReadResult::Missing: break;
    }
    return KString();
}

KString KHostParameterReader::UnitText(int32_t index) {
    KString text;
    TryRead(index, [&](KParameter& p) { text = p.GetAuxText(); });
    return text;
}
