#include "plugin/containers/KModuleSlot.h"

#include "core/math/KDecibels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

struct MeterDefinition {
    const char* name;
    double initial;
    double min;
    double max;
};

// clang-format off
constexpr MeterDefinition kMeters[KModuleSlot::kMeterCount] = {
    {"Meters - In",              0.0,   0.0, 1.0},
    {"Meters - In dB",         -80.0, -80.0, 0.0},
    {"Meters - Out",             0.0,   0.0, 1.0},
    {"Meters - Out dB",        -80.0, -80.0, 0.0},
    {"Meters - Gain reduction",  0.0, -40.0, 0.0},
    {"Meters - Level detector",  0.0,   0.0, 1.0},
};
// clang-format on

}  // namespace

KModuleSlot::KModuleSlot(KAudioPlugin& owner, const KModuleSlotPolicy& policy, std::unique_ptr<KAudioPlugin> module,
                         const KString& typeKey, const KString& name, const KString& typeName, const KModuleType* type)
    : owner_(owner),
      policy_(policy),
      module_(std::move(module)),
      typeKey_(typeKey),
      name_(name),
      typeName_(typeName),
      type_(type),
      meters_(MakeMeters()) {
    // "~": the slot stores the switch itself, never a plug-in's parameter store.
    enabled_.Define(nullptr, KString("Enabled"), KString("~"), KString(), true, 0, false);
    if (module_ != nullptr) owner_.AttachChild(*module_, policy_.forwardChildLatency);
    if (policy_.keepMeters && !owner_.Options().noMeters) DefineMeters();
    // The module announces changes the user made to it on its editor event.
    if (module_ != nullptr) module_->EditorEvent().AddHandler(this, &KModuleSlot::OnModuleEvent);
}

KModuleSlot::~KModuleSlot() {
    if (module_ != nullptr) module_->Uninitialize();
}

std::array<KModuleSlot::MeterParameter, KModuleSlot::kMeterCount> KModuleSlot::MakeMeters() {
    const auto make = [](const MeterDefinition& m) { return MeterParameter(m.initial, m.min, m.max); };
    return {make(kMeters[0]), make(kMeters[1]), make(kMeters[2]), make(kMeters[3]), make(kMeters[4]), make(kMeters[5])};
}

void KModuleSlot::DefineMeters() {
    // The meters are the slot's own: no plug-in stores them ("~").
    for (std::size_t i = 0; i < meters_.size(); ++i)
        meters_[i].Define(nullptr, KString::FromLatin1(kMeters[i].name), KString("~"), KString());
    hasMeters_ = true;
    levelFeeds_ = &policy_.keepMeters;
}

void KModuleSlot::SetupChild() {
    if (module_ != nullptr) owner_.SetupChild(*module_, true);
}

bool KModuleSlot::IsActive() const { return module_ == nullptr || !module_->Options().noMeters; }

bool KModuleSlot::IsRunnable() const { return module_ != nullptr && !module_->Options().noteLayer; }

void KModuleSlot::OnModuleEvent(const KPluginEventPayload&) { OnModuleChanged(); }

void KModuleSlot::OnModuleChanged() {
    renamed_ = true;
    owner_.InvalidateEditor();
}

void KModuleSlot::Rename(const KString& name) {
    name_ = name;
    OnModuleChanged();
}

void KModuleSlot::AddHostParameters(KAudioPlugin& container, const KString& prefix) {
    AddMeterHostParameters(container, prefix);
}

void KModuleSlot::AddMeterHostParameters(KAudioPlugin& container, const KString& prefix) {
    if (!*levelFeeds_ || owner_.Options().noMeters) return;
    for (KModuleMeter m : {KModuleMeter::In, KModuleMeter::InDb, KModuleMeter::Out, KModuleMeter::OutDb})
        container.AddHostParameter(Meter(m), prefix);
    if (module_ == nullptr) return;
    if (module_->Options().gainReductionDisplay) container.AddHostParameter(Meter(KModuleMeter::GainReduction), prefix);
    if (module_->Options().detectorDisplay) {
        container.AddHostParameter(Meter(KModuleMeter::LevelDetector), prefix);
        detectorRow_ = true;
    }
}

