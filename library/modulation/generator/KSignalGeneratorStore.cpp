// The stored form of a signal generator: flags on the generator's element,
// then the harmonic tables and generator settings (mode 1) or the standard
// settings, step sequence, operations and custom sample (mode 0), then the
// preset identity. Reading starts from Reset and ends with a render; every
// count and index read is limited to what the generator's arrays hold.
#include <algorithm>
#include <cmath>

#include "core/errors/KException.h"
#include "dsp/support/StoreAttributes.h"
#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/DefaultWave.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/NumberedLists.h"
#include "modulation/keywords/KeywordLists.h"

namespace {

constexpr int32_t kStepPresetMark = 0;
// A custom sample decodes to one period; anything longer is refused while
// decoding instead of being held in memory first.
constexpr int32_t kCustomSampleFrameLimit = kgenerator::kPeriod + 1;

KStoreContext GeneratorChildContext(const KStoreContext& context) { return KStoreContext{context.flags & 3u}; }

bool IsEmptyElement(const KXmlNode& node) { return node.Attributes().Count() == 0 && node.GetChildCount() == 0; }

void DeleteIfEmpty(KXmlNode* node) {
    if (node != nullptr && IsEmptyElement(*node)) node->Delete();
}

void SetDouble(KXmlNode& node, const KXmlName& key, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(key, v);
}

void SetText(KXmlNode& node, const KXmlName& key, const KString& text) {
    KVariant v;
    v.SetText(text);
    node.SetAttribute(key, v);
}

// A double written on every store; an absent key keeps the field.
void AlwaysDouble(KXmlNode& node, const KStoreContext& context, const KXmlName& key, double& value) {
    if (context.IsStoring()) {
        SetDouble(node, key, value);
    } else if (node.HasAttribute(key)) {
        value = node.GetAttribute().GetDouble();
    }
}

// count floats as a compressed binary value; a short or broken value reads
// zero-padded.
void StoreFloatTable(KXmlNode& parent, const KStoreContext& context, const char* name, float* values, int32_t count) {
    const KString key = KString::FromLatin1(name);
    const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(float));
    if (context.IsStoring()) {
        parent.GetOrAddSubItem(key)->SetValueData(values, bytes, true);
    } else {
        parent.GetOrAddSubItem(key)->GetValueData(values, bytes, true, 2);
    }
}

template <int32_t N>
void StoreKeyword(KXmlNode& node, const KStoreContext& context, const char* name, int32_t& value, int32_t defaultValue,
                  const KKeywordList<N>& list) {
    const KXmlName key(KString::FromLatin1(name));
    if (context.IsStoring()) {
        if (value != defaultValue) {
            if (const char* word = list.Write(value)) SetText(node, key, KString::FromLatin1(word));
        }
    } else {
        value = ReadKeywordAttribute(node, key, list, defaultValue);
    }
}

bool IsDefaultStepPattern(const std::array<double, kgenerator::kStepCount>& items) {
    const auto pattern = KGeneratorSettings::DefaultItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (std::fabs(items[i] - pattern[i]) >= 1e-10) return false;
    }
    return true;
}

}  // namespace

