#include "multiband/KAudioPluginMB.h"
#include "core/math/KLogFrequency.h"
#include "multiband/MultibandKeywords.h"

#include <algorithm>
#include <cmath>

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "plugin/options/KPluginConfigurationOptions.h"
#include "plugin/values/base/KValueCurves.h"

namespace {

// clang-format off
constexpr double kDefaultPoints[5][5] = {
    {1000.0},
    {200.0, 2000.0},
    {200.0, 1000.0, 5000.0},
    {100.0, 500.0, 2000.0, 8000.0},
    {100.0, 300.0, 1000.0, 3000.0, 8000.0},
};
// clang-format on

KString MbText(const char* text) { return KString::FromLatin1(text); }
KString Numbered(const char* base, int32_t n) {
    KString s = MbText(base);
    s.Append(KString::FromInteger(n));
    return s;
}

// A continuous parameter at v: processing, ramp start and value.
void SetContinuous(KParameterDouble& p, double v) {
    KValueDouble& value = p.DoubleValue();
    value.Set(std::clamp(v, value.GetMin(), value.GetMax()));
    p.SyncProcessingValue();
}

void DefineContinuous(KParameterDouble& p, double min, double max, double def, const char* name, const char* id,
                      const char* shortName, const char* help) {
    KValueDouble& value = p.DoubleValue();
    value.SetRange(min, max);
    value.SetDefault(def);
    value.Set(def);
    p.Define(nullptr, MbText(name), MbText(id), help != nullptr ? MbText(help) : KString());
    if (shortName != nullptr) p.SetShortName(MbText(shortName));
}

}  // namespace

