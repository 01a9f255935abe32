#pragma once
// ParameterLink: one link from a source (a multiparameter, a modulator, a
// MIDI controller) to a target parameter of the plug-in. It names its target
// by identifier, keeps the host table row that the name resolves to, and
// carries what shapes the source value on its way: a shape curve, a range
// (Value, MaxValue, Range and a range mode), an inversion and an optional
// expression applied before or after the range.
//
// Threads and locks. The expression object and its variables are guarded by
// the link's own expression lock, held for compiling (only while the new
// tree is swapped in), for each variable refresh and for each evaluation;
// none of these holds is long, so the audio thread's waits stay short. The
// shape evaluator is not locked: only propagation uses it, and the source
// serialises that. A link keeps a shape curve and an evaluator of its own
// only once its shape is asked for and built (ShapeChanged, or a loaded
// shape); until then its shape is the straight line it was made with, read
// from one evaluator the process shares (searched from its start, which
// writes nothing): most links never get a shape, and the curve and its
// evaluator were most of a link. Resolve and SetOwner run under the source's own lock,
// taken by the callers.
//
// Every value that the mapping gives is a finite position 0..1: results of
// shapes and expressions are clamped at each step, and NaN counts as 0.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/text/strings/KString.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "modulation/links/KLinkRangeMode.h"
#include "modulation/links/KLinkTargetHost.h"
#include "modulation/links/KLinkTargetParameter.h"
#include "modulation/links/ParameterExpression.h"
#include "platform/system/PlatformSlimLock.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/units/KValuePercent.h"

class KLinkVariableSource;
class KXmlNode;
struct KStoreContext;

class ParameterLink {
public:
    explicit ParameterLink(KLinkTargetHost* owner);
    virtual ~ParameterLink();
    ParameterLink(const ParameterLink&) = delete;
    ParameterLink& operator=(const ParameterLink&) = delete;

    // Both directions. Reading an empty "ParameterName" gives a disabled link
    // with target row 0 and reads nothing further; otherwise the target is
    // resolved at once and, when enabled, the expression compiled (its
    // KException passes to the caller, the link keeping a consistent state).
    void Store(KXmlNode& node, const KStoreContext& context);

    // With a name: the target row from the owner (the name may be rewritten
    // to the identifier found), true. Without: disabled, row 0, false.
    bool Resolve();
    // Puts the owner back (the section's relink); the row stays as it is.
    void SetOwner(KLinkTargetHost* owner);

    // Makes the compiled expression match the expression text (a text equal
    // to the compiled one, letter case aside, is not compiled again). The
    // new text compiles into a fresh object that replaces the old one only
    // on success: after a failure the link keeps its previous expression
    // whole (or none), and the parser's KException passes on.
    void CompileExpression(bool lockHeld);

    // The target position for source x (see KLinkRangeMode). firstLink is the
    // first link of the same source; its range is used when this link is not
    // the first and asks for it (UseFirstRange).
    double MapValue(double x, const ParameterLink* firstLink, bool isFirst);
    // The shape curve alone (x itself when the shape is off).
    double ApplyShape(double x) { return shapeEnabled_ ? ShapeValue(x) : x; }
    // Shape, inversion and range, without the expression and its clamp.
    double MapShapeAndRange(double x);
    // The inverse for Meter multiparameters: the source position that shows
    // target position x. The second form refreshes the expression's
    // variables first, under the same hold of the expression lock.
    double MapMeterValue(double x);
    // In line for a link without an expression (nothing the lock guards is
    // read then): a meter maps its target every block.
    double MapMeterValue(double x, const KLinkVariableSource& variables) {
        return expressionEnabled_ ? MapMeterValueByExpression(x, variables) : MeterRange(x);
    }
    // Refreshes the expression's variables under the expression lock; false
    // when the link has no enabled, compiled, non-identity expression.
    bool RefreshExpressionVariables(const KLinkVariableSource& variables);

    // The target's parameter: the owner's row at the target index, or nullptr.
    // In line: a meter's link looks it up every block.
    KParameter* GetTarget() const { return owner_ != nullptr ? owner_->FindHostParameter(targetIndex_) : nullptr; }

    // The same for a meter, which reads it every block: kept from the last
    // lookup while the target index and the owner's rows stay as they were.
    // Only the meter's step (under its section lock) calls it.
    KParameter* GetMeterTarget() {
        if (targetGeneration_ != nullptr && meterTargetIndex_ == targetIndex_ &&
            meterTargetGeneration_ == targetGeneration_->load(std::memory_order_acquire)) {
            return meterTarget_;
        }
        return LookUpMeterTarget();
    }
    // The meter target's normalised value (0 without a target). A plain
    // double parameter over a plain KValueDouble (what a module slot's meter
    // is) is read in line, as its GetNormalizedValue works it out: the
    // fraction of its range, clamped, NaN as 0, with no curve. Only the
    // meter's step calls it, as GetMeterTarget.
    double MeterTargetPosition() {
        const KParameter* target = GetMeterTarget();
        if (target == nullptr) return 0.0;
        if (meterPlainValue_ == nullptr) return target->GetNormalizedValue();
        const KValueDouble& value = *meterPlainValue_;
        const double min = value.GetMin();
        const double max = value.GetMax();
        if (max == min) return 0.0;
        const double f = (value.Get() - min) / (max - min);
        return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
    }

    // Whether the link marks its target as a link target for good (see
    // KParameterBase::MarkLinkTarget); off for the link of a meter whose
    // owner marks what its read meters read (KParameterBase::SetReadByMeter).
    // Set before the link resolves.
    void SetMarksTarget(bool on) { marksTarget_ = on; }
    bool MarksTarget() const { return marksTarget_; }

