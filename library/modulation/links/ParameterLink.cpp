#include "modulation/links/ParameterLink.h"

#include <cmath>
#include <typeinfo>

#include "core/events/KListenerEpoch.h"
#include "core/locks/KSlimLockGuard.h"
#include "core/text/comparison/KStringCompare.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/links/KLinkTargetHost.h"

namespace {

bool SameTextNoCase(const KString& a, const KString& b) { return CompareTextNoCase(a, b) == 0; }

void StoreFlag(KXmlNode& node, const KStoreContext& context, KXmlKey key, bool& value, bool defaultValue) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        if (value != defaultValue) {
            KVariant v;
            v.SetBool(value);
            node.SetAttribute(name, v);
        }
    } else {
        value = node.HasAttribute(name) ? node.GetAttribute().GetBool() != 0 : defaultValue;
    }
}

}  // namespace

ParameterLink::ParameterLink(KLinkTargetHost* owner)
    : owner_(owner), value_(0.0, owner, &targetIndex_), maxValue_(1.0, owner, &targetIndex_), range_(1.0, 0.0, 1.0) {
    value_.Define(nullptr, "Value", "", "");
    maxValue_.Define(nullptr, "MaxValue", "", "");
    range_.Define(nullptr, "Range", "", "");
    LineEvaluator();
}

ParameterLink::~ParameterLink() = default;

void ParameterLink::SetOwner(KLinkTargetHost* owner) {
    owner_ = owner;
    targetGeneration_ = nullptr;
    value_.SetOwner(owner);
    maxValue_.SetOwner(owner);
}

KParameter* ParameterLink::LookUpMeterTarget() {
    targetGeneration_ = owner_ != nullptr ? owner_->HostTableGeneration() : nullptr;
    // Read before the lookup: rows that change during it leave a count the
    // next block no longer matches.
    if (targetGeneration_ != nullptr) meterTargetGeneration_ = targetGeneration_->load(std::memory_order_acquire);
    meterTargetIndex_ = targetIndex_;
    meterTarget_ = GetTarget();
    // Unmarked, the owner looks at what its read meters read again.
    if (!marksTarget_)
        KListenerEpoch::Move();
    else if (meterTarget_ != nullptr)
        meterTarget_->MarkLinkTarget();
    // The exact type, not a family member: any other class may give its
    // normalised value a curve or a rule of its own.
    using Plain = KParameterDoubleOf<KValueDouble>;
    const bool plain = meterTarget_ != nullptr && typeid(*meterTarget_) == typeid(Plain);
    meterPlainValue_ = plain ? &static_cast<const Plain*>(meterTarget_)->Value() : nullptr;
    return meterTarget_;
}

bool ParameterLink::Resolve() {
    if (parameterName_.IsEmpty()) {
        enabled_ = false;
        targetIndex_ = 0;
        return false;
    }
    const KString name = parameterName_;
    targetIndex_ = owner_ != nullptr ? owner_->ResolveParameterName(name, &parameterName_) : -1;
    // Before any block can read it through this link.
    if (!marksTarget_)
        KListenerEpoch::Move();
    else if (KParameter* target = GetTarget())
        target->MarkLinkTarget();
    return true;
}

namespace {
void SetClamped(KParameterDouble& parameter, double v) {
    const double x = std::isnan(v) ? 0.0 : std::fmax(0.0, std::fmin(1.0, v));
    parameter.DoubleValue().Set(x);
    parameter.SyncProcessingValue();
}
}  // namespace

void ParameterLink::SetValue(double v) { SetClamped(value_, v); }
void ParameterLink::SetMaxValue(double v) { SetClamped(maxValue_, v); }
void ParameterLink::SetRange(double v) { SetClamped(range_, v); }

const KEnvelopeEvaluator& ParameterLink::LineEvaluator() {
    // Built as a link builds its own shape's, from the same line.
    struct Line {
        KEnvelope shape;
        KEnvelopeEvaluator evaluator;
        Line() {
            shape.SetLine(0.0, 1.0);
            shape.Evaluate(evaluator, false, true);
        }
    };
    static const Line line;
    return line.evaluator;
}