double KValueTimeSquareRoot::Curve(double fraction) const { return kvaluecurves::SquareRoot(fraction); }
double KValueTimeSquareRoot::InverseCurve(double position) const { return kvaluecurves::Square(position); }
void KValueTimeSquareRoot::InverseCurveBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}
void KValueTimeSquareRoot::InverseCurveBlockF(float* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

KAudioPluginMB::KAudioPluginMB(const KPluginConstruction& construction)
    : KAudioPlugin(construction),
      crossoverType_(kCrossoverModeWords, kCrossoverTypes),
      crossoverSlope_(kCrossoverSlopeWords, kCrossoverSlopes) {
    // Bands keep their side chain: a band of side-chain modules needs it.
    options_.passSidechainToChildren = true;
    midiMasks_.fill(0xFFFFFFFFu);
}

KAudioPluginMB::~KAudioPluginMB() {
    KGuardedVoid("KAudioPluginMB::~KAudioPluginMB", [&] {
        ClearParameters();
        master_.reset();
        bands_.clear();
    });
}

void KAudioPluginMB::AddBand(std::unique_ptr<KAudioPlugin> band) {
    if (band != nullptr && static_cast<int32_t>(bands_.size()) < kMaxBands) bands_.push_back(std::move(band));
}

double KAudioPluginMB::DefaultPoint(int32_t bands, int32_t point) {
    if (bands < 2 || bands > 6 || point < 0 || point >= bands - 1) return 440.0;
    return kDefaultPoints[bands - 2][point];
}

void KAudioPluginMB::Uninitialize() {
    KAudioPlugin::Uninitialize();
    if (master_ != nullptr) master_->Uninitialize();
    for (auto& band : bands_) band->Uninitialize();
}

void KAudioPluginMB::DefineParameters() {
    KAudioPlugin::DefineParameters();
    const uint8_t o = parameterOptions_;
    const bool both = (o & kDefineDryWet) != 0 && (o & kDefineDryWet2) != 0;
    if ((o & kDefineDryWet) != 0)
        DefineContinuous(dryWet_, 0.0, 1.0, 1.0, both ? "Wet" : "Dry/Wet", "DryWet", nullptr, nullptr);
    if ((o & kDefineDryWet2) != 0)
        DefineContinuous(dryWet2_, 0.0, 1.0, IsChild() ? 0.0 : 1.0, "Dry", "DryWet2", nullptr, nullptr);
    if ((o & kDefineInputGain) != 0)
        DefineContinuous(inputGain_, -24.0, 24.0, 0.0, "Input gain", "InputGain", "Input",
                         "<name>Input gain</name> defines the power modification applied to the incoming signal, "
                         "before it is split into bands.");
    if ((o & kDefineOutputGain) != 0)
        DefineContinuous(outputGain_, -24.0, 24.0, 0.0, "Output gain", "OutputGain", "Output",
                         "<name>Output gain</name> defines the power modification applied to the output signal, right "
                         "after it is summed from the bands.");
    if ((o & kDefineTempGain) != 0)
        DefineContinuous(
            tempGain_, -24.0, 24.0, 0.0, "Temporary gain", "TempGain", nullptr,
            "<name>Temp gain</name> defines a temporary power modification applied to the input signal and "
            "then reversed on the output. You can achieve the same effect by setting <reference>Input "
            "gain</reference> to a value <value>G</value> and <reference>Output gain</reference> to value "
            "<value>-G</value>.");
    crossoverType_.Define(nullptr, MbText("Crossover type"), MbText("~"), KString(), 0);
    crossoverType_.OnChange().AddHandler(this, &KAudioPluginMB::OnCrossoverChoiceChanged);
    crossoverSlope_.Define(nullptr, MbText("Crossover analog mode"), MbText("~"), KString(), 3);
    crossoverSlope_.OnChange().AddHandler(this, &KAudioPluginMB::OnCrossoverChoiceChanged);
    DefineContinuous(levelSlope_, 0.0, 1.0, 0.5, "Level crossover slope", "CrossoverLevelSlope", "Level slope",
                     nullptr);
    levelSlope_.OnChange().AddHandler(this, &KAudioPluginMB::OnLevelSlopeChanged);
    DefineContinuous(levelValue_, 0.0, 1.0, 0.0, "Level crossover value", "CrossoverLevelValue", "Level", nullptr);
    DefineContinuous(tone_, -12.0, 12.0, 0.0, "Crossover tone", "CSSlope", "Tone", nullptr);
    tone_.OnChange().AddHandler(this, &KAudioPluginMB::OnRebuildParameterChanged);
    DefineContinuous(smoothing_, 0.0, 1.0, 0.0, "Crossover smoothing", "CSSmoothing", "Smoothing", nullptr);
    smoothing_.OnChange().AddHandler(this, &KAudioPluginMB::OnRebuildParameterChanged);
    DefineContinuous(transientRelease_, 0.0, 1.0, 0.05, "Crossover transient release", "CSTransientRelease",
                     "Transient release", nullptr);
    transientRelease_.OnChange().AddHandler(this, &KAudioPluginMB::OnRebuildParameterChanged);
    DefineContinuous(transientResolution_, 0.0, 0.2, 0.05, "Crossover transient resolution", "CSTransientResolution",
                     "Transient resolution", nullptr);
    transientResolution_.OnChange().AddHandler(this, &KAudioPluginMB::OnRebuildParameterChanged);
    DefineContinuous(spectralResolution_, 0.0, 1.0, 0.5, "Crossover spectral resolution", "CSSpectralResolution",
                     "Spectral resolution", nullptr);
    spectralResolution_.OnChange().AddHandler(this, &KAudioPluginMB::OnSpectralResolutionChanged);

    const auto n = static_cast<int32_t>(bands_.size());
    const bool publicBands = (o & kAllBands) == 0;
    bandGain_.clear();
    bandPan_.clear();
    bandMute_.clear();
    bandBypass_.clear();
    points_.clear();
    for (int32_t i = 0; i < n; ++i) {
        auto gain = std::make_unique<KParameterDecibel>(0.0, -24.0, 24.0);
        DefineContinuous(*gain, -24.0, 24.0, 0.0, "", "", nullptr, nullptr);
        gain->Define(nullptr, Numbered("Band gain ", i + 1), Numbered("Gain", i), KString());
        gain->SetFlagA(KParameterBase::kPublic, publicBands);
        auto pan = std::make_unique<KParameterPanorama>(0.0, -1.0, 1.0);
        DefineContinuous(*pan, -1.0, 1.0, 0.0, "", "", nullptr, nullptr);
        pan->Value().SetIncrements(0.0005, 0.005);
        pan->Define(nullptr, Numbered("Band panorama ", i + 1), Numbered("Pan", i), KString());
        pan->SetFlagA(KParameterBase::kPublic, publicBands);
        auto mute = std::make_unique<KParameterBool>();
        mute->Define(nullptr, Numbered("Band mute ", i + 1), Numbered("Mute", i), KString(), false, 0, false);
        mute->SetFlagA(KParameterBase::kPublic, false);
        auto bypass = std::make_unique<KParameterBool>();
        bypass->Define(nullptr, Numbered("Band bypass ", i + 1), Numbered("Bypass", i), KString(), false, 0, false);
        bypass->SetFlagA(KParameterBase::kPublic, false);
        bandGain_.push_back(std::move(gain));
        bandPan_.push_back(std::move(pan));
        bandMute_.push_back(std::move(mute));
        bandBypass_.push_back(std::move(bypass));
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        auto point = std::make_unique<KParameterCrossoverFrequency>();
        point->Define(nullptr, Numbered("Band limit ", i + 1), Numbered("Limit", i), KString());
        point->SyncProcessingValue();
        point->SetFlagA(KParameterBase::kPublic, publicBands);
        point->OnChange().AddHandler(this, &KAudioPluginMB::OnRebuildParameterChanged);
        points_.push_back(std::move(point));
    }

    if ((o & kAllBands) != 0) {
        activeBands_ = std::max(n, 1);
        for (int32_t i = 1; i < n; ++i) points_[static_cast<std::size_t>(i - 1)]->SetPoint(kLog10Of20 + 3.0 * i / n);
    } else {
        SetBandCount(std::clamp(defaultBandCount_, 1, std::max(n, 1)));
    }

    for (int32_t i = 0; i < n; ++i) {
        AttachChild(*bands_[static_cast<std::size_t>(i)], true);
        bands_[static_cast<std::size_t>(i)]->SetPhaseSyncIndex(-1);
    }
    if (master_ != nullptr) AttachChild(*master_, true);
    if (n > 0) {
        KAudioPlugin& first = *bands_[0];
        SetBusCounts(std::max(GetInputBusCount(), first.GetInputBusCount()), GetOutputBusCount());
        if (first.Options().publishGainSignals) options_.publishGainSignals = true;
    }
    KSpectrumAnalyzerSettings& s = analyzer_.Settings();
    const bool sideChain = GetInputBusCount() == 2;
    s.source = sideChain ? 3 : 2;
    // The input (first) is always fed, the side chain (third) with its bus;
    // the axis bits of an attached editor: the right level labels on, the
    // left off (bits 0, 3, 6 and 7 stay as they are).
    const uint8_t kept = analyzer_.Options() & 0xC9u;
    analyzer_.SetOptions(static_cast<uint8_t>(kept | KSpectrumAnalyzerSettings::kFirstInputOption | 0x20u |
                                              (sideChain ? KSpectrumAnalyzerSettings::kThirdInputOption : 0u)));
    s.alpha = 0.3f;
    s.defaultAlpha = 0.3f;
}

void KAudioPluginMB::SetBandCount(int32_t count) {
    const int32_t n = std::clamp(count, 1, std::min(kMaxBands, std::max(GetBandPluginCount(), 1)));
    if (n >= 2) {
        for (int32_t i = 0; i < n - 1 && i < GetCrossoverPointCount(); ++i)
            points_[static_cast<std::size_t>(i)]->SetPoint(std::log10(DefaultPoint(n, i)));
    }
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(bandGain_.size()); ++i) {
        SetContinuous(*bandGain_[static_cast<std::size_t>(i)], 0.0);
        SetContinuous(*bandPan_[static_cast<std::size_t>(i)], 0.0);
        bandMute_[static_cast<std::size_t>(i)]->Set(false);
        bandBypass_[static_cast<std::size_t>(i)]->Set(false);
    }
    activeBands_ = n;
    RequestRebuild();
}