bool KModuleSlot::StorePluginSettings(KXmlNode& node, const KStoreContext& context) {
    const KXmlName renamedKey("Renamed");
    if (context.IsStoring()) {
        if (renamed_) {
            KVariant v;
            v.SetInt8(1);
            node.SetAttribute(renamedKey, v);
        }
    } else {
        renamed_ = node.HasAttribute(renamedKey) && node.GetAttribute().GetBool() != 0;
    }
    KXmlNode* settings = node.GetOrAddSubItem(KString("PluginSettings"));
    if (module_ != nullptr) module_->StoreLock(*settings, context);
    if (settings->Attributes().Count() == 0 && settings->GetChildCount() == 0) {
        settings->Delete();
        return false;
    }
    return true;
}

double KModuleSlot::Peak(const float* const* buffers, int32_t count, int32_t bufferCount) {
    if (buffers == nullptr || count <= 0) return 0.0;
    float peak = 0.0f;
    for (int32_t b = 0; b < bufferCount; ++b) {
        // A channel that repeats the one before (a linked module publishes
        // one signal for all) adds nothing: max(p, p) is p, NaN included.
        if (buffers[b] == nullptr || (b > 0 && buffers[b] == buffers[b - 1])) continue;
        peak = std::max(peak, SimdKernels::LargestMagnitude(buffers[b], count));
    }
    return peak;
}

namespace {

// Minimum's body, in line where every module's published gain reaches it.
[[gnu::always_inline]] inline double SmallestSample(const float* const* buffers, int32_t count, int32_t bufferCount) {
    if (buffers == nullptr || count <= 0 || bufferCount <= 0 || buffers[0] == nullptr) return 1.0;
    float low = buffers[0][0];
    for (int32_t b = 0; b < bufferCount; ++b) {
        // A channel that repeats the one before (a linked module publishes
        // one gain for all) gives low again: a second pass from its own
        // result keeps the very bits, NaN and signed zeros included.
        if (buffers[b] == nullptr || (b > 0 && buffers[b] == buffers[b - 1])) continue;
        low = SimdKernels::Smallest(buffers[b], count, low);
    }
    return low;
}

}  // namespace

double KModuleSlot::Minimum(const float* const* buffers, int32_t count, int32_t bufferCount) {
    return SmallestSample(buffers, count, bufferCount);
}

double KModuleSlot::Level::Decibels() const {
    if (!known) {
        decibels = kDecibelsPerNeper * std::log(std::max(peak, kMeterFloor));
        known = true;
    }
    return decibels;
}

namespace {

// An upper bound of the decibels of every mantissa in [1 + k/64, 1 + (k+1)/64):
// those of the interval's top, with a margin of 1e-6 dB that covers the
// rounding of the bound's sum and of the library's logarithm many times
// over. A level's decibels then lie at most 0.14 dB below its bound.
struct MantissaDecibels {
    static constexpr int kBits = 6;
    std::array<double, 1 << kBits> upper{};
    MantissaDecibels() {
        for (std::size_t k = 0; k < upper.size(); ++k)
            upper[k] = kDecibelsPerNeper * std::log(1.0 + static_cast<double>(k + 1) / upper.size()) + 1e-6;
    }
};
const MantissaDecibels kMantissaDecibels;
constexpr double kDecibelsPerOctave = kDecibelsPerNeper * std::numbers::ln2;

// Level::Below in line, for the meter updates of every module's block.
inline bool DecibelsBelow(const KModuleSlot::Level& level, double value) {
    if (level.known) return level.decibels < value;
    const double x = std::max(level.peak, KModuleSlot::kMeterFloor);
    // Only finite peaks have a bound (a NaN, an infinity: take the
    // logarithm). x = t 2^e with t in [1, 2) (x is at least the floor, so a
    // positive normal number): its decibels are e octaves and those of t,
    // which the mantissa's top bits bound from above.
    if (!(x < 1e300)) return false;
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const int e = static_cast<int>(bits >> 52) - 1023;
    const double bound =
        e * kDecibelsPerOctave +
        kMantissaDecibels.upper[(bits >> (52 - MantissaDecibels::kBits)) & ((1u << MantissaDecibels::kBits) - 1)];
    return bound < value;
}

}  // namespace

