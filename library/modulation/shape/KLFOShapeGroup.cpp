#include "modulation/shape/KLFOShapeGroup.h"

#include <algorithm>

#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/WaveformTables.h"
#include "modulation/shape/KShapeParameterSet.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/options/KPluginConfigurationOptions.h"

// The shape set: each parameter bound to its field of the generator's edit copy.
KShapeParameterSet::KShapeParameterSet(KSignalGenerator& generator)
    : customShape(&generator), shapeTransformation(&generator), amplitudeTransformation(&generator) {
    for (auto& p : shapePhases) p.Value().SetIncrements(0.00025, 0.0025);
}

namespace {

constexpr uint32_t kStepVersion = 78;
constexpr uint32_t kInvertVersion = 150000;
constexpr uint32_t kCustomSampleVersion = 130300;
constexpr uint32_t kPostVersion = 110500;
constexpr uint32_t kCurveVersion = 90000;

KString Numbered(const char* word, int32_t number) {
    KString s = KString::FromLatin1(word);
    s += KString::FromInteger(number);
    return s;
}

// The step shapes' names, the list items of the step-shape parameters.
const char* const* ShapeNames() {
    static const char* names[kwaveform::kShapeCount];
    static const bool built = [] {
        GetWaveformNames();
        for (int32_t i = 0; i < kwaveform::kShapeCount; ++i) names[i] = GetWaveformName(kwaveform::kWaveformCount + i);
        return true;
    }();
    (void)built;
    return names;
}

}  // namespace

void KLFOShapeGroup::Finish(KParameter& p, uint32_t version, bool isPublic) {
    p.SetStamp(version);
    p.SetFlagA(KParameterBase::kPublic, isPublic);
    bound_.push_back(&p);
    announced_.push_back(p.GetNormalizedValue());
}

void KLFOShapeGroup::ForgetSetParameters() {
    bound_.resize(kBasicCount);
    announced_.resize(kBasicCount);
}

int32_t KLFOShapeGroup::OnGeneratorChanged(const KEventPayload&) {
    RefreshParameters();
    return 0;
}

void KLFOShapeGroup::RefreshParameters() {
    for (size_t i = 0; i < bound_.size(); ++i) {
        KParameter& p = *bound_[i];
        const double value = p.GetNormalizedValue();
        if (value == announced_[i]) continue;
        announced_[i] = value;
        // The generator holds the value already: the host and the editors are
        // told, the generator is not notified again.
        if (p.HasFlagA(KParameterBase::kHostRegistered) && !p.HasFlagA(KParameterBase::kDiscrete)) {
            p.Update(false, false, true);
        } else {
            p.PostDeferredChange();
        }
    }
}

void KLFOShapeGroup::Bind(KParameterGeneratorPercent& p, const char* name, double* edit, double* render, bool rangeSet,
                          double lo, double hi, uint32_t version, bool isPublic) {
    // Defined first: definition writes the default into the processing value,
    // which must not reach the render copy.
    p.Define(nullptr, KString::FromLatin1(name), KString("~"), KString());
    p.SetGenerator(generator_);
    p.Value().BindValue(edit);
    if (rangeSet) {
        p.Value().SetRange(lo, hi);
        p.Value().SetIncrements((hi - lo) * 0.00025, (hi - lo) * 0.0025);
        p.Value().SetDefault(*edit);
    }
    p.BindProcessing(render);
    Finish(p, Version(version), isPublic);
}

void KLFOShapeGroup::DefineParameters(KAudioPluginBase* owner, KSignalGenerator* generator, const KString& name,
                                      const KShapeExposeOptions& expose) {
    owner_ = owner;
    if (generator_ != nullptr && generator_ != generator) generator_->ChangeEvent().RemoveReceiver(this);
    generator_ = generator;
    name_ = name;
    expose_ = expose;
    // The basic parameters are bound again; an existing set keeps its binding.
    const auto basics = static_cast<std::ptrdiff_t>(std::min(bound_.size(), kBasicCount));
    bound_.erase(bound_.begin(), bound_.begin() + basics);
    announced_.erase(announced_.begin(), announced_.begin() + basics);
    if (generator_ != nullptr) generator_->ChangeEvent().AddHandlerOnce(this, &KLFOShapeGroup::OnGeneratorChanged);
    KGeneratorSettings& e = generator->EditSettings();
    KGeneratorSettings& r = generator->RenderSettings();
    Bind(shape_, "Shape", &e.value, &r.value, true, 0.0, 15.0, 0, basicsPublic_);
    shape_.Value().SetDefault(kwaveform::kSine);
    Bind(customMorph_, "Custom morph", &e.envelopeDepth, &r.envelopeDepth, false, 0, 1, 0, basicsPublic_);
    Bind(stepSequencer_, "Step sequencer", &e.stepDepth, &r.stepDepth, false, 0, 1, 0, basicsPublic_);
    Bind(smoothness_, "Smoothness", &e.smoothness, &r.smoothness, false, 0, 1, 0, basicsPublic_);
    std::rotate(bound_.begin(), bound_.end() - kBasicCount, bound_.end());
    std::rotate(announced_.begin(), announced_.end() - kBasicCount, announced_.end());
    UpdateAssignableParameters();
}