    KLinkTargetHost* GetOwner() const { return owner_; }
    int32_t GetTargetIndex() const { return targetIndex_; }
    void SetTargetIndex(int32_t index) { targetIndex_ = index; }
    const KString& GetParameterName() const { return parameterName_; }
    void SetParameterName(const KString& name) { parameterName_ = name; }
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    KLinkTargetParameter& ValueParameter() { return value_; }
    KLinkTargetParameter& MaxValueParameter() { return maxValue_; }
    KParameterDouble& RangeParameter() { return range_; }
    double GetValue() const { return value_.DoubleValue().Get(); }
    double GetMaxValue() const { return maxValue_.DoubleValue().Get(); }
    double GetRange() const { return range_.DoubleValue().Get(); }
    // Values are clamped into 0..1.
    void SetValue(double v);
    void SetMaxValue(double v);
    void SetRange(double v);
    // KLinkRangeMode as stored; other numbers are kept and map to Value.
    int32_t GetRangeMode() const { return rangeMode_; }
    void SetRangeMode(int32_t mode) { rangeMode_ = mode; }
    bool GetInvert() const { return invert_; }
    void SetInvert(bool on) { invert_ = on; }
    bool GetUseFirstRange() const { return useFirstRange_; }
    void SetUseFirstRange(bool on) { useFirstRange_ = on; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsShapeEnabled() const { return shapeEnabled_; }
    // A modulator's note of its target's value when it was switched on, so
    // that switching off can put it back; negative: none.
    double GetValueBackup() const { return valueBackup_; }
    void SetValueBackup(double v) { valueBackup_ = v; }
    void SetShapeEnabled(bool on) { shapeEnabled_ = on; }
    // The shape curve, made (as the line 0 to 1) when first asked for; not
    // for the audio thread.
    KEnvelope& Shape();
    // Rebuilds the shape evaluator after the shape was edited (the first
    // time, the link's own evaluator is made). Not for the audio thread.
    void ShapeChanged();
    const KString& GetExpressionText() const { return expressionText_; }
    // Takes effect with the next CompileExpression.
    void SetExpressionText(const KString& text) { expressionText_ = text; }
    bool IsExpressionEnabled() const { return expressionEnabled_; }
    void SetExpressionEnabled(bool on) { expressionEnabled_ = on; }
    bool IsPostProcess() const { return postProcess_; }
    void SetPostProcess(bool on) { postProcess_ = on; }
    // The compiled expression (nullptr before the first compilation); read it
    // only under the expression lock.
    const ParameterExpression* GetExpression() const { return expression_.get(); }
    platform::PlatformSlimLock& ExpressionLock() { return expressionLock_; }

private:
    // The shape curve at x: the link's own evaluator, or the shared one of
    // the line 0 to 1 while the link has none (the same value for every x
    // but NaN, which there reads the lead-in, 0).
    double ShapeValue(double x) {
        return shapeEvaluator_ != nullptr ? shapeEvaluator_->ValueAt(x) : LineEvaluator().ValueFromStart(x);
    }
    // The evaluator of the line every link starts with, built on first use
    // (a link's construction asks for it first, never the audio thread).
    static const KEnvelopeEvaluator& LineEvaluator();
    // The expression of x under one hold of the lock; x when none applies.
    double ApplyExpression(double x);
    bool ExpressionApplies() const {
        return expressionEnabled_ && expression_ != nullptr && !expression_->IsIdentity();
    }
    double MapMeterValueByExpression(double x, const KLinkVariableSource& variables);
    KParameter* LookUpMeterTarget();
    double MeterRange(double x) const {
        const double v = GetValue();
        const double m = GetMaxValue();
        // Value and MaxValue closer than the tolerance of a stored position count as equal.
        if (std::fabs(m - v) < 1e-10) return x >= v ? 1.0 : 0.0;
        return ClampUnit((x - v) / (m - v));
    }

    KLinkTargetHost* owner_;
    int32_t targetIndex_ = 0;
    // GetMeterTarget's last lookup: the owner's row count word (null: none
    // kept), its value then, the index and the parameter found.
    const std::atomic<uint64_t>* targetGeneration_ = nullptr;
    uint64_t meterTargetGeneration_ = 0;
    int32_t meterTargetIndex_ = 0;
    KParameter* meterTarget_ = nullptr;
    bool marksTarget_ = true;
    // meterTarget_'s value when the target is a plain double parameter over a
    // plain KValueDouble; null otherwise.
    const KValueDouble* meterPlainValue_ = nullptr;
    KString parameterName_;
    KString name_;
    KLinkTargetParameter value_;
    KLinkTargetParameter maxValue_;
    KParameterDoubleOf<KValuePercent> range_;
    int32_t rangeMode_ = static_cast<int32_t>(KLinkRangeMode::ToMaxValue);
    bool invert_ = false;
    bool useFirstRange_ = false;
    bool enabled_ = true;
    bool shapeEnabled_ = false;
    double valueBackup_ = -1.0;
    // Null until Shape() is first asked for: most links never get a shape.
    std::unique_ptr<KEnvelope> shape_;
    // Null while the shape is still the line the link was made with.
    std::unique_ptr<KEnvelopeEvaluator> shapeEvaluator_;
    std::unique_ptr<ParameterExpression> expression_;
    KString expressionText_ = "x";
    platform::PlatformSlimLock expressionLock_{};
    bool expressionEnabled_ = false;
    bool postProcess_ = false;
};
