#include "gui/editors/generator/GeneratorValues.h"

#include "gui/drawing/labels/KTextLabel.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAveragingMaximum = 256.0;
constexpr const char* kDetectionModes[DetectionModeValue::kItemCount] = {"Quick", "Accurate by detection",
                                                                         "Accurate by pitch"};

}  // namespace

KSampleAveragingValue::KSampleAveragingValue(double* variable) : KValueDouble(variable, 1.0, kAveragingMaximum) {
    SetDefault(1.0);
    SetFormat(KString("{0.1}x"));
    const double inc = (kAveragingMaximum - 1.0) * 2.5e-4;
    SetIncrements(inc, 10.0 * inc);
    Validate();
}

double KSampleAveragingValue::Curve(double fraction) const { return std::sqrt(std::max(fraction, 0.0)); }

void KSampleAveragingValue::InverseCurveBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

void KSampleAveragingValue::InverseCurveBlockF(float* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

DetectionModeValue::DetectionModeValue(int32_t* variable) : KValueList(kDetectionModes, kItemCount, 2) {
    BindValue(variable);
    *variable = std::clamp(*variable, 0, kItemCount - 1);
}

const char* DetectionModeValue::ItemText(int32_t index) {
    return kDetectionModes[std::clamp(index, 0, kItemCount - 1)];
}

int32_t DetectionModeValue::ItemOfText(const KString& text) {
    for (int32_t i = 0; i < kItemCount; ++i)
        if (text.Length() != 0 && text.CompareNoCase(0, KString::FromLatin1(kDetectionModes[i])) == 0) return i;
    return kItemCount - 1;
}

void DetectionModeValue::LoadXML(KXmlNode& node) {
    LoadId(node);
    bool hasDefault = false;
    if (node.HasAttribute(KXmlName("default"))) {
        const int32_t item = ItemOfText(node.GetAttribute().GetString());
        SetDefault(item);
        Set(item);
        hasDefault = true;
    }
    if (node.HasAttribute(KXmlName("value"))) {
        const int32_t item = ItemOfText(node.GetAttribute().GetString());
        Set(item);
        if (!hasDefault) SetDefault(item);
    }
    Validate();
}

bool DetectionModeValue::SetText(const KString& text) {
    MarkChanged();
    const int32_t item = ItemOfText(text);
    if (item == Get()) return false;
    Set(item);
    return true;
}

double DetectionModeValue::ParseToNormalized(const KString& text) const {
    return ItemOfText(text) / static_cast<double>(kItemCount - 1);
}

KTextLabel DetectionModeValue::MakeLabel(int32_t index) const {
    return KTextLabel(KString::FromLatin1(ItemText(index)), 24);
}