KEnvelope& ParameterLink::Shape() {
    if (shape_ == nullptr) {
        auto shape = std::make_unique<KEnvelope>();
        shape->SetLine(0.0, 1.0);
        shape_ = std::move(shape);
    }
    return *shape_;
}

void ParameterLink::ShapeChanged() {
    KEnvelope& shape = Shape();
    if (shapeEvaluator_ == nullptr) shapeEvaluator_ = std::make_unique<KEnvelopeEvaluator>();
    shape.Evaluate(*shapeEvaluator_, false, true);
}

void ParameterLink::CompileExpression(bool lockHeld) {
    {
        KSlimExclusiveHold hold(expressionLock_, !lockHeld);
        if (expression_ != nullptr && SameTextNoCase(expression_->GetCompiledText(), expressionText_)) return;
    }
    // Parsing allocates and may fail; it runs outside the lock on an object
    // nobody else sees, and only the finished object is swapped in.
    auto fresh = std::make_unique<ParameterExpression>();
    fresh->Compile(expressionText_);
    {
        KSlimExclusiveHold hold(expressionLock_, !lockHeld);
        expression_.swap(fresh);
    }
    // fresh now holds the old object, freed outside the lock.
}

void ParameterLink::Store(KXmlNode& node, const KStoreContext& context) {
    const bool storing = context.IsStoring();
    StoreFlag(node, context, "ParameterEnabled", enabled_, true);

    const KXmlName nameKey = KXmlKey("ParameterName");
    if (storing) {
        KVariant v;
        v.SetText(parameterName_);
        node.SetAttribute(nameKey, v);
    } else {
        parameterName_ = node.HasAttribute(nameKey) ? node.GetAttribute().GetString() : KString();
        if (parameterName_.IsEmpty()) {
            enabled_ = false;
            targetIndex_ = 0;
            return;
        }
        Resolve();
    }

    const KXmlName displayKey = KXmlKey("Name");
    if (storing) {
        if (!name_.IsEmpty()) {
            KVariant v;
            v.SetText(name_);
            node.SetAttribute(displayKey, v);
        }
    } else {
        name_ = node.HasAttribute(displayKey) ? node.GetAttribute().GetString() : KString();
    }

    value_.StoreAs(node, context, value_.GetIdentifier(), 0.5);
    maxValue_.StoreAs(node, context, maxValue_.GetIdentifier(), 1.0);
    range_.StoreAs(node, context, range_.GetIdentifier(), 1.0);

    const KXmlName rangeKey = KXmlKey("FullRange");
    if (storing) {
        KVariant v;
        v.SetInteger(rangeMode_);
        node.SetAttribute(rangeKey, v);
    } else {
        rangeMode_ = node.HasAttribute(rangeKey) ? node.GetAttribute().GetInteger() : 0;
    }

    StoreFlag(node, context, "Invert", invert_, false);
    StoreFlag(node, context, "UseFirstRange", useFirstRange_, false);
    StoreFlag(node, context, "ParameterExpressionEnabled", expressionEnabled_, false);
    StoreFlag(node, context, "ParameterExpressionPostProcess", postProcess_, false);

    const KXmlName expressionKey("ParameterExpression");
    if (storing) {
        if (!SameTextNoCase(expressionText_, KString("x"))) {
            KVariant v;
            v.SetText(expressionText_);
            node.SetAttribute(expressionKey, v);
        }
    } else {
        expressionText_ = node.HasAttribute(expressionKey) ? node.GetAttribute().GetString() : KString("x");
    }

    if (!storing && !node.HasSubItem(KString("Shape"))) {
        if (expressionEnabled_) CompileExpression(false);
        return;
    }
    StoreFlag(node, context, "ShapeEnabled", shapeEnabled_, false);
    if (shapeEnabled_) {
        KXmlNode* child = node.GetOrAddSubItem(KString("Shape"));
        KStoreContext childContext;
        childContext.flags = context.flags & 3u;
        Shape().Store(*child, childContext, true);
        if (!storing) ShapeChanged();
    }
    if (!storing && expressionEnabled_) CompileExpression(false);
}
