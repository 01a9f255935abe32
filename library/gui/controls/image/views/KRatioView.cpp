#include "gui/controls/image/views/KRatioView.h"

#include "gui/controls/image/KImageAttributes.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"

KRatioView::KRatioView(KControl* parent, const KString& name, KParameterBase* parameter)
    : KControl(parent, name), parameter_(parameter) {}

void KRatioView::ReadImageAttributes(KXmlNode& element, KImageLibrary* /*library*/) {
    valueText_ = imageattr::RequiredText(element, "value");
    ratio_ = imageattr::Double(element, "ratio", ratio_);
    const KPoint size = imageattr::RequiredPair(element, "size");
    SetSize(size.x, size.y);
}

int32_t KRatioView::OnEvent(KInputEvent& event) {
    if (event.code != kInputLeftDown || !parameter_) return KControl::OnEvent(event);
    KRangedValue* value = parameter_->GetValueObject();
    const double x = ratio_ >= 0.0 ? ratio_
                     : value       ? value->ParseToNormalized(valueText_)
                                   : parameter_->ParseText(valueText_);
    parameter_->SetNormalizedValue(x);
    // The processing value takes it at once, without a ramp.
    parameter_->SyncProcessingValue();
    parameter_->ResetRamp();
    if (auto* parameter = dynamic_cast<KParameter*>(parameter_)) parameter->Update(true, false, true);
    return 1;
}
