#pragma once
// KSFVolumePanorama: the volume and panorama building block: output gain in
// decibels, a volume whose square is the gain, a gain per channel, a
// balance panorama with an adjustable law, and mid/side widening. The
// product's chain starts and ends with one.
//
// Two processing paths, both required as they are: stand-alone
// (ProcessBasicPlugin) ramps every moved parameter but the law over the
// block, pans after the per-channel gains and widens in the normalised form;
// inside a container (ProcessModule) only parameters with a modulation
// object change within a block, the panorama runs before the per-channel
// gains on stereo only, and the widening is the plain matrix with a
// polynomial level compensation. Neither path allocates.
#include <limits>
#include <memory>

#include "modules/support/KBlockPlanStamp.h"
#include "modules/support/KUnityRest.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/buffers/KRestingGain.h"
#include "plugin/parameters/kinds/KUnitParameters.h"
#include "plugin/parameters/modulated/KModulatedBlock.h"

class KSFVolumePanorama : public KAudioPlugin {
public:
    explicit KSFVolumePanorama(KPluginCreationContext* context = nullptr);
    ~KSFVolumePanorama() override;

    void DefineParameters() override;
    void PrepareBlock() override;
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
    // Always 0 (handled).
    int32_t ProcessModule(float** inputs, float** outputs, int32_t count) override;
    int32_t GetTailSize() override { return 0; }

    KParameterVolume& Volume() { return volume_; }
    KParameterDecibel& Gain() { return gain_; }
    KParameterPanorama& Panorama() { return panorama_; }
    KParameterDecibel& PanoramaLaw() { return panoramaLaw_; }
    KParameterDecibel& GainLeft() { return gainLeft_; }
    KParameterDecibel& GainRight() { return gainRight_; }
    KParameterPercentOrText& Widening() { return widening_; }

    // Whether a block whose parameters did not change since the last one
    // takes the rests that block found and keeps the last preparation of
    // parameters without modulation (on by default; the output is the same
    // either way, which tests check).
    void SetBlockPlans(bool on) {
        blockPlans_ = on;
        passes_ = false;
        preparation_.Forget();
        Frame().KeepPreparationWhileParametersStay(false);
    }

private:
    KParameterVolume volume_;
    KParameterDecibel gain_;
    KParameterPanorama panorama_;
    KParameterDecibel panoramaLaw_;
    KParameterDecibel gainLeft_;
    KParameterDecibel gainRight_;
    KParameterPercentOrText widening_;
    KModulatedBlock volumeBlock_;
    KModulatedBlock gainBlock_;
    KModulatedBlock panoramaBlock_;
    KModulatedBlock lawBlock_;
    KModulatedBlock wideningBlock_;
    // The gains' resting answers: a gain at rest asks for no ramp.
    KRestingGain gainRest_;
    KRestingGain volumeRest_;
    KRestingGain gainLeftRest_;
    KRestingGain gainRightRest_;
    // The unity rests of the gains of the stand-alone road.
    KUnityRest gainUnity_;
    KUnityRest volumeUnity_;
    KUnityRest gainLeftUnity_;
    KUnityRest gainRightUnity_;
    // The block plan of the stand-alone road: which of the four gains the
    // last block found resting at unity, whether the panorama rested at the
    // centre and the width at 0 (kRests bits), kept while the parameters
    // stay.
    static constexpr uint8_t kGainRests = 1, kVolumeRests = 2, kLeftRests = 4, kRightRests = 8, kCentred = 16,
                             kWidthRests = 32;
    static constexpr uint8_t kMonoRests = kGainRests | kVolumeRests | kLeftRests;
    static constexpr uint8_t kStereoRests = kMonoRests | kRightRests | kCentred | kWidthRests;
    KBlockPlanStamp planStamp_;
    KPlanRests rests_;
    bool blockPlans_ = true;
    // The last preparation of the parameters' blocks, kept while they stay.
    KKeptPreparation preparation_;
    // Whether the panorama law gives a factor of 1 (within 1e-5), for the law
    // it was found for (NaN: none yet): such a law pans as the plain panorama.
    bool LawIsPlain();
    // The block's stages once not every one rests as the last block found
    // (n channels, count frames). In a frame of its own, reached by a jump:
    // its calls need registers their callee keeps, which a block that only
    // brings its input over does not.
    // holds: the plan's stamp held (the rests found are kept, while plans
    // are on).
    [[gnu::noinline]] void ProcessStages(float** inputs, float** outputs, int32_t count, int32_t n, bool holds);
    void RunStages(float** inputs, float** outputs, int32_t count, int32_t n);
    // Whether the last block found every stage of its channels resting with
    // plans on (the rests all kept): written only by ProcessStages, which
    // also clears the rests, and by SetBlockPlans. While the stamp holds (the
    // channel count with it) the next block only brings the input over.
    bool passes_ = false;
    double plainLawValue_ = std::numeric_limits<double>::quiet_NaN();
    bool plainLaw_ = false;
};

// The module-type registry's factory for "VolPan": a building block without
// standard sections of its own.
std::unique_ptr<KAudioPlugin> CreateSFVolumePanorama();
