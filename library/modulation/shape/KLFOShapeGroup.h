#pragma once
// KLFOShapeGroup: the host's view of a modulator's signal generator. Four
// basic parameters always exist (Shape, Custom morph, Step sequencer,
// Smoothness); the assignable set (KShapeParameterSet) exists while the
// generator is assignable or the configuration's "ACM" option is on. Every
// parameter is bound to a generator field, so host, links, editors and the
// generator's store all see one value; a change marks the generator edited
// and posts its change event. That event (posted when the generator changed,
// by a parameter, an editor or a preset) refreshes every bound parameter
// whose value changed since it was last announced: the host and the editors
// learn the new value, the generator is not notified again.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "modulation/shape/KParameterGeneratorShape.h"
#include "modulation/shape/KShapeParameterSet.h"

class KAudioPlugin;
class KAudioPluginBase;
class KSignalGenerator;

// The plug-in definition's options that expose parts of the set to the host.
struct KShapeExposeOptions {
    bool steps = false;                 // "OscAutomateStepSequencer"
    bool customShape = false;           // "OscAutomateCustomShape"
    bool shapeTransformations = false;  // "OscAutomateTransform"
    bool shapeHarmonics = false;        // "OscAutomateShapeHarmonics"
    bool harmonics = false;             // "OscAutomateHarmonics"
};

class KLFOShapeGroup : public KEventReceiver {
public:
    static constexpr uint8_t kGeneratorParameters = 0x01;
    static constexpr uint8_t kRegisterCurves = 0x02;
    static constexpr uint8_t kCurvesPublic = 0x04;
    static constexpr uint8_t kShapeHarmonicsPublic = 0x08;

    KLFOShapeGroup() = default;
    ~KLFOShapeGroup() override = default;
    KLFOShapeGroup(const KLFOShapeGroup&) = delete;
    KLFOShapeGroup& operator=(const KLFOShapeGroup&) = delete;

    void DefineParameters(KAudioPluginBase* owner, KSignalGenerator* generator, const KString& name,
                          const KShapeExposeOptions& expose);
    // Creates and binds the set while the generator is assignable or "ACM" is
    // on (an existing set stays as it is) and answers true; otherwise deletes
    // it and answers false.
    bool UpdateAssignableParameters();
    void AddToHostTable(KAudioPluginBase& plugin);
    // An assignable generator none of whose asked parameters a link of the
    // plug-in targets stops being assignable (the next update then deletes
    // the set). Asked: steps (when exposed), Phase, Skew, Full skew, Halve,
    // Invert, Custom sample, the assignable curves' points, Level 1..7 (when
    // exposed), Scale, Offset, and with the generator parameters option the
    // ten generator and post-processor parameters and the 64 harmonic levels
    // (when exposed).
    void ReleaseIfUnlinked(const KAudioPlugin& plugin);
    // Announces every bound parameter whose value changed (GUI thread).
    void RefreshParameters();
    int32_t OnGeneratorChanged(const KEventPayload& payload);

    KShapeParameterSet* GetSet() const { return set_.get(); }
    KParameterGeneratorShape& Shape() { return shape_; }
    KParameterGeneratorPercent& CustomMorph() { return customMorph_; }
    KParameterGeneratorPercent& StepSequencer() { return stepSequencer_; }
    KParameterGeneratorPercent& Smoothness() { return smoothness_; }
    void SetVersionBase(uint32_t base) { versionBase_ = base; }
    // The group the host rows are named under.
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    void SetOptions(uint8_t options) { options_ = options; }
    uint8_t GetOptions() const { return options_; }
    void SetBasicsPublic(bool on) { basicsPublic_ = on; }
    void SetOthersPublic(bool on) { othersPublic_ = on; }

private:
    static constexpr size_t kBasicCount = 4;

    void BindSet(KShapeParameterSet& set);
    // Stamps and publishes a bound parameter and records it for the refresh.
    void Finish(KParameter& p, uint32_t version, bool isPublic);
    void ForgetSetParameters();
    uint32_t Version(uint32_t version) const { return version > versionBase_ ? version : versionBase_; }
    // Binds a continuous parameter to an edit and a render field.
    void Bind(KParameterGeneratorPercent& p, const char* name, double* edit, double* render, bool rangeSet, double lo,
              double hi, uint32_t version, bool isPublic);

    uint32_t versionBase_ = 0;
    KAudioPluginBase* owner_ = nullptr;
    KSignalGenerator* generator_ = nullptr;
    KShapeExposeOptions expose_;
    bool basicsPublic_ = true;
    bool othersPublic_ = true;
    KString name_;
    uint8_t options_ = kGeneratorParameters | kRegisterCurves | kCurvesPublic | kShapeHarmonicsPublic;
    KParameterGeneratorShape shape_;
    KParameterGeneratorPercent customMorph_;
    KParameterGeneratorPercent stepSequencer_;
    KParameterGeneratorPercent smoothness_;
    std::unique_ptr<KShapeParameterSet> set_;
    // Every bound parameter (the four basic ones first) and the normalised
    // value it was last announced with.
    std::vector<KParameter*> bound_;
    std::vector<double> announced_;
};
