// The step sequence window's edits: presets, Cancel, the random buttons and
// the graph's axes.
#include "core/math/KRandom48.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/editors/steps/KStepSequence.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/steps/KStepLevelScale.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/NumberedLists.h"

#include <algorithm>
#include <cmath>

namespace {

// One uniform draw in [0, 1) of the shared generator.
double Uniform(uint32_t r) { return r == 0xFFFFFFFFu ? 0.0 : static_cast<double>(r) / 4294967295.0; }

}  // namespace

void KStepSequence::StoreKeys(KXmlNode& node, bool writing) {
    if (writing) {
        KVariant v;
        v.SetInteger(*count_);
        node.SetAttribute(KXmlName("Count"), v);
        if (GetQuantization() != 1) {
            KVariant q;
            q.SetInteger(GetQuantization());
            node.SetAttribute(KXmlName("Quantization"), q);
        }
    } else {
        if (node.HasAttribute(KXmlName("Count")))
            *count_ = std::clamp(node.GetAttribute().GetInteger(), kMinSteps, kMaxSteps);
        SetQuantization(node.HasAttribute(KXmlName("Quantization")) ? node.GetAttribute().GetInteger() : 1);
    }
    knumbered::StoreDoubles(node, writing, values_, kMaxSteps, "Item", 0, 0.0, false);
    if (generator_ != nullptr) {
        auto& shapes = generator_->Operations().types;
        const int32_t n = std::clamp(*count_, kMinSteps, kMaxSteps);
        knumbered::StoreIntegers(node, writing, shapes.data(), n, "Types", 0, 0);
        if (!writing)
            for (int32_t& shape : shapes) shape = std::clamp(shape, 0, kShapeCount - 1);
    }
}

bool KStepSequence::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    StoreKeys(node, true);
    return true;
}

bool KStepSequence::LoadPreset(KXmlNode& node) {
    StoreKeys(node, false);
    ApplyChanges();
    UpdateGraph();
    if (countRotator_ != nullptr) countRotator_->Invalidate();
    return true;
}

void KStepSequence::SetQuantization(int32_t q) {
    quantization_->Set(std::clamp(q, 1, kMaxQuantization));
    graph_.levels = quantization_->Get();
}

KScale* KStepSequence::LevelScale() const { return levelScale_.get(); }

bool KStepSequence::BaseOnZero() const { return generator_ != nullptr && generator_->Operations().stepBaseLowest != 0; }

void KStepSequence::UpdateGraph() {
    const int32_t c = std::clamp(*count_, kMinSteps, kMaxSteps);
    editor_->xScale = nullptr;
    editor_->leftYScale = nullptr;
    xScale_->BuildCellLabels(1, c + 1, 1);
    editor_->xScale = xScale_.get();
    graph_.defaultValue = 0.0;
    editor_->leftYRange[0] = BaseOnZero() ? 0.0 : -1.0;
    editor_->leftYRange[1] = 1.0;
    SetQuantization(quantization_->Get());
    const int32_t n = graph_.levels;
    if (n > 1) {
        levelScale_->SetLevels(n);
        editor_->leftYScale = levelScale_.get();
    } else {
        percentScale_->BuildIntegerLabels(BaseOnZero() ? 0 : -100, 100, 20);
        editor_->leftYScale = percentScale_.get();
    }
    editor_->Refresh();
}

void KStepSequence::ApplyChanges() {
    *count_ = std::clamp(*count_, kMinSteps, kMaxSteps);
    if (generator_ != nullptr) {
        generator_->SyncShapeCopies();
        generator_->Update();
    }
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
    editor_->Invalidate();
}

void KStepSequence::OnGraphChanged(const KStepChange&) {
    if (generator_ != nullptr) {
        generator_->SyncShapeCopies();
        generator_->Update();
    }
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
}

void KStepSequence::OnBaseChanged(const KControlEventArgs&) {
    UpdateGraph();
    ApplyChanges();
}

void KStepSequence::OnQuantizationChanged(const KControlEventArgs&) {
    UpdateGraph();
    editor_->Invalidate();
}

void KStepSequence::OnCancel(const KMouseEventArgs&) {
    std::copy(backupValues_.begin(), backupValues_.end(), values_);
    *count_ = backupCount_;
    if (generator_ != nullptr) generator_->Operations().types = backupShapes_;
    ApplyChanges();
}

void KStepSequence::OnRandomValues(const KMouseEventArgs&) {
    const int32_t n = GetQuantization();
    const int32_t c = std::clamp(*count_, kMinSteps, kMaxSteps);
    for (int32_t i = 0; i < c; ++i) {
        const double u = Uniform(KRandom48::Next());
        if (n >= 2) {
            const double k = std::nearbyint(u * (n - 1));
            values_[i] = static_cast<double>(static_cast<float>(2.0 * k / (n - 1)) - 1.0f);
        } else {
            values_[i] = static_cast<double>(static_cast<float>(2.0 * u - 1.0));
        }
    }
    ApplyChanges();
}

void KStepSequence::OnRandomShapes(const KMouseEventArgs&) {
    if (generator_ == nullptr) return;
    const int32_t c = std::clamp(*count_, kMinSteps, kMaxSteps);
    for (int32_t i = 0; i < c; ++i)
        generator_->Operations().types[static_cast<size_t>(i)] = static_cast<int32_t>(KRandom48::Next() % kShapeCount);
    ApplyChanges();
}
