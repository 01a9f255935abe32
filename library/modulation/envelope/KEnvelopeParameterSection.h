#pragma once
// KEnvelopeParameterSection: host parameters for the first points of a curve
// (KEnvelope), four per point: key k addresses point k / 4 and component
// k mod 4 (0 X, 1 Y, 2 curvature, 3 smoothness). The parameters
// (KEnvelopePointParameter) hold no value; they forward every request with
// their key here. Normalised values: X and Y map the curve's ranges onto
// 0..1, curvature c is c x 0.5 + 0.5, smoothness is itself.
//
// Parameters exist while the curve is assignable or the configuration's
// "ACM" option is on. Reading for display and writing take the curve's lock
// (shared or exclusive); the point copy that evaluation reads is written
// under the exclusive lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "plugin/hostparams/KAutomationEntry.h"
#include "plugin/parameters/envelope/KEnvelopePointParameter.h"

class KAudioPlugin;
class KAudioPluginBase;
class KEnvelope;
class KGeneratorOwner;

class KEnvelopeParameterSection : public KEventReceiver, public KEnvelopePointProvider, public KAutomationEntry {
public:
    static constexpr int32_t kMaximumPoints = 32;
    static constexpr int32_t kPublicPoints = 5;
    static constexpr int32_t kComponents = 4;

    KEnvelopeParameterSection() = default;
    ~KEnvelopeParameterSection() override = default;
    KEnvelopeParameterSection(const KEnvelopeParameterSection&) = delete;
    KEnvelopeParameterSection& operator=(const KEnvelopeParameterSection&) = delete;

    // Binds the section to a curve (its change event then refreshes every
    // point: the event does not say which one changed) and creates the
    // parameters when due.
    void Attach(KAudioPluginBase* owner, KEnvelope* curve, const KString& name);
    // Attach to module's curve and, with append, list the section in the
    // module's automation list (its points then follow the module's own
    // parameters in the host table, as "name - Point 1 X" ...).
    void Bind(KAudioPlugin& module, KEnvelope& curve, const KString& name, bool append);
    // Creates the 128 parameters (when there are none) while the curve is
    // assignable or "ACM" is on and answers true; otherwise deletes them and
    // answers whether there were any.
    bool UpdatePointParameters();
    // False while the curve is not assignable; otherwise whether a link of
    // the plug-in targets any point parameter.
    bool IsAnyLinked(const KAudioPlugin& plugin) const;
    // Marks the curve registered and adds every parameter under the section's name.
    void AddToHostTable(KAudioPluginBase& plugin);
    // After the curve changed: refreshes the parameters of that point (all
    // points for a negative index) and the curve's point copy.
    void OnCurveChanged(int32_t pointIndex);
    int32_t OnCurveEvent(const KEventPayload&) {
        OnCurveChanged(-1);
        return 0;
    }

    int32_t GetParameterCount() const { return static_cast<int32_t>(parameters_.size()); }
    KEnvelopePointParameter& GetParameter(int32_t index) { return *parameters_[static_cast<size_t>(index)]; }
    void SetVersion(uint32_t version) { version_ = version; }
    void SetPublic(bool on) { public_ = on; }
    const KString& GetName() const { return name_; }
    // ---- KAutomationEntry
    KString GetAutomationName() const override { return name_; }
    void AddHostParameters(KAudioPluginBase& plugin, KHostRowSink&) override { AddToHostTable(plugin); }
    void SetName(const KString& name) { name_ = name; }

    // ---- KEnvelopePointProvider
    int32_t GetItemType(int32_t key) override;
    void ApplyChangedValue(int32_t key, double value, int32_t flag) override;
    bool SetNormalizedValue(int32_t key, double value, int32_t flag) override;
    double GetNormalizedValue(int32_t key) override;
    double GetNormalizedCurrentValue(int32_t key) override;
    void Refresh(int32_t key) override;
    void Remember(int32_t) override {}
    KString GetNameText(int32_t key) override;
    KString GetValueText(int32_t key) override;
    KString FormatValue(int32_t key, double value) override;
    double ParseValue(int32_t key, const KString& text) override;

protected:
    // The generator variant adds its notification here.
    virtual void AfterChangedValue() {}

private:
    KAudioPluginBase* owner_ = nullptr;
    KEnvelope* curve_ = nullptr;
    std::vector<std::unique_ptr<KEnvelopePointParameter>> parameters_;
    KString name_;
    uint32_t version_ = 0;
    bool public_ = false;
};

// The section of a signal generator's curve: every applied change also marks
// the generator edited and posts its change event.
class KGeneratorEnvelopeSection : public KEnvelopeParameterSection {
public:
    explicit KGeneratorEnvelopeSection(KGeneratorOwner* generator) : generator_(generator) {}

protected:
    void AfterChangedValue() override;

private:
    KGeneratorOwner* generator_;
};
