#pragma once
// The holder of one module inside a container: owns the module plug-in,
// names it (type key, instance name unique within the container, type
// name), carries its "Enabled" switch and six meter parameters that show the
// module's input and output levels, its gain reduction and its detector
// level, publishes those meters to the host, sets the module up with the
// container and stores the module's own settings as "PluginSettings".
//
// Threads: construction, set-up and the store run with the container's
// locks held by their callers; the meter updates run on the audio thread
// inside the container's block and allocate nothing.
#include "core/events/KEventReceiver.h"
#include "core/events/KListenerEpoch.h"
#include "core/text/strings/KString.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/modular/KModuleTypeRegistry.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

// How a container keeps the modules of its slots: their latency changes
// forwarded to it, and per-slot meters kept.
struct KModuleSlotPolicy {
    bool forwardChildLatency = false;
    bool keepMeters = false;
};
class KXmlNode;
struct KStoreContext;

enum class KModuleMeter : int32_t { In, InDb, Out, OutDb, GainReduction, LevelDetector };

class KModuleSlot : public KEventReceiver {
public:
    static constexpr int32_t kMeterCount = 6;
    // Levels below this count as this (-200 dB) before they become decibels.
    static constexpr double kMeterFloor = 1e-10;

    // Adopts the module: attaches it to the owner as a child, defines
    // "Enabled" (on; no plug-in stores it, the slot does) and the meters
    // (unless the owner keeps none). The slot is not yet in the owner's list;
    // the owner appends it. type: the registry row it was made from, if any.
    KModuleSlot(KAudioPlugin& owner, const KModuleSlotPolicy& policy, std::unique_ptr<KAudioPlugin> module,
                const KString& typeKey, const KString& name, const KString& typeName,
                const KModuleType* type = nullptr);
    // The same with a container (KAudioPluginWithFX or derived) and its policy.
    template <typename Container>
    KModuleSlot(Container& owner, std::unique_ptr<KAudioPlugin> module, const KString& typeKey, const KString& name,
                const KString& typeName, const KModuleType* type = nullptr)
        : KModuleSlot(owner, owner.SlotPolicy(), std::move(module), typeKey, name, typeName, type) {}
    ~KModuleSlot() override;

    KAudioPlugin& Owner() const { return owner_; }
    KAudioPlugin& Module() const { return *module_; }

    const KString& GetTypeKey() const { return typeKey_; }
    void SetTypeKey(const KString& key) { typeKey_ = key; }
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    const KString& GetTypeName() const { return typeName_; }
    void SetTypeName(const KString& name) { typeName_ = name; }
    bool IsRenamed() const { return renamed_; }
    const KModuleType* GetType() const { return type_; }
    // The name new modules of the slot's type are named after: the row's
    // display name, or the type name for a slot made without a row.
    const KString& GetTypeDisplayName() const { return type_ != nullptr ? type_->displayName : typeName_; }

    KParameterBool& EnabledParameter() { return enabled_; }
    bool IsEnabled() const { return enabled_.Get(); }
    void SetEnabled(bool on) { enabled_.Set(on); }
    KParameterDouble& Meter(KModuleMeter which) { return meters_[static_cast<std::size_t>(which)]; }
    double GetMeterValue(KModuleMeter which) const {
        return meters_[static_cast<std::size_t>(which)].DoubleValue().Get();
    }
    bool HasMeters() const { return hasMeters_; }

    // --- virtual operations, in table order -------------------------------------
    // The module set up with the owner's rate, block size, channels and
    // offline state.
    virtual void SetupChild();
    // The meters the container keeps, under the prefix; list and grid slots
    // add their own switches after them.
    virtual void AddHostParameters(KAudioPlugin& container, const KString& prefix);
    // False when the module carries the no-meters flag (inherited from the
    // container).
    virtual bool IsActive() const;
    // Whether the module runs as an effect of its own: not while it is a
    // note layer (the outermost plug-in plays those).
    virtual bool IsRunnable() const;
    // Something about the module changed that the user named: it keeps its
    // own name from now on, and the editor repaints. Runs when the module
    // fires its EditorEvent.
    virtual void OnModuleChanged();
    // The user's own name for the module: kept from now on (a load's
    // duplicate repair aside), and the editor repaints.
    virtual void Rename(const KString& name);

    void AddMeterHostParameters(KAudioPlugin& container, const KString& prefix);

    // "Renamed" (written only when set, absent reads as clear) and the
    // module's state in "PluginSettings", which goes again when it ends up
    // empty. True when "PluginSettings" holds something.
    bool StorePluginSettings(KXmlNode& node, const KStoreContext& context);