// As UpdateMeterParameter: the fall (the meter's value times fall), or the
// level when it is higher.
inline void KModuleSlot::FallOrRise(MeterParameter& meter, double fall, double level) {
    KValueDouble& v = meter.Value();
    ShowOnMeter(meter, v, std::max(v.Get() * fall, level));
}

bool KModuleSlot::Level::Below(double value) const { return DecibelsBelow(*this, value); }

void KModuleSlot::UpdateLevel(const Level& level, int32_t count, MeterParameter& rootMeter, MeterParameter& dbMeter) {
    // The usual step calls nothing: the fall known, a level that is a number
    // at least 0 (its root is the instruction's), nobody to tell; a dB level
    // that may stand above the fall has its logarithm taken last. Anything
    // else takes the road that works it all out.
    if (!FallKnown(count) || !(level.peak >= 0.0) || rootMeter.OnChangeDeferred().HandlerCountHint() != 0 ||
        dbMeter.OnChangeDeferred().HandlerCountHint() != 0) {
        return UpdateLevelAnyway(level, count, rootMeter, dbMeter);
    }
    KValueDouble& root = rootMeter.Value();
    // The peak is a number at least 0: its root is the instruction's,
    // without the library's test for a negative.
    const __m128d peak = _mm_set_sd(level.peak);
    const double peakRoot = _mm_cvtsd_f64(_mm_sqrt_sd(peak, peak));
    const double shown = std::clamp(std::max(root.Get() * fall_, peakRoot), root.GetMin(), root.GetMax());
    if (shown != root.Get()) root.Set(shown);
    KValueDouble& db = dbMeter.Value();
    const double fallen = db.Get() - count * owner_.GetMeterLinearStep();
    if (!DecibelsBelow(level, fallen)) return ShowFallOrDecibels(dbMeter, fallen, level);
    const double dbShown = std::clamp(fallen, db.GetMin(), db.GetMax());
    if (dbShown != db.Get()) db.Set(dbShown);
}

void KModuleSlot::UpdateLevelAnyway(const Level& level, int32_t count, MeterParameter& rootMeter,
                                    MeterParameter& dbMeter) {
    FallOrRise(rootMeter, RefreshFall(count), std::sqrt(level.peak));
    // As UpdateMeterParameterLinear, whose max(fall, level) is the fall
    // itself when the level is surely below: then no logarithm is taken.
    const double fallen = dbMeter.Value().Get() - count * owner_.GetMeterLinearStep();
    if (DecibelsBelow(level, fallen)) {
        ShowOnMeter(dbMeter, dbMeter.Value(), fallen);
    } else {
        ShowFallOrDecibels(dbMeter, fallen, level);
    }
}

void KModuleSlot::ShowFallOrDecibels(MeterParameter& meter, double fallen, const Level& level) {
    ShowOnMeter(meter, meter.Value(), std::max(fallen, level.Decibels()));
}

void KModuleSlot::UpdateInputLevel(double peak, int32_t count) { UpdateInputLevel(LevelOf(peak), count); }

void KModuleSlot::UpdateOutputLevel(double peak, int32_t count) { UpdateOutputLevel(LevelOf(peak), count); }

void KModuleSlot::UpdateInputMeters(float* const* buffers, int32_t count, int32_t bufferCount) {
    if (MetersFeedFrom(buffers, bufferCount) && LevelPairFeeds(kInputPair))
        UpdateInputLevel(Peak(buffers, count, bufferCount), count);
}

