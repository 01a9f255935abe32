#pragma once
// KVandrelEq: the dynamics engine's band EQ: the compressor variant of the
// shape EQ with its band parameters and its six module-level parameters
// (dry/wet, shift, high-pass and low-pass with their types), plus the
// engine-side extras it carries: two decibel gains, four 0..1 amounts, one
// -12..12 value, the two shaper states and the engine's dry/wet factor.
// The filtering itself is the shape EQ's compressor processing (its one
// cascade and its channel states); this class only folds the engine's
// factors into it.
#include <array>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/saturation/KShapeFunction.h"
#include "plugin/parameters/eq/KEqModuleParameters.h"
#include "plugin/parameters/eq/KEqShapeParameters.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

class KAudioPlugin;

class KVandrelEq {
public:
    static constexpr int32_t kBands = 5;

    KVandrelEq();
    ~KVandrelEq();
    KVandrelEq(const KVandrelEq&) = delete;
    KVandrelEq& operator=(const KVandrelEq&) = delete;

    // The set-up the engine runs once: the owning module, its five bands
    // with their parameters (under the group prefix the engine set, so
    // their rows read "Eq - EQ 1 - Enable 1"; listed in the module's
    // automation list), the channel states cleared and the shapers neutral.
    void Setup(KAudioPlugin& module);
    // Dry/Wet, Shift, high-pass pair, low-pass pair, in that order, owned by
    // the owner given to Setup; name is their keys' suffix ("DepthEq").
    void DefineParameters(const KString& name);

    // Set-up for a channel count and rate: the processing's cascade storage
    // and one silent channel state per channel (never while a block runs).
    void SetupChannels(int32_t channels, double rate);
    // The owning plug-in's lock: rebuilds hold it exclusively, blocks try it
    // shared (a busy lock passes the block through).
    void SetOwnerLock(KLock* lock) { processor_.SetOwnerLock(lock); }
    // The pending parameter change: the engine's dry/wet factor and the
    // shift folded into the EQ, which then rebuilds at its next block.
    void MarkUpdatePending() { updatePending_ = true; }
    bool IsUpdatePending() const { return updatePending_; }
    void Update();
    // Update when the engine marked it or the EQ's own parameters changed
    // (band and module parameters mark the EQ, not the engine); the mark
    // itself stays for the block that rebuilds.
    void UpdateIfChanged() {
        if (updatePending_ || processor_.IsSettingsChanged()) Update();
    }
    // In place on the working signal; sideChain (null, or one block per
    // channel) is what dynamic bands set to listen to the side chain hear.
    // An EQ without any filter stage and no pending change costs nothing.
    // ownerLockHeld: the calling thread holds the processor's owner lock
    // (see KEqShapeProcessor::ProcessBlock).
    void Process(float* const* buffers, const float* const* sideChain, int32_t count, int32_t channels,
                 bool ownerLockHeld = false);
    // The number of filter stages the cascade runs (sections and pass filters).
    int32_t StageCount();
    // The next block's pass filters stand where the settings put them,
    // without fading in or out (the first block after a set-up or load).
    void SettleAtOnce();

    KEqShapeProcessor& Processor() { return processor_; }
    KEqShapeParameters& BandParameters() { return bandParameters_; }
    KEqModuleParameters& ModuleParameters() { return moduleParameters_; }
    const KString& GetName() const { return name_; }
    double GetDryWetFactor() const { return dryWetFactor_; }
    void SetDryWetFactor(double w) { dryWetFactor_ = w; }
    // How many updates reached the filters (an update without channels does not).
    int32_t GetUpdateCount() const { return updateCount_; }

private:
    KEqShapeProcessor processor_;
    KEqShapeParameters bandParameters_;
    KEqModuleParameters moduleParameters_;
    std::array<KParameterDoubleOf<KValueDouble>, 2> gains_;
    std::array<KParameterDoubleOf<KValueDouble>, 4> amounts_;
    KParameterDoubleOf<KValueDouble> offset_;
    KParameterOwner* owner_ = nullptr;
    std::array<KShapeFunction, 2> shapers_;
    double dryWetFactor_ = 1.0;
    KString name_;
    bool updatePending_ = true;
    int32_t updateCount_ = 0;
};
