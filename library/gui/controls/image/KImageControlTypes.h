#pragma once
// The image controls an editor definition's "control" element names by its
// "type": "imageknob" (no type: the knob), "units", "image", "order",
// "slider", "switch", "menu", "xypad", "needle", "text" and "set". The
// description language registers each under that name too, so a
// description can place one directly (unbound, pictures from the global
// image library).
#include "core/text/strings/KString.h"

class KControl;
class KImageLibrary;
class KParameter;
class KXmlNode;

// Creates the control of the type below parent, places it at "pos", reads
// the element (pictures from library, then the global library) and binds
// the parameter (may be null; second: the Y parameter of an X/Y pad). A
// failure deletes the control and throws "Error loading control {0} of type
// {1}.\n\nError: {2}" with the element's "target", the type and the reason;
// an unknown type throws "Unknown control type {0}.".
KControl* CreateImageControl(const KString& type, KControl* parent, KXmlNode& element, KImageLibrary* library,
                             KParameter* parameter, KParameter* second = nullptr);
// Whether the type names an image control.
bool IsImageControlType(const KString& type);