void KAudioPluginMB::OnCrossoverChoiceChanged(const KParameterEvent&) {
    if (InAudioBlock()) {
        RequestRebuild();
        return;
    }
    ReInitializeCrossover(false);
    if (GetHostSampleRate() >= 1.0) UpdateLatency();
}

void KAudioPluginMB::OnRebuildParameterChanged(const KParameterEvent&) { RequestRebuild(); }

void KAudioPluginMB::OnLevelSlopeChanged(const KParameterEvent&) {
    if (activeMode_ != kLevel) RequestRebuild();
}

void KAudioPluginMB::OnSpectralResolutionChanged(const KParameterEvent&) {
    RequestRebuild();
    // The splitters' frame, and with it the latency, follows the resolution:
    // the latency is asked again a quarter of a second later.
    Fire(LatencyChanged(), 1);
}

void KAudioPluginMB::AddHostParameters() {
    // The automation order: the plug-in's own rows, the multiband rows, the
    // master's and the bands' rows, then the standard closing rows.
    AddOwnHostParameters();
    const uint8_t o = parameterOptions_;
    const KString none;
    if ((o & kDefineDryWet) != 0) AddHostParameter(dryWet_, none);
    if ((o & kDefineDryWet2) != 0) AddHostParameter(dryWet2_, none);
    if ((o & kDefineInputGain) != 0) AddHostParameter(inputGain_, none);
    if ((o & kDefineOutputGain) != 0) AddHostParameter(outputGain_, none);
    if ((o & kDefineTempGain) != 0) AddHostParameter(tempGain_, none);
    for (KParameter* p : std::initializer_list<KParameter*>{&crossoverType_, &crossoverSlope_, &levelSlope_,
                                                            &levelValue_, &tone_, &smoothing_, &transientRelease_,
                                                            &transientResolution_, &spectralResolution_})
        AddHostParameter(*p, none);
    const bool bands = (o & kAllBands) == 0;
    const bool pansEarly = !IsChild() || !GetPluginConfigurationOptions().acm;
    if (bands) {
        for (auto& g : bandGain_) AddHostParameter(*g, none);
        for (auto& p : points_) AddHostParameter(*p, none);
        if (pansEarly)
            for (auto& p : bandPan_) AddHostParameter(*p, none);
        for (std::size_t i = 0; i < bandMute_.size(); ++i) {
            AddHostParameter(*bandMute_[i], none);
            AddHostParameter(*bandBypass_[i], none);
        }
    }
    if (master_ != nullptr) AddChildHostParameters(*master_, masterPrefix_, false);
    if (bands) {
        // "Band 1" joins its rows as "Band 1 - Ratio".
        for (std::size_t i = 0; i < bands_.size(); ++i)
            AddChildHostParameters(*bands_[i], Numbered("Band ", static_cast<int32_t>(i) + 1), false);
    }
    AddStandardHostParameters();
    if (bands) {
        if (!pansEarly)
            for (auto& p : bandPan_) AddHostParameter(*p, none);
    }
}

