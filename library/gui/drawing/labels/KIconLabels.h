#pragma once
// Labels that show a standard icon, alone or beside a text: what buttons and
// list entries use for "next", "previous", "random", "presets" and the
// directory tree's roots.
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>

// A new label (one reference) showing standard icon `icon` with the image
// placement flags (0: centred, shrunk to fit with its aspect kept).
KTextLabel MakeIconLabel(int32_t icon, uint8_t imagePlacement);
// A new label with the text and standard icon `icon` at a position: 0 right
// of the text, 1 left (the label default), 2 below, 3 above.
KTextLabel MakeTextIconLabel(const char* text, int32_t icon, int32_t imagePosition);
