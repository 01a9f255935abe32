#pragma once
// The current GL colour from a drawer colour: the one conversion the GL
// drawer's primitives and shapes share.
#include "gui/drawing/colors/KColor.h"
#include "platform/gl/GlFunctions.h"

inline void SetGlColour(const KColor& c) { platform::Gl().Color4ub(c.Red(), c.Green(), c.Blue(), c.Alpha()); }
