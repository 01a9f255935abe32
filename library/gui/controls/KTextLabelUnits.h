#pragma once
// The room a text label takes in a control's window style, in style units
// (pixels divided by the style's scale, rounded up): dialogs size their
// labels and buttons by it so a box keeps its layout at every zoom.
#include "gui/drawing/geometry/KRect.h"

class KControl;
class KTextLabel;

// {0, 0} when the control has no window style or the label no text.
KSize TextLabelUnits(KControl& control, const KTextLabel& label);