bool KLFOShapeGroup::UpdateAssignableParameters() {
    if (generator_ == nullptr || (generator_->Flags().assignable == 0 && !GetPluginConfigurationOptions().acm)) {
        set_.reset();
        ForgetSetParameters();
        return false;
    }
    if (!set_) {
        set_ = std::make_unique<KShapeParameterSet>(*generator_);
        BindSet(*set_);
    }
    return true;
}

void KLFOShapeGroup::BindSet(KShapeParameterSet& s) {
    KSignalGenerator& g = *generator_;
    KGeneratorSettings& e = g.EditSettings();
    KGeneratorSettings& r = g.RenderSettings();
    KCustomShape& es = g.EditShape();
    KCustomShape& rs = g.RenderShape();
    const bool others = othersPublic_;
    const bool curvesPublic = others && (options_ & kCurvesPublic) != 0;
    const bool harmonicsPublic = others && (options_ & kShapeHarmonicsPublic) != 0;
    if (expose_.steps) {
        for (int32_t i = 0; i < kgenerator::kStepCount; ++i) {
            KParameterGeneratorPercent& p = s.arrays.values[static_cast<size_t>(i)];
            p.Value().SetRange(-1.0, 1.0);
            const KString name = Numbered("Value ", i + 1);
            Bind(p, "", &e.items[static_cast<size_t>(i)], &r.items[static_cast<size_t>(i)], false, 0, 0, kStepVersion,
                 others);
            p.SetName(name);
        }
        for (int32_t i = 0; i < kgenerator::kStepCount; ++i) {
            KGeneratorListParameter& p = s.arrays.choices[static_cast<size_t>(i)];
            p.Value().SetItems(ShapeNames(), kwaveform::kShapeCount);
            p.Define(nullptr, Numbered("Shape ", i + 1), KString("~"), KString(), 0);
            p.SetGenerator(generator_);
            p.Value().BindValue(&g.Operations().types[static_cast<size_t>(i)]);
            Finish(p, Version(kStepVersion), others);
        }
    }
    Bind(s.phase, "Phase", &e.phase, &r.phase, true, -1.0, 1.0, kStepVersion, others);
    Bind(s.skew, "Skew", &e.skew, &r.skew, true, -1.0, 1.0, kStepVersion, others);
    Bind(s.fullSkew, "Full skew", &e.fullSkew, &r.fullSkew, true, -1.0, 1.0, kStepVersion, others);
    Bind(s.halve, "Halve", &e.halve, &r.halve, true, -1.0, 1.0, kStepVersion, others);
    s.invert.Define(nullptr, KString("Invert"), KString("~"), KString(), false, 0, false);
    s.invert.SetGenerator(generator_);
    s.invert.BindValue(&g.Flags().invert);
    Finish(s.invert, Version(kInvertVersion), others);
    Bind(s.customSample, "Custom sample", &e.customSampleDepth, &r.customSampleDepth, true, 0.0, 1.0,
         kCustomSampleVersion, false);
    const struct {
        KGeneratorEnvelopeSection& section;
        KEnvelope& curve;
        const char* name;
        bool exposed;
    } sections[] = {
        {s.customShape, g.Operations().envelope, "Custom shape", expose_.customShape},
        {s.shapeTransformation, g.Operations().transform, "Shape transformation", expose_.shapeTransformations},
        {s.amplitudeTransformation, g.Operations().amplitudeTransform, "Shape amplitude transformation",
         expose_.shapeTransformations}};
    for (const auto& sec : sections) {
        if (!sec.exposed) continue;
        sec.section.SetVersion(kCurveVersion);
        sec.section.SetPublic(curvesPublic);
        sec.section.Attach(owner_, &sec.curve, KString::FromLatin1(sec.name));
    }
    if (expose_.shapeHarmonics) {
        for (int32_t i = 0; i < kgenerator::kSpeedHarmonicCount; ++i) {
            KParameterGeneratorPercent& level = s.arrays.second[static_cast<size_t>(i)];
            Bind(level, "", &e.harmonic[static_cast<size_t>(i)], &r.harmonic[static_cast<size_t>(i)], true, -1.0, 1.0,
                 kStepVersion, harmonicsPublic);
            level.SetName(Numbered("Level ", i + 1));
            KParameterGeneratorPercent& phase = s.shapePhases[static_cast<size_t>(i)];
            Bind(phase, "", &e.harmonicPhase[static_cast<size_t>(i)], &r.harmonicPhase[static_cast<size_t>(i)], false,
                 0, 1, kStepVersion, harmonicsPublic);
            phase.SetName(Numbered("Phase ", i + 1));
        }
    }
    Bind(s.scale, "Scale", &e.postScale, &r.postScale, true, 0.0, 10.0, kPostVersion, harmonicsPublic);
    Bind(s.offset, "Offset", &e.postAdd, &r.postAdd, true, -1.0, 1.0, kPostVersion, harmonicsPublic);
    if ((options_ & kGeneratorParameters) == 0) return;
    const uint32_t v = g.Flags().oscillatorFlag != 0 ? 78 : 90000;
    Bind(s.harmonicity, "Harmonicity", &es.harmonicity, &rs.harmonicity, true, -1.0, 1.0, v, others);
    Bind(s.slope, "Slope", &es.slope, &rs.slope, true, -1.0, 1.0, v, others);
    Bind(s.fullness, "Fullness", &es.fullness, &rs.fullness, false, 0, 1, v, others);
    Bind(s.fundamentalMinimum, "Fundamental minimum", &es.fundamentalMinimum, &rs.fundamentalMinimum, false, 0, 1, v,
         others);
    Bind(s.sampleRatio, "Sample ratio", &es.sampleRatio, &rs.sampleRatio, false, 0, 1, v, others);
    Bind(s.sharpen, "Sharpen", &es.sharpen, &rs.sharpen, true, -1.0, 1.0, v, others);
    Bind(s.noise, "Noise", &es.noise, &rs.noise, false, 0, 1, v, others);
    Bind(s.clean, "Clean", &es.clean, &rs.clean, false, 0, 1, v, others);
    Bind(s.compress, "Compress", &es.compress, &rs.compress, false, 0, 1, v, others);
    Bind(s.harmonize, "Harmonize", &es.harmonize, &rs.harmonize, false, 0, 1, v, others);
    if (!expose_.harmonics) return;
    for (int32_t i = 0; i < 64; ++i) {
        KGeneratorFloatParameter& level = s.arrays.floats[static_cast<size_t>(i)];
        level.DefineFloat(nullptr, Numbered("Level ", i + 1), KString("~"), KString());
        level.SetGenerator(generator_);
        level.Value().BindValue(&es.magnitudes[static_cast<size_t>(i)]);
        Finish(level, Version(v), others);
        KGeneratorFloatParameter& phase = s.harmonicPhases[static_cast<size_t>(i)];
        phase.DefineFloat(nullptr, Numbered("Phase ", i + 1), KString("~"), KString());
        phase.SetGenerator(generator_);
        phase.Value().BindValue(&es.phases[static_cast<size_t>(i)]);
        Finish(phase, Version(v), others);
    }
}

