#pragma once
// The framework's integer rectangle and point, shared by the window layer and
// the drawing code (one definition, in geometry/). A native rectangle (right
// and bottom exclusive) becomes a KRect by subtracting 1 from right and bottom.
#include "gui/drawing/geometry/KRect.h"