    // Meter feeds over count samples of the first bufferCount channels
    // (null channels are skipped; nothing without a first channel or while
    // the owner keeps no meters). The linear meter takes the square root of
    // the peak, the dB meter 20 log10 of the peak (at least -200 dB).
    void UpdateInputMeters(float* const* buffers, int32_t count, int32_t bufferCount);
    void UpdateOutputMeters(float* const* buffers, int32_t count, int32_t bufferCount);
    // The same from a peak measured already (a chain reuses one module's
    // output peak as the next one's input peak); false, changing nothing,
    // when these buffers would feed no meter. Peak(...) measures it.
    bool MetersFeedFrom(float* const* buffers, int32_t bufferCount) const {
        return buffers != nullptr && bufferCount > 0 && buffers[0] != nullptr && *levelFeeds_;
    }
    void UpdateInputLevel(double peak, int32_t count);
    void UpdateOutputLevel(double peak, int32_t count);
    // A peak with its decibels: a chain that hands one module's output peak
    // to the next module's input meter takes the logarithm once, and only
    // when a dB meter's fall does not already show more than the peak.
    struct Level {
        double peak = 0.0;
        mutable double decibels = 0.0;
        mutable bool known = true;
        // The slot whose output meters this level moved over fedCount
        // samples: a next slot whose input meters stood where those stood
        // before comes to their new values.
        const KModuleSlot* fed = nullptr;
        int32_t fedCount = 0;
        double Decibels() const;
        // True when the decibels are surely below value: they need not be
        // taken to find max(value, decibels).
        bool Below(double value) const;
    };
    // In line, as the chain's feeds: the decibels are taken when first asked.
    static Level LevelOf(double peak) { return Level{peak, 0.0, false}; }
    void UpdateInputLevel(const Level& level, int32_t count) {
        UpdateLevel(level, count, meters_[static_cast<std::size_t>(KModuleMeter::In)],
                    meters_[static_cast<std::size_t>(KModuleMeter::InDb)]);
    }
    void UpdateOutputLevel(const Level& level, int32_t count) {
        UpdateLevel(level, count, meters_[static_cast<std::size_t>(KModuleMeter::Out)],
                    meters_[static_cast<std::size_t>(KModuleMeter::OutDb)]);
    }
    // The meters around one block of a module in a chain, where one
    // module's output feeds the next one's input, so a peak is taken once.
    // Before the block: the input meter from the level carried() answers
    // (what the module before measured at its output, when in is that
    // output; null: in is measured). After it: the output meter from the
    // peak the module's output clamp kept (measured again when the caller
    // changed the output since, as a mute does); true, with the level to
    // carry on, when it fed. An input meter that stands at the bits the
    // output meters it follows stood at takes their new values: the same
    // step over the same count. Audio thread; inline, as they run per module.
    // A carried level was measured on in by a feed that found those buffers
    // fit to feed meters (MetersFeedFrom, over the same channels): only this
    // slot's own switches are left to ask then.
    // A pair of meters that nothing can read (LevelPairFeeds) takes no step.
    template <class Carried>
    void FeedChainedInput(float* const* in, int32_t count, int32_t channels, Carried&& carried) {
        FeedChainedInput(LevelsFeed(kInputPair) ? kInputPair : 0, in, count, channels, carried);
    }
    bool FeedChainedOutput(float* const* out, int32_t count, int32_t channels, bool changed, Level& level) {
        return FeedChainedOutput(LevelsFeed(kOutputPair) ? kOutputPair : 0, out, count, channels, changed, level);
    }
    // The same with the pairs that feed (FeedingPairs) asked once for the
    // module's block: a container's step asks for both pairs and the clamp
    // record's reading, which each looked for readers on their own.
    // While the slot keeps level meters the answer has kReadersLooked set,
    // and kReductionMeter where ReductionRead() would answer true: the look
    // covers every meter's readers (a list's step takes the release of an
    // unpublished gain from it). Only those bits are set.
    static constexpr uint8_t kReadersLooked = 8;
    uint8_t FeedingPairs() {
        if (!*levelFeeds_) return 0;
        const uint32_t epoch = KListenerEpoch::Current();
        if (epoch != readersEpoch_) [[unlikely]]
            LookForLevelReaders(epoch);
        return pairsRead_ | kReadersLooked;
    }
    template <class Carried>
    void FeedChainedInput(uint8_t feeding, float* const* in, int32_t count, int32_t channels, Carried&& carried) {
        if ((feeding & kInputPair) == 0) return;
        if (const Level* held = carried()) {
            if (TakeFedStep(*held, count)) return;
            UpdateInputLevel(*held, count);
            return;
        }
        if (MetersFeedFrom(in, channels)) UpdateInputLevel(LevelOf(Peak(in, count, channels)), count);
    }
    bool FeedChainedOutput(uint8_t feeding, float* const* out, int32_t count, int32_t channels, bool changed,
                           Level& level) {
        if ((feeding & kOutputPair) == 0 || !MetersFeedFrom(out, channels)) return false;
        level = LevelOf(changed ? Peak(out, count, channels) : OutputPeak(Module(), out, count, channels));
        level.fed = this;
        level.fedCount = count;
        outBefore_ = meters_[static_cast<std::size_t>(KModuleMeter::Out)].Value().Get();
        outDbBefore_ = meters_[static_cast<std::size_t>(KModuleMeter::OutDb)].Value().Get();
        UpdateOutputLevel(level, count);
        return true;
    }
    // Whether the output meters may take the module's clamp record this
    // block (FeedChainedOutput's own switches, buffers aside): while not, a
    // container that clamps after the module leaves the module's clamp out
    // (KAudioPlugin::LeaveOutputClampToParent). Audio thread, in line.
    bool OutputClampRead() { return LevelsFeed(kOutputPair); }
    static bool OutputClampRead(uint8_t feeding) { return (feeding & kOutputPair) != 0; }
    // What the module reports of its gain (the smallest gain over the
    // channels, 1 without buffers) and of its detector (the largest
    // magnitude, 0 without samples); nothing while the slot has no meters.
    // knownPeak, unless NaN, is that magnitude as the module found it while
    // it wrote the buffers, taken in place of measuring them.
    void UpdateGainReduction(const float* const* buffers, int32_t count, int32_t bufferCount);
    void UpdateDetector(const float* const* buffers, int32_t count, int32_t bufferCount,
                        float knownPeak = __builtin_nanf(""));
    // Whether anything can read the level-detector meter: its host row (the
    // module shows a detector display) or a handler of its change. Nothing
    // else reads it (no editor view, no state), so a module's level need not
    // be formed for it otherwise. While nothing can read it, it stands at
    // rest (0, as before any audio): a reader that appears finds it there,
    // and it rises to the next level from there. Audio thread, in line: asked
    // for every module's block.
    bool DetectorRead() { return hasMeters_ && MetersDetectorRead(); }
    // DetectorRead() of a slot that keeps meters.
    bool MetersDetectorRead() {
        MeterParameter& meter = meters_[static_cast<std::size_t>(KModuleMeter::LevelDetector)];
        if (detectorRow_ || meter.OnChangeDeferred().HandlerCountHint() != 0) return true;
        // Nobody to tell: the handler count was just found 0.
        if (std::bit_cast<uint64_t>(meter.Value().Get()) != 0) meter.Value().Set(0.0);
        return false;
    }
    // Every meter as after count samples of silence in and out with no
    // reduction reported: each falls back at its own pace.
    void FeedSilence(int32_t count);