void KLFOShapeGroup::AddToHostTable(KAudioPluginBase& plugin) {
    if (generator_ == nullptr) return;
    generator_->SetOwnerLink(this);
    auto group = [&](const char* word) { return JoinWithDash(name_, KString::FromLatin1(word)); };
    plugin.AddHostParameter(shape_, name_);
    plugin.AddHostParameter(customMorph_, name_);
    plugin.AddHostParameter(stepSequencer_, name_);
    plugin.AddHostParameter(smoothness_, name_);
    if (!set_) return;
    KShapeParameterSet& s = *set_;
    plugin.AddHostParameter(s.customSample, name_);
    if (expose_.steps) {
        const KString steps = group("Step sequencer");
        for (auto& p : s.arrays.values) plugin.AddHostParameter(p, steps);
        for (auto& p : s.arrays.choices) plugin.AddHostParameter(p, steps);
    }
    const KString transformations = group("Transformations");
    for (KParameter* p :
         {static_cast<KParameter*>(&s.phase), static_cast<KParameter*>(&s.skew), static_cast<KParameter*>(&s.fullSkew),
          static_cast<KParameter*>(&s.halve), static_cast<KParameter*>(&s.invert)}) {
        plugin.AddHostParameter(*p, transformations);
    }
    if ((options_ & kRegisterCurves) != 0) {
        const struct {
            KGeneratorEnvelopeSection& section;
            KEnvelope& curve;
            const char* name;
            bool exposed;
        } sections[] = {{s.customShape, generator_->Operations().envelope, "Custom shape", expose_.customShape},
                        {s.shapeTransformation, generator_->Operations().transform, "Shape transformation",
                         expose_.shapeTransformations},
                        {s.amplitudeTransformation, generator_->Operations().amplitudeTransform,
                         "Shape amplitude transformation", expose_.shapeTransformations}};
        for (const auto& sec : sections) {
            if (!sec.exposed) continue;
            sec.section.SetName(group(sec.name));
            sec.curve.assignable = 1;
            sec.section.UpdatePointParameters();
            sec.section.AddToHostTable(plugin);
        }
    }
    if (expose_.shapeHarmonics) {
        const KString harmonics = group("Shape harmonics");
        for (int32_t i = 0; i < kgenerator::kSpeedHarmonicCount; ++i) {
            plugin.AddHostParameter(s.arrays.second[static_cast<size_t>(i)], harmonics);
            plugin.AddHostParameter(s.shapePhases[static_cast<size_t>(i)], harmonics);
        }
    }
    const KString post = group("Shape post-processing");
    plugin.AddHostParameter(s.scale, post);
    plugin.AddHostParameter(s.offset, post);
    if ((options_ & kGeneratorParameters) == 0) return;
    const KString generatorGroup = group("Generator");
    for (KParameter* p : {&s.harmonicity, &s.slope, &s.fullness, &s.fundamentalMinimum, &s.sampleRatio}) {
        plugin.AddHostParameter(*p, generatorGroup);
    }
    const KString postProcessor = group("Post-processor");
    for (KParameter* p : {&s.sharpen, &s.noise, &s.clean, &s.compress, &s.harmonize}) {
        plugin.AddHostParameter(*p, postProcessor);
    }
    if (!expose_.harmonics) return;
    const KString harmonicsGroup = group("Harmonics");
    for (int32_t i = 0; i < 64; ++i) {
        plugin.AddHostParameter(s.arrays.floats[static_cast<size_t>(i)], harmonicsGroup);
        plugin.AddHostParameter(s.harmonicPhases[static_cast<size_t>(i)], harmonicsGroup);
    }
}