void KSignalGenerator::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    const KStoreContext child = GeneratorChildContext(context);
    if (!writing) Reset(false);

    // Flags.
    if (writing) {
        if (mode_ != 0) {
            if (const char* word = GeneratorModeKeywords().Write(mode_))
                SetText(node, KXmlName("Mode"), KString::FromLatin1(word));
        }
    } else {
        const int32_t mode = ReadKeywordAttribute(node, KXmlName("Mode"), GeneratorModeKeywords(), 0);
        mode_ = mode < 1 ? 0 : mode;
    }
    kstore::Flag(node, context, KXmlName("Normalize"), flags_.normalize, true);
    kstore::Flag(node, context, KXmlName("Invert"), flags_.invert, false);
    kstore::Flag(node, context, KXmlName("InterpolateShapeChanges"), flags_.interpolateShapeChanges,
                 flags_.oscillatorFlag == 0);
    bool highlight = GetShowHighlightPosition();
    kstore::Flag(node, context, KXmlName("ShowHighlightPosition"), highlight, true);
    if (!writing) SetShowHighlightPosition(highlight);
    kstore::Flag(node, context, KXmlName("Interpolate10"), flags_.interpolate10, true);
    kstore::Flag(node, context, KXmlName("Assignable"), flags_.assignable, true);

    if (mode_ == 1) {
        KXmlNode* harmonics = node.GetOrAddSubItem(KString("Harmonics"));
        KHarmonicSettings& h = harmonics_;
        if (writing) {
            KVariant v;
            v.SetInteger(h.count);
            harmonics->SetAttribute(KXmlName("Count"), v);
        } else if (harmonics->HasAttribute(KXmlName("Count"))) {
            h.count = harmonics->GetAttribute().GetInteger();
        }
        h.count = std::clamp(h.count, 1, kgenerator::kHarmonicCount);
        if (writing || harmonics->FindSubItem(KString("Magnitudes")) != nullptr) {
            StoreFloatTable(*harmonics, child, "Magnitudes", editShape_.magnitudes.data(), h.count);
            StoreFloatTable(*harmonics, child, "Phases", editShape_.phases.data(), h.count);
        } else {
            knumbered::StoreFloats(*harmonics, child.IsStoring(), editShape_.magnitudes.data(), h.count, "X", 0);
            knumbered::StoreFloats(*harmonics, child.IsStoring(), editShape_.phases.data(), h.count, "Y", 0);
        }
        renderShape_ = editShape_;
        StoreHarmonicSettings(*harmonics, child);
    } else if (mode_ == 0) {
        KGeneratorSettings& s = edit_;
        kstore::Double(node, context, KXmlName("value"), s.value, 5.0);
        kstore::Double(node, context, KXmlName("Smoothness"), s.smoothness, 0.0);
        if (!writing) s.smoothness = std::isnan(s.smoothness) ? 0.0 : std::clamp(s.smoothness, 0.0, 1.0);
        kstore::Double(node, context, KXmlName("EnvelopeDepth"), s.envelopeDepth, 0.0);
        if (writing) {
            if (!IsDefaultWave(operations_.envelope)) {
                operations_.envelope.Store(*node.GetOrAddSubItem(KString("Envelope")), child, true);
            }
        } else if (KXmlNode* envelope = node.FindSubItem(KString("Envelope"))) {
            operations_.envelope.Store(*envelope, child, true);
        } else {
            SetDefaultWave(operations_.envelope);
        }
        KXmlNode* step = node.GetOrAddSubItem(KString("Step"));
        KGeneratorOperations& o = operations_;
        kstore::Integer(*step, child, KXmlName("StepItemCount"), o.stepItemCount, 8);
        o.stepItemCount = std::clamp(o.stepItemCount, 1, kgenerator::kStepCount);
        kstore::Double(*step, child, KXmlName("StepDepth"), s.stepDepth, 0.0);
        kstore::Flag(*step, child, KXmlName("StepBaseLowest"), o.stepBaseLowest, true);
        kstore::Integer(*step, child, KXmlName("StepQuantization"), o.stepQuantization, 1);
        o.stepQuantization = std::clamp(o.stepQuantization, 1, 100);
        if (writing) {
            if (IsDefaultStepPattern(s.items)) {
                KVariant v;
                v.SetInteger(kStepPresetMark);
                node.SetAttribute(KXmlName("STEPPRESET"), v);
            } else {
                knumbered::StoreDoubles(*step, child.IsStoring(), s.items.data(), o.stepItemCount, "Item", 0, 1.0,
                                        true);
            }
        } else if (node.HasAttribute(KXmlName("STEPPRESET"))) {
            s.items = KGeneratorSettings::DefaultItems();
        } else {
            knumbered::StoreDoubles(*step, child.IsStoring(), s.items.data(), o.stepItemCount, "Item", 0, 1.0, true);
        }
        knumbered::StoreIntegers(*step, child.IsStoring(), o.types.data(), o.stepItemCount, "Types", 0, 0);
        for (int32_t& t : o.types) t = std::clamp(t, 0, kgenerator::kShapeCount - 1);
        DeleteIfEmpty(step);
        StoreOperations(node, context);
    }

    currentPreset_.Store(node, context);

    if (!writing) {
        harmonics_.analysisSample.Clear();
        harmonics_.periodSample.Clear();
        SetShapeMark(0);
        SetChangedMark(0);
        SyncShapeCopies();
        Update();
    }
}

void KSignalGenerator::StoreHarmonicSettings(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    KHarmonicSettings& h = harmonics_;
    KCustomShape& e = editShape_;
    AlwaysDouble(node, context, KXmlName("Harmonicity"), e.harmonicity);
    AlwaysDouble(node, context, KXmlName("Slope"), e.slope);
    AlwaysDouble(node, context, KXmlName("Fullness"), e.fullness);
    AlwaysDouble(node, context, KXmlName("FundamentalMinimum"), e.fundamentalMinimum);
    AlwaysDouble(node, context, KXmlName("SampleRatio"), e.sampleRatio);
    if (writing) {
        KVariant v;
        v.SetInt64(h.seed);
        node.SetAttribute(KXmlName("Seed"), v);
    } else if (node.HasAttribute(KXmlName("Seed"))) {
        h.seed = node.GetAttribute().GetInt64();
    }
    AlwaysDouble(node, context, KXmlName("SamplePosition"), h.samplePosition);
    kstore::Double(node, context, KXmlName("SampleAveraging"), h.sampleAveraging, 1.0);
    StoreKeyword(node, context, "DetectionMode", h.detectionMode, 2, PitchDetectionModeKeywords());
    if (writing) {
        SetText(node, KXmlName("SampleFilePath"), h.sampleFilePath);
    } else if (node.HasAttribute(KXmlName("SampleFilePath"))) {
        h.sampleFilePath = node.GetAttribute().GetString();
    }
    kstore::Flag(node, context, KXmlName("SampleAvailable"), h.sampleAvailable, false);
    if (h.sampleAvailable != 0) {
        const int32_t count = std::clamp(h.count, 1, kgenerator::kHarmonicCount);
        StoreFloatTable(node, context, "SampleMagnitudes", h.sampleMagnitudes.data(), count);
        StoreFloatTable(node, context, "SamplePhases", h.samplePhases.data(), count);
    }
    kstore::Double(node, context, KXmlName("PostProcess.Sharpen"), e.sharpen, 0.0);
    kstore::Double(node, context, KXmlName("PostProcess.Noise"), e.noise, 0.0);
    kstore::Double(node, context, KXmlName("PostProcess.Clean"), e.clean, 0.0);
    kstore::Double(node, context, KXmlName("PostProcess.Compress"), e.compress, 0.0);
    kstore::Double(node, context, KXmlName("PostProcess.Harmonize"), e.harmonize, 0.0);
    renderShape_ = editShape_;
}