    // The level meters go in two pairs: the input's (linear and dB) and the
    // output's. A pair feeds while something can read either of its meters:
    // a host that lists the row (public), a link that names the meter as its
    // target (a meter multiparameter's reads it every block), or a handler
    // of its change (an editor view; once one was added, the pair feeds for
    // good). Nothing else reads them (no state keeps them), so a pair nothing
    // can read takes no step and measures no peak. It stands at rest
    // meanwhile (where it stands before any audio): a reader that appears
    // finds it there, and it moves from there on, as the level detector's
    // meter does. What the slot found is kept while KListenerEpoch stands
    // (each of those readers moves it as it appears, and a row as its
    // publicity changes). Each of the two answers it for its pair; audio
    // thread, in line: every module's block asks both.
    static constexpr uint8_t kInputPair = 1;
    static constexpr uint8_t kOutputPair = 2;
    // The gain-reduction meter feeds on the same rule (and is asked the same
    // way): while nothing can read it, UpdateGainReduction takes no step and
    // it stands at rest (0 dB, no reduction).
    static constexpr uint8_t kReductionMeter = 4;
    bool LevelPairFeeds(uint8_t pair) {
        const uint32_t epoch = KListenerEpoch::Current();
        if (epoch != readersEpoch_) [[unlikely]]
            LookForLevelReaders(epoch);
        return (pairsRead_ & pair) != 0;
    }
    // A level pair feeds: the slot keeps level meters and something can read
    // the pair.
    bool LevelsFeed(uint8_t pair) { return *levelFeeds_ && LevelPairFeeds(pair); }
    // Whether the module's published gain is taken: its slot's reduction
    // meter can be read. Audio thread, once a module's block.
    bool ReductionRead() { return hasMeters_ && LevelPairFeeds(kReductionMeter); }
    // Whether the module's gain (when gain) or its level (when level) is
    // taken, as ReductionRead() and DetectorRead() answer them in that order.
    // In line and without a call while the readers' look stands: every
    // model's block asks, and a call on its usual road made the asker keep
    // a frame.
    bool GainOrLevelRead(bool gain, bool level) {
        if (!hasMeters_) return false;
        if (gain) {
            if (KListenerEpoch::Current() != readersEpoch_) [[unlikely]]
                return GainOrLevelReadAfterLook(level);
            if ((pairsRead_ & kReductionMeter) != 0) return true;
        }
        return level && MetersDetectorRead();
    }