void KModuleSlot::UpdateOutputMeters(float* const* buffers, int32_t count, int32_t bufferCount) {
    if (MetersFeedFrom(buffers, bufferCount) && LevelPairFeeds(kOutputPair))
        UpdateOutputLevel(Peak(buffers, count, bufferCount), count);
}

bool KModuleSlot::GainOrLevelReadAfterLook(bool level) {
    LookForLevelReaders(KListenerEpoch::Current());
    return (pairsRead_ & kReductionMeter) != 0 || (level && DetectorRead());
}

void KModuleSlot::LookForLevelReaders(uint32_t epoch) {
    // Each group's bit and its meters: the two level pairs, the reduction.
    struct Group {
        uint8_t bit;
        std::size_t first, count;
    };
    constexpr Group kGroups[] = {{kInputPair, 0, 2},
                                 {kOutputPair, 2, 2},
                                 {kReductionMeter, static_cast<std::size_t>(KModuleMeter::GainReduction), 1}};
    uint8_t read = 0;
    for (const Group& g : kGroups) {
        bool any = false;
        for (std::size_t m = g.first; m < g.first + g.count; ++m) any = any || MeterRead(meters_[m]);
        if (any) {
            read |= g.bit;
        } else if ((pairsRead_ & g.bit) != 0) {
            // Nobody to tell: nothing can read them.
            for (std::size_t m = g.first; m < g.first + g.count; ++m) meters_[m].Value().Set(kMeters[m].initial);
        }
    }
    pairsRead_ = read;
    readersEpoch_ = epoch;
}

inline double KModuleSlot::ReductionStep(double standing, double level, double fall) {
    // Bits are compared, so that signed zeros and NaNs are told apart.
    const uint64_t s = std::bit_cast<uint64_t>(standing);
    const uint64_t l = std::bit_cast<uint64_t>(level);
    const uint64_t f = std::bit_cast<uint64_t>(fall);
    if (!reductionKnown_ || s != reductionStanding_ || l != reductionLevel_ || f != reductionFall_) {
        reductionValue_ = KAudioPluginBase::ReductionMeterStep(standing, level, fall);
        reductionStanding_ = s;
        reductionLevel_ = l;
        reductionFall_ = f;
        reductionKnown_ = true;
    }
    return reductionValue_;
}

void KModuleSlot::UpdateGainReduction(const float* const* buffers, int32_t count, int32_t bufferCount) {
    if (!ReductionRead()) return;
    MeterParameter& meter = meters_[static_cast<std::size_t>(KModuleMeter::GainReduction)];
    KValueDouble& v = meter.Value();
    const double level = SmallestSample(buffers, count, bufferCount);
    ShowOnMeter(meter, v, ReductionStep(v.Get(), level, owner_.MeterFallOver(count)));
}

void KModuleSlot::FeedSilence(int32_t count) {
    if (!hasMeters_ || count <= 0) return;
    if (*levelFeeds_) {
        const Level silence = LevelOf(0.0);
        if (LevelsFeed(kInputPair)) UpdateInputLevel(silence, count);
        if (LevelsFeed(kOutputPair)) UpdateOutputLevel(silence, count);
    }
    UpdateGainReduction(nullptr, count, 0);
    UpdateDetector(nullptr, count, 0);
}

void KModuleSlot::UpdateDetector(const float* const* buffers, int32_t count, int32_t bufferCount, float knownPeak) {
    if (!hasMeters_) return;
    const bool known = !std::isnan(knownPeak) && buffers != nullptr && count > 0 && bufferCount > 0;
    // In line: every module that publishes its level feeds it every block.
    FallOrRise(meters_[static_cast<std::size_t>(KModuleMeter::LevelDetector)], owner_.MeterFallOver(count),
               known ? static_cast<double>(knownPeak) : Peak(buffers, count, bufferCount));
}