void KAudioPluginMB::SetParameterValue(int32_t row, double value) {
    KAudioPlugin::SetParameterValue(row, value);
    int32_t idle = 0;
    if (!linkGuard_.compare_exchange_strong(idle, 1)) return;
    KGuardedVoid("KAudioPluginMB::SetParameterValue", [&] {
        if (!link_ && !AltHeldInOpenEditor()) return;
        KString name = GetHostParameterName(row, true);
        const std::string text = name.ToUtf8();
        if (text.size() < 6) return;
        std::string head = text.substr(0, 5);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        if (head != "band ") return;
        const char digit = text[5];
        if (digit < '1' || digit - '1' >= activeBands_) return;
        for (int32_t i = 0; i < activeBands_; ++i) {
            if (i == digit - '1') continue;
            std::string other = text;
            other[5] = static_cast<char>('1' + i);
            const int32_t target = FindHostParameterByName(KString::FromUtf8(other));
            if (target < 0) continue;
            KParameter& p = GetHostRow(target)->GetParameter();
            p.SetNormalizedValue(value);
            p.Update(false, false, false);
        }
    });
    linkGuard_.store(0);
}

void KAudioPluginMB::CollectPlugins(std::vector<KAudioPlugin*>& list) {
    list.push_back(this);
    if (master_ != nullptr) list.push_back(master_.get());
    for (auto& band : bands_) list.push_back(band.get());
}

int32_t KAudioPluginMB::BandIndexOf(const KAudioPlugin& plugin) const {
    for (std::size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].get() == &plugin) return static_cast<int32_t>(i);
    return -1;
}

void KAudioPluginMB::PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                       int32_t channels) {
    if (&publisher == this) {
        KAudioPlugin::PublishGainSignal(publisher, signals, count, channels);
        return;
    }
    const int32_t b = BandIndexOf(publisher);
    if (b < 0 || b >= activeBands_ || !options_.publishGainSignals) return;
    KGainSignalOutputs& own = GainSignalOutputs();
    const int32_t c = std::min({2, GetProcessedChannelCount(), own.Channels()});
    if (c < 1 || count <= 0 || count > own.Capacity()) return;
    const bool silent = BandMute(b).Get() || publisher.GetBypass();
    const float* const* blocks = silent ? nullptr : signals;
    if (b == 0) {
        own.Write(blocks, count, std::min(c, channels));
        return;
    }
    if (blocks == nullptr) return;
    for (int32_t ch = 0; ch < c && ch < channels; ++ch) {
        if (blocks[ch] == nullptr) continue;
        auto* data = const_cast<float*>(own.Data(ch));
        for (int32_t i = 0; i < count; ++i) data[i] = std::min(data[i], blocks[ch][i]);
    }
}

bool KAudioPluginMB::EditorShown() const { return GetEditorRoot() != nullptr && IsEditorOpen(); }

bool KAudioPluginMB::AltHeldInOpenEditor() const {
    constexpr uint8_t kAlt = 0x20;
    // A module's editor is its top plug-in's.
    const KAudioPlugin* owner = this;
    while (owner->GetEditorRoot() == nullptr && owner->GetParent() != nullptr) owner = owner->GetParent();
    KPluginEditorRoot* root = owner->GetEditorRoot();
    return root != nullptr && owner->IsEditorOpen() && root->HasEditorWindow() &&
           (root->GetEditorModifierKeys() & kAlt) != 0;
}

bool KAudioPluginMB::IsParameterActive(int32_t row) {
    const std::string id = GetParameterID(row).ToUtf8();
    if (id.size() < 5) return true;
    std::string head = id.substr(0, 5);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head != "band ") return true;
    std::size_t at = 5;
    bool negative = false;
    if (at < id.size() && id[at] == '-') {
        negative = true;
        ++at;
    }
    int64_t number = 0;
    while (at < id.size() && id[at] >= '0' && id[at] <= '9' && number < 1000000)
        number = number * 10 + (id[at++] - '0');
    if (negative) number = -number;
    return activeBands_ >= number;
}