void KSignalGenerator::StoreOperations(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    const KStoreContext child = GeneratorChildContext(context);
    KGeneratorSettings& s = edit_;
    KGeneratorOperations& o = operations_;
    KXmlNode* ops = node.GetOrAddSubItem(KString("Operations"));
    kstore::Double(*ops, child, KXmlName("Phase"), s.phase, 0.0);
    kstore::Double(*ops, child, KXmlName("Skew"), s.skew, 0.0);
    kstore::Double(*ops, child, KXmlName("FullSkew"), s.fullSkew, 0.0);
    kstore::Double(*ops, child, KXmlName("Halve"), s.halve, 0.0);
    kstore::Flag(*ops, child, KXmlName("PostEnable"), s.postEnable, false);
    kstore::Flag(*ops, child, KXmlName("PostWrap"), s.postWrap, false);
    kstore::Double(*ops, child, KXmlName("PostScale"), s.postScale, 1.0);
    kstore::Double(*ops, child, KXmlName("PostAdd"), s.postAdd, 0.0);
    kstore::Flag(*ops, child, KXmlName("TransformEnable"), o.transformEnable, false);
    kstore::Flag(*ops, child, KXmlName("AmplitudeTransformEnable"), o.amplitudeTransformEnable, false);
    for (int32_t k = 2; k <= 8; ++k) {
        kstore::Double(*ops, child, KXmlName(knumbered::Key("Harmonic", k)), s.harmonic[static_cast<size_t>(k - 2)],
                       0.0);
        kstore::Double(*ops, child, KXmlName(knumbered::Key("HarmonicPhase", k)),
                       s.harmonicPhase[static_cast<size_t>(k - 2)], 0.0);
    }
    kstore::Double(*ops, child, KXmlName("Fundamental"), o.fundamental, 1.0);
    if (o.transformEnable != 0) o.transform.Store(*ops->GetOrAddSubItem(KString("Transform")), child, true);
    if (o.amplitudeTransformEnable != 0) {
        o.amplitudeTransform.Store(*ops->GetOrAddSubItem(KString("AmplitudeTransform")), child, true);
    }

    if (writing) {
        if (o.customSamplePresent != 0) {
            KXmlNode* sample = node.GetOrAddSubItem(KString("CustomSample"));
            SetDouble(*sample, KXmlName("Depth"), s.customSampleDepth);
            KAudioSample period;
            float* channel = o.customSample.data();
            period.AttachBuffers(&channel, 1, kgenerator::kPeriod, 0);
            KMemoryStream stream;
            EncodeFLAC(period, stream);
            sample->SetValueData(stream.GetData(), stream.GetSize(), false);
            KVariant v;
            v.SetInt8(1);
            sample->SetAttribute(KXmlName("flac"), v);
        }
    } else if (KXmlNode* sample = node.FindSubItem(KString("CustomSample"))) {
        o.customSamplePresent = 1;
        if (sample->HasAttribute(KXmlName("Depth"))) s.customSampleDepth = sample->GetAttribute().GetDouble();
        if (sample->HasAttribute(KXmlName("flac"))) {
            o.customSample.fill(0.0f);
            try {
                KMemoryStream stream;
                sample->WriteValue(stream, false);
                stream.Seek(0, 0);
                KAudioSample decoded;
                ReadFlac(decoded, stream, kCustomSampleFrameLimit);
                if (decoded.GetFrameCount() == kgenerator::kPeriod) {
                    std::copy_n(decoded.GetChannel(0), kgenerator::kPeriod, o.customSample.data());
                }
            } catch (const KException&) {
                // A stream that does not decode to one period reads as silence.
            }
        } else {
            sample->GetValueData(o.customSample.data(), static_cast<int64_t>(sizeof(float)) * kgenerator::kPeriod,
                                 false, 2);
        }
    } else {
        o.customSamplePresent = 0;
        s.customSampleDepth = 0.0;
    }
    render_ = edit_;
    DeleteIfEmpty(ops);
}
