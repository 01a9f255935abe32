// The typed variables of the description language. Each factory makes its
// class with the class's own range and default, then lets the node override
// them ("min", "max", "default",
// "value", "inc", "maxinc", "format", "id").
#include "gui/controls/values/KParameterControl.h"
#include "gui/description/KGuiEnumValues.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/description/KIsoCodeValues.h"
#include "gui/description/KThreadPriorityValue.h"
#include "gui/description/KValueSignalGeneratorShape.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueDoubleSigned.h"
#include "plugin/values/numbers/KValueFloat.h"
#include "plugin/values/numbers/KValueInt.h"
#include "plugin/values/numbers/KValueIntegerOf.h"
#include "plugin/values/numbers/KValueStepDouble.h"
#include "plugin/values/units/KValueLinearAmplitude.h"
#include "plugin/values/units/KValueLinearFrequency.h"
#include "plugin/values/units/KValueLogFrequency.h"
#include "plugin/values/units/KValuePercent.h"

#include <cmath>

#include <functional>

namespace {

template <typename V, typename... Args>
class KValueTypeFactory final : public KGuiValueFactory {
public:
    KValueTypeFactory(const char* name, Args... args)
        : KGuiValueFactory(KString::FromLatin1(name)), make_([=] { return std::make_unique<V>(args...); }) {}
    std::unique_ptr<KValue> Create(KXmlNode& node) const override {
        std::unique_ptr<V> value = make_();
        value->LoadXML(node);
        return value;
    }

private:
    std::function<std::unique_ptr<V>()> make_;
};

template <typename V, typename... Args>
void AddType(KGuiTypeRegistry& registry, const char* name, Args... args) {
    registry.AddValue(std::make_unique<KValueTypeFactory<V, Args...>>(name, args...));
}

}  // namespace

void RegisterBuiltInValueTypes(KGuiTypeRegistry& registry) {
    // "int" and "int32" are two entries of the same factory class.
    AddType<KValueInt>(registry, "int", 0, 0, 100);
    AddType<KValueInt>(registry, "int32", 0, 0, 100);
    AddType<KValueInt64>(registry, "int64", int64_t{0}, int64_t{0}, int64_t{100});
    AddType<KValueInt16>(registry, "int16", int16_t{0}, int16_t{0}, int16_t{100});
    AddType<KValueFloat>(registry, "float", 0.0f, 0.0f, 1.0f);
    AddType<KValueDouble>(registry, "double", 0.0, 0.0, 1.0);
    AddType<KValueStepDouble>(registry, "stepdouble", 0.0, 0.0, 1.0);
    AddType<KValuePercent>(registry, "percents", 0.0, 0.0, 1.0);
    // The signal generator's shape: 0 to 15 in steps, starting at 5, shown
    // as the mix of its two neighbouring waveforms.
    AddType<KValueSignalGeneratorShape>(registry, "signalgeneratorshape", 5.0);
    AddType<KValueLogDouble>(registry, "frequency", 1000.0, 20.0, 20000.0);
    // The decimal logarithm of 20 Hz .. 20 kHz, starting at 440 Hz.
    AddType<KValueLogFrequency>(registry, "frequencylog", std::log10(440.0), std::log10(20.0), std::log10(20000.0));
    AddType<KValueLinearFrequency>(registry, "frequencylinear", 1000.0, 20.0, 20000.0);
    AddType<KValueLinearAmplitude>(registry, "volume", 1.0, 0.0, 1.0);
    AddType<KValuePanorama>(registry, "panorama", 0.0, -1.0, 1.0);
    AddType<KValueDoubleSigned>(registry, "pitch", 0.0, -1.0, 1.0);
    // Seconds, shown in milliseconds.
    AddType<KValueLinearTime>(registry, "timems", 1.0, 0.0, 1.0);
    // The enumerations start at their fallback item.
    AddType<KStdIconValue>(registry, "stdicon");
    AddType<KStdBitmapValue>(registry, "stdbitmap");
    AddType<KStdCursorValue>(registry, "stdcursor");
    AddType<KStdFontValue>(registry, "stdfont");
    AddType<KStdColorValue>(registry, "stdcolor");
    AddType<KHorizontalLayoutValue>(registry, "horizontalobjectlayout");
    AddType<KVerticalLayoutValue>(registry, "verticalobjectlayout");
    AddType<KIsoCodeValue>(registry, "language", KIsoCodeValue::Kind::Language);
    AddType<KIsoCodeValue>(registry, "country", KIsoCodeValue::Kind::Country);
    // Starts at "Idle" with "Normal" as its default: a node without
    // attributes leaves index 0.
    AddType<KThreadPriorityValue>(registry, "threadpriority", 0, kThreadPriorityDefault);
    AddType<KControlTypeValue>(registry, "controltype");
    AddType<KCaptionTypeValue>(registry, "captiontype");
    AddType<KModalValueValue>(registry, "modalvalue");
    AddType<KCheckBoxStateValue>(registry, "checkboxstate");
}

std::unique_ptr<KValue> CreateDescriptionValue(KXmlNode& node) { return GetGuiTypeRegistry().CreateValue(node); }
