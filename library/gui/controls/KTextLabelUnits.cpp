#include "gui/controls/KTextLabelUnits.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <cmath>

KSize TextLabelUnits(KControl& control, const KTextLabel& label) {
    KStyleInterface* style = control.GetWindowStyle();
    const KTextLabelData* data = label.Data();
    if (!style || !data) return KSize{0, 0};
    KDrawerToKBitmap drawer(nullptr, style, &control, control.GetPaintState());
    int32_t width = 0, height = 0;
    data->GetSize(drawer, width, height);
    const double scale = style->GetScale() > 0.0 ? style->GetScale() : 1.0;
    return KSize{static_cast<int32_t>(std::ceil(width / scale)), static_cast<int32_t>(std::ceil(height / scale))};
}