void KLFOShapeGroup::ReleaseIfUnlinked(const KAudioPlugin& plugin) {
    if (generator_ == nullptr || generator_->Flags().assignable == 0) return;
    if (set_) {
        KShapeParameterSet& s = *set_;
        auto linked = [&](const KParameter& p) { return plugin.IsParameterLinked(p); };
        if (expose_.steps) {
            for (const auto& p : s.arrays.values) {
                if (linked(p)) return;
            }
            for (const auto& p : s.arrays.choices) {
                if (linked(p)) return;
            }
        }
        for (const KParameter* p :
             {static_cast<const KParameter*>(&s.phase), static_cast<const KParameter*>(&s.skew),
              static_cast<const KParameter*>(&s.fullSkew), static_cast<const KParameter*>(&s.halve),
              static_cast<const KParameter*>(&s.invert), static_cast<const KParameter*>(&s.customSample)}) {
            if (linked(*p)) return;
        }
        if (s.customShape.IsAnyLinked(plugin)) return;
        if (expose_.shapeTransformations &&
            (s.shapeTransformation.IsAnyLinked(plugin) || s.amplitudeTransformation.IsAnyLinked(plugin))) {
            return;
        }
        if (expose_.shapeHarmonics) {
            for (int32_t i = 0; i < kgenerator::kSpeedHarmonicCount; ++i) {
                if (linked(s.arrays.second[static_cast<size_t>(i)])) return;
            }
        }
        if (linked(s.scale) || linked(s.offset)) return;
        if ((options_ & kGeneratorParameters) != 0) {
            for (const KParameter* p : {&s.harmonicity, &s.slope, &s.fullness, &s.fundamentalMinimum, &s.sampleRatio,
                                        &s.sharpen, &s.noise, &s.clean, &s.compress, &s.harmonize}) {
                if (linked(*p)) return;
            }
            if (expose_.harmonics) {
                for (const auto& p : s.arrays.floats) {
                    if (linked(p)) return;
                }
            }
        }
    }
    generator_->Flags().assignable = 0;
}
