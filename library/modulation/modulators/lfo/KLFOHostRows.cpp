// The modulator's rows in the plug-in's host table. The order, the group
// names and the version codes are what hosts automate these parameters by,
// so none of them may change for a row that exists.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "modulation/modulators/lfo/KLFO.h"
#include "plugin/base/KAudioPluginBase.h"

namespace {

// Set on every new parameter; the switch's row goes without it.
constexpr uint8_t kNewParameterFlag = 0x80;

class Rows {
public:
    Rows(KAudioPluginBase& plugin, uint32_t base) : plugin_(plugin), base_(base) {}

    void Group(const KString& group) { group_ = group; }
    // Keeps the larger of the current code and max(base, code).
    void Add(KParameter& p, uint32_t code) {
        plugin_.RegisterHostParameter(p, group_, std::max(base_, code), -1, true);
    }
    // Rows in order, each as Add does.
    void Add(std::initializer_list<std::pair<KParameter*, uint32_t>> list) {
        for (const auto& [parameter, code] : list) Add(*parameter, code);
    }
    // Keeps the larger of the current code and code (base not applied).
    void AddFixed(KParameter& p, uint32_t code) { plugin_.RegisterHostParameter(p, group_, code, -1, true); }
    // Replaces the code by max(base, code).
    void AddReplacing(KParameter& p, uint32_t code) {
        plugin_.RegisterHostParameter(p, group_, std::max(base_, code), -1, false);
    }

private:
    KAudioPluginBase& plugin_;
    uint32_t base_;
    KString group_;
};

void AddBand(Rows& rows, KLFOBandPass& band, uint32_t code) {
    rows.Add({{&band.min, code}, {&band.max, code}, {&band.q, code}});
}

}  // namespace

void KLFO::RegisterHostParameters(KAudioPluginBase& plugin, int32_t number, uint32_t base) {
    KLFOParameters& p = parameters_;
    const KString g = JoinWithDash(KString("Modulators"), KString("Mod ") + KString::FromInteger(number));
    Rows rows(plugin, base);
    rows.Group(g);

    p.enabled.SetStamp(base);
    p.enabled.SetFlagA(kNewParameterFlag, false);
    plugin.AddHostParameter(p.enabled, g);

    if (LinkValueBlock* links = GetLinkValues(); links != nullptr) {
        for (int32_t n = 0; n < kLinkValueLinks; ++n) {
            for (int32_t i = 0; i < 3; ++i) {
                KLinkValueParameter& v = (*links)[static_cast<size_t>(3 * n + i)];
                const bool maxValue = v.GetKind() == KLinkValueParameter::Kind::MaxValue;
                v.SetFlagA(kNewParameterFlag, false);
                v.SetStamp(n > 0 ? std::max(base, 71u) : maxValue ? std::max(base, 3u) : base);
                plugin.AddHostParameter(v, g);
            }
        }
    }

    rows.Add(p.frequency, base);
    rows.Add(component_.Head(), 110000);
    rows.Add(component_.Length(), 75);
    rows.Add(component_.Type(), 75);
    rows.Add(component_.Phase(), 75);
    rows.AddReplacing(component_.Count(), 100200);
    rows.AddFixed(p.midiReset, 120000);

    shapeGroup_.SetName(JoinWithDash(g, KString("Shape")));
    const uint8_t options = shapeGroup_.GetOptions() & ~KLFOShapeGroup::kRegisterCurves;
    shapeGroup_.SetOptions(shapeCurvesExposed_ ? options | KLFOShapeGroup::kRegisterCurves : options);
    shapeGroup_.AddToHostTable(plugin);

    if (hasInputs_) {
        rows.Add(p.sideChain, 120000);
        KLFOParameters::Follower& f = p.follower;
        rows.Group(JoinWithDash(g, KString("Follower")));
        rows.Add({{&f.lfoModulation, 10},
                  {&f.attack, 5},
                  {&f.release, 5},
                  {&f.hold, 62},
                  {&f.rmsLength, 62},
                  {&f.delay, 100300},
                  {&f.phase, 5},
                  {&f.intervalSize, 5},
                  {&f.threshold, 5},
                  {&f.levelMin, 9},
                  {&f.levelMax, 9}});
        AddBand(rows, f.band, 6);
        rows.Group(g);
        rows.Add(f.pitchModulation, 90000);
        rows.Add(f.transientModulation, 90000);
    }

    KLFOParameters::Envelope& e = p.envelope;
    const KString envelopeGroup = JoinWithDash(g, KString("Envelope"));
    rows.Group(envelopeGroup);
    rows.Add(e.lfoModulation, 10);
    rows.Add(e.trigger, 140000);
    if (hasInputs_) {
        rows.Add({{&e.thresholdOn, 5},
                  {&e.thresholdOff, 5},
                  {&e.attack, 90000},
                  {&e.release, 90000},
                  {&e.hold, 90000},
                  {&e.rmsLength, 5}});
        AddBand(rows, e.band, 90000);
    }
    rows.Add(e.phase, 5);
    rows.Add(e.intervalSize, 5);

    adsrParameters_.SetGroupName(envelopeGroup);
    adsrParameters_.RegisterHostParameters(plugin);

    KLFOParameters::Randomizer& r = p.randomizer;
    rows.Group(JoinWithDash(g, KString("Randomizer")));
    rows.Add({{&r.lfoModulation, 10}, {&r.speed, 10}, {&r.smoothness, 10}, {&r.phase, 10}, {&r.intervalSize, 10}});

    if (!hasInputs_) return;
    KLFOParameters::Pitch& q = p.pitch;
    rows.Group(JoinWithDash(g, KString("Pitch")));
    rows.Add({{&q.lfoModulation, 50},
              {&q.shift.octaves, 50},
              {&q.shift.semitones, 50},
              {&q.shift.cents, 50},
              {&q.minFrequency, 50},
              {&q.maxFrequency, 50},
              {&q.minRecognized, 54},
              {&q.maxRecognized, 54}});
    rows.AddFixed(q.detectionMode, 160500);
    rows.Add({{&q.stabilization, 55},
              {&q.speed, 74},
              {&q.threshold, 51},
              {&q.accuracy, 51},
              {&q.fftSize, 150000},
              {&q.autoTuneSpeed, 50},
              {&q.autoTuneDepth, 50}});
}
