#pragma once
// The two-way wiring between a plug-in parameter and any control that shows
// it: the control's changes reach the parameter (when the parameter takes
// them, flag byte E bit 0x04), the control's edit gestures reach its touch
// event (bit 0x02), the parameter's changes repaint the control,
// and the control remembers its parameter in its tagged slots under "PARA".
// That slot owns the record of the connections too, so they end with the
// control; a parameter that goes first takes its own handlers with it. Binding a second parameter replaces the
// remembered one, while both keep repainting the control; binding the same pair twice connects twice. GUI thread only.
#include "gui/controls/KControlTagSlots.h"

#include <cstdint>

class KControl;
class KParameter;

inline constexpr uint32_t kParameterTag = KFourCharTag('P', 'A', 'R', 'A');
// Flag byte E: changes made in a control update the parameter.
inline constexpr uint8_t kParameterTakesControlChanges = 0x04;
// Flag byte E: the parameter reports the control's edit gestures (touch and
// release reach its touch event, and through it the host). The bit is the
// one a parameter shown to the user carries (KParameter::kVisible).
inline constexpr uint8_t kParameterReportsEditGestures = 0x02;

// Connects the two. Throws KException "All tagged slots are in use." (and
// connects nothing) when the control's sixteen slots hold other tags.
void BindParameterToControl(KParameter& parameter, KControl& control);
// The parameter last bound to the control, or null.
KParameter* BoundParameter(const KControl& control);