    // The largest magnitude over the existing channels (0 for no samples),
    // and the smallest sample (1 for no channel).
    static double Peak(const float* const* buffers, int32_t count, int32_t bufferCount);
    static double Minimum(const float* const* buffers, int32_t count, int32_t bufferCount);
    // Peak(...) of the module's output buffers right after its block, taken
    // from what its output clamp kept when that covered these buffers over
    // this count (the same value); a caller that changed them since (a mute)
    // calls Peak.
    // In line: every chained module's output meter asks it every block.
    static double OutputPeak(const KAudioPlugin& module, const float* const* buffers, int32_t count,
                             int32_t bufferCount) {
        float kept = 0.0f;
        if (module.Frame().LastOutputPeaks().Find(buffers, count, bufferCount, kept)) return kept;
        return Peak(buffers, count, bufferCount);
    }

private:
    using MeterParameter = KParameterDoubleOf<KValueDouble>;
    // GainOrLevelRead's answer for a gain asked of a slot whose readers'
    // look is out of date: it looks first.
    [[gnu::noinline]] bool GainOrLevelReadAfterLook(bool level);
    void OnModuleEvent(const KPluginEventPayload&);
    // The linear meter falls by the owner's MeterFallOver(count), the dB
    // meter by count linear steps; each rises to the level.
    void UpdateLevel(const Level& level, int32_t count, MeterParameter& rootMeter, MeterParameter& dbMeter);
    [[gnu::noinline]] void UpdateLevelAnyway(const Level& level, int32_t count, MeterParameter& rootMeter,
                                             MeterParameter& dbMeter);
    // The dB meter shows the larger of the fall and the level's decibels.
    [[gnu::noinline]] static void ShowFallOrDecibels(MeterParameter& meter, double fallen, const Level& level);
    // What ShowMeterValue does for the base's meter updates, in line: the
    // value clamped to the meter's range; a change is posted
    // (PostDeferredChange asks first whether anything listens, and so does this).
    static void ShowOnMeter(KParameterDouble& meter, KValueDouble& v, double value) {
        value = std::clamp(value, v.GetMin(), v.GetMax());
        if (value == v.Get()) return;
        v.Set(value);
        if (meter.OnChangeDeferred().HandlerCountHint() != 0) meter.PostDeferredChange();
    }
    static void FallOrRise(MeterParameter& meter, double fall, double level);
    // The input meters take the new values of the output meters the level
    // fed, when that step is surely theirs; false, changing nothing, if not.
    // In line: every chained module's input meter asks it every block.
    bool TakeFedStep(const Level& level, int32_t count) {
        // The same level over the same count from the same standing, with the
        // same fall (the owner's, or another owner's whose meter constants
        // have the same bits) and the ranges every slot's meters share, gives
        // the same step: its result is copied. Bits are compared, so that
        // signed zeros and NaNs take the road that works it out.
        const KModuleSlot* from = level.fed;
        if (from == nullptr || level.fedCount != count || !FallsAs(from->owner_)) return false;
        MeterParameter& linear = meters_[static_cast<std::size_t>(KModuleMeter::In)];
        MeterParameter& decibels = meters_[static_cast<std::size_t>(KModuleMeter::InDb)];
        if (std::bit_cast<uint64_t>(linear.Value().Get()) != std::bit_cast<uint64_t>(from->outBefore_) ||
            std::bit_cast<uint64_t>(decibels.Value().Get()) != std::bit_cast<uint64_t>(from->outDbBefore_))
            return false;
        TakeShown(linear, from->meters_[static_cast<std::size_t>(KModuleMeter::Out)].Value().Get());
        TakeShown(decibels, from->meters_[static_cast<std::size_t>(KModuleMeter::OutDb)].Value().Get());
        return true;
    }
    // Whether this slot's meters fall as those of a slot of other do.
    bool FallsAs(const KAudioPlugin& other) const {
        if (&other == &owner_) return true;
        const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
        return same(other.GetMeterReleaseFactor(), owner_.GetMeterReleaseFactor()) &&
               same(other.GetMeterLinearStep(), owner_.GetMeterLinearStep());
    }
    // ShowOnMeter for a value another slot's meter of the same range shows:
    // within that range already (or a NaN), so the clamp would keep its bits.
    static void TakeShown(MeterParameter& meter, double value) {
        KValueDouble& v = meter.Value();
        if (value == v.Get()) return;
        v.Set(value);
        if (meter.OnChangeDeferred().HandlerCountHint() != 0) meter.PostDeferredChange();
    }
    void DefineMeters();
    static std::array<MeterParameter, kMeterCount> MakeMeters();
    // Whether anything can read the meter (see LevelPairFeeds). A handler of
    // either change event counts: a control bound to the immediate one reads
    // the value whenever it repaints.
    static bool MeterRead(const MeterParameter& meter) {
        return meter.HasFlagA(KParameterBase::kPublic) || meter.IsLinkTarget() || meter.IsReadByMeter() ||
               meter.OnChangeDeferred().Get() != nullptr || meter.OnChange().Get() != nullptr;
    }
    // Which pairs can be read now, as of the epoch; a pair that no longer
    // can goes back to rest.
    [[gnu::noinline]] void LookForLevelReaders(uint32_t epoch);
    // Whether fall_ is the owner's MeterFallOver(count), and making it so.
    bool FallKnown(int32_t count) const {
        return count == fallCount_ &&
               std::bit_cast<uint64_t>(owner_.GetMeterReleaseFactor()) == std::bit_cast<uint64_t>(fallFactor_);
    }
    double RefreshFall(int32_t count) {
        fallFactor_ = owner_.GetMeterReleaseFactor();
        fall_ = owner_.MeterFallOver(count);
        fallCount_ = count;
        return fall_;
    }

