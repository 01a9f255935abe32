#pragma once
// KRatioView: an invisible click area that sets its parameter to a fixed
// normalised value ("ratio"), or to the value parsed from its "value" text.
#include "gui/controls/KControl.h"

class KImageLibrary;
class KParameterBase;

class KRatioView : public KControl {
public:
    KRatioView(KControl* parent, const KString& name, KParameterBase* parameter);
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override { return (void)drawer, false; }
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint, struct KCursorImage*&) override { return 4; }
    double GetRatio() const { return ratio_; }

private:
    KParameterBase* parameter_;
    KString valueText_;
    double ratio_ = -1.0;
};
