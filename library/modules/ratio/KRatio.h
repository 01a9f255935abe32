#pragma once
// KRatio: the building block that mixes its main input with its side chain
// along one of eight crossfade curves ("Mode") at the position "Ratio" (0 =
// main input only, 1 = side chain only). The main input first passes a
// volume, a panorama and an input gain; the side chain is mixed in as it
// comes. Side-chain channel i is inputs[stride + i]; when the side chain is
// the main input itself (or the host gives no side-chain channels) the
// output is the processed main input.
//
// Stand-alone (ProcessBasicPlugin) a moved ratio follows its curve sample by
// sample over one block; inside a container (ProcessModule) only a ratio with
// a modulation object moves within a block. Per-block gain buffers live on
// the stack up to 1024 frames and in pooled buffers beyond, in both paths.
#include <atomic>
#include <limits>
#include <memory>

#include "modules/support/KBlockPlanStamp.h"
#include "modules/support/KUnityRest.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/buffers/KRestingGain.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/parameters/kinds/KUnitParameters.h"
#include "plugin/parameters/modulated/KModulatedBlock.h"

class KRatio : public KAudioPlugin {
public:
    static constexpr int32_t kModes = 8;
    static constexpr int32_t kDefaultMode = 2;  // "Constant power"
    static constexpr uint32_t kPanoramaColor = 0xFF007F7Du;
    // The further option of "Gain" in its second option byte.
    static constexpr uint8_t kGainOption = 0x20;

    explicit KRatio(KPluginCreationContext* context = nullptr);
    ~KRatio() override;

    void DefineParameters() override;
    // Only a Mode change gets here: the editor redraws its curve.
    void UpdateParameters() override { editorRefreshPending_.store(true, std::memory_order_release); }
    void ProcessUpdate() override;
    void PrepareBlock() override;
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
    // Always 0 (handled).
    int32_t ProcessModule(float** inputs, float** outputs, int32_t count) override;
    int32_t GetTailSize() override { return 0; }

    KParameterPercent& Ratio() { return ratio_; }
    KParameterDecibel& InputGain() { return inputGain_; }
    KParameterVolume& Volume() { return volume_; }
    KParameterPanorama& Panorama() { return panorama_; }
    KParameterList& Mode() { return mode_; }
    bool IsEditorRefreshPending() const { return editorRefreshPending_.load(std::memory_order_acquire); }
    // The Mode index the last mixing step used.
    uint32_t GetBlockMode() const { return blockMode_; }

    // Whether a block whose parameters did not change since the last one
    // takes the rests that block found and keeps the last preparation of
    // parameters without modulation, and a main input that only passes is
    // scaled for a resting ratio on its way over (on by default; the output
    // is the same either way, which tests check).
    void SetBlockPlans(bool on) {
        blockPlans_ = on;
        mixKept_ = false;
        preparation_.Forget();
        Frame().KeepPreparationWhileParametersStay(false);
    }

private:
    // The side chain's channel table, or null when there is no separate one
    // (channels: the processed channel count, which the caller holds).
    float** SideChain(float** inputs, int32_t channels) const;
    // outputs = main x the resting ratio's main gain + side x its side-chain
    // gain, channel by channel (main may be outputs).
    void MixConstant(const float* const* main, float** side, float** outputs, int32_t channels, int32_t count,
                     double x);
    // No output buffer is another channel's main input, side chain or output
    // (more than a pair is not asked: false).
    static bool ChannelsApart(const float* const* main, const float* const* side, float* const* outputs,
                              int32_t channels) {
        if (channels == 1) return true;
        return channels == 2 && outputs[0] != outputs[1] && outputs[0] != main[1] && outputs[0] != side[1] &&
               outputs[1] != main[0] && outputs[1] != side[0];
    }
    // A moving ratio follows its curve over the block from previous to x
    // (its ramp start moves to x). Out of line: its gain buffers would give
    // every block's frame their stack.
    [[gnu::noinline]] void MixMoving(float** side, float** outputs, int32_t channels, int32_t count, double previous,
                                     double x);
    // The same with the gains the last resting mix made (their mode and
    // position are the block's).
    [[gnu::always_inline]] void MixKeptGains(const float* const* main, float** side, float** outputs, int32_t channels,
                                             int32_t count);
    static void MixBuffers(float** side, float** outputs, int32_t channels, int32_t count, const float* first,
                           const float* last);

    KParameterPercent ratio_;
    KParameterDecibel inputGain_;
    KParameterVolume volume_;
    KParameterPanorama panorama_;
    KParameterList mode_;
    uint32_t blockMode_ = kDefaultMode;
    std::atomic<bool> editorRefreshPending_{false};
    KModulatedBlock ratioBlock_;
    KModulatedBlock gainBlock_;
    KModulatedBlock volumeBlock_;
    KModulatedBlock panoramaBlock_;
    // The gains' resting answers: a gain at rest asks for no ramp.
    KRestingGain inputGainRest_;
    KRestingGain volumeRest_;
    // The unity rests of the input gain (resting at unity: no call) and of
    // the volume (resting at unity with the panorama at the centre: a copy).
    KUnityRest inputGainUnity_;
    KUnityRest volumeUnity_;
    // The block plan of the stand-alone road: which of the volume and input
    // gain the last block found resting at unity, whether the panorama
    // rested at the centre, and whether the block took the one-pass mix of a
    // resting ratio (its gains then stay those kept below), kept while the
    // parameters stay.
    static constexpr uint8_t kVolumeRests = 1, kInputRests = 2, kCentred = 4, kMixRests = 8;
    KBlockPlanStamp planStamp_;
    KPlanRests rests_;
    bool blockPlans_ = true;
    // Whether the rests hold the one-pass mix (kMixRests), noted only with
    // plans on: one flag for the block whose plan holds, in place of the
    // plans' switch and the rests. Set with that rest, cleared with the
    // rests (ForgetRests) and by SetBlockPlans.
    bool mixKept_ = false;
    void ForgetRests() {
        rests_.Clear();
        mixKept_ = false;
    }
    // The last preparation of the parameters' blocks, kept while they stay.
    KKeptPreparation preparation_;
    // The crossfade gains of a resting ratio, for the mode and position they
    // were made from (NaN: none yet): kept while both stay.
    uint32_t constantMode_ = 0;
    double constantPosition_ = std::numeric_limits<double>::quiet_NaN();
    float constantFirst_ = 0.0f;
    float constantLast_ = 1.0f;
    // Whether the main gain of those is 0, 1 or another (each mixes by a
    // rule of its own).
    static constexpr uint8_t kMainGainZero = 0, kMainGainOne = 1, kMainGainOther = 2;
    uint8_t constantRule_ = kMainGainOne;
};

// The module-type registry's factory for "Ratio".
std::unique_ptr<KAudioPlugin> CreateRatio();