    // The gain-reduction meter's step from its value, the level and the fall,
    // taken from the last step when all three have its bits.
    double ReductionStep(double standing, double level, double fall);

    KAudioPlugin& owner_;
    const KModuleSlotPolicy& policy_;
    std::unique_ptr<KAudioPlugin> module_;
    KString typeKey_;
    KString name_;
    KString typeName_;
    const KModuleType* type_;
    bool renamed_ = false;
    bool hasMeters_ = false;
    // Whether the level meters feed: the owner's live keepMeters switch while
    // the slot has meters (which it gains only when made), a false that never
    // changes otherwise. Every feed asks it, so one load answers both
    // questions, and a switch the owner turns later is followed without
    // anything to tell.
    const bool* levelFeeds_ = &kNeverFeeds;
    static constexpr bool kNeverFeeds = false;
    // The level pairs (kInputPair, kOutputPair) that something can read, as
    // found while KListenerEpoch stood at readersEpoch_, which holds no
    // count of the epoch's before the first look: one comparison tells both.
    uint8_t pairsRead_ = 0;
    uint64_t readersEpoch_ = ~uint64_t{0};
    // Set once the level-detector meter was given a host row (kept: a rebuild
    // adds the same rows again).
    bool detectorRow_ = false;
    KParameterBool enabled_;
    // In the slot itself, not behind a pointer each: every meter step of
    // every block reads and writes them.
    std::array<MeterParameter, kMeterCount> meters_;
    // The owner's MeterFallOver(fallCount_) while its release factor is
    // fallFactor_ (the power of the factor, so it holds until the factor
    // changes): the level steps take it without a call.
    int32_t fallCount_ = -1;
    double fallFactor_ = 0.0;
    double fall_ = 1.0;
    // The gain-reduction meter's last step: the bits of the value it stood
    // at, the level and the fall, and what it gave. The step depends on
    // nothing else, so the same three give the same value without the power
    // and the logarithm: a module whose gain holds keeps its meter where the
    // level put it, block after block. Anyone who sets the meter (a load,
    // the editor) changes the value it stands at, and so the key.
    bool reductionKnown_ = false;
    uint64_t reductionStanding_ = 0;
    uint64_t reductionLevel_ = 0;
    uint64_t reductionFall_ = 0;
    double reductionValue_ = 0.0;
    // The output meters' values before the last chained output step.
    double outBefore_ = 0.0;
    double outDbBefore_ = 0.0;
};
