#pragma once
// Process-wide permission for antialiased saturation curves: one byte, on at
// start. The editor's rendering options ("GPU.xml", attribute
// "SaturationAntialiasing") switch it; KShapeFunction::Setup reads it on every
// call. It lives here, below the GUI, because the DSP code must read it and
// may not depend on the GUI.
#include <atomic>
#include <cstdint>

inline std::atomic<uint8_t> SaturationAntialiasing{1};
