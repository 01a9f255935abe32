#pragma once
// The window size a stored editor size asks for: the stored width and height
// times the editor style's zoom, each rounded to the nearest integer (ties to
// even), raised to the window's minimal size when asked, and limited to the
// screen's work area. The editor creation and the host adapters' editor
// classes apply the result to the window; this is the arithmetic they share.
#include <cstdint>

struct KEditorSizeRequest {
    int32_t width = 0;  // the stored size, before zoom
    int32_t height = 0;
    double zoom = 1.0;     // the editor style's zoom factor
    int32_t minWidth = 0;  // the window's minimal size
    int32_t minHeight = 0;
    bool keepMinimum = false;
    int32_t workWidth = 0;  // the work area (right - left + 1, bottom - top + 1)
    int32_t workHeight = 0;
};

struct KEditorSize {
    int32_t width = 0;
    int32_t height = 0;
};

// False (and size untouched) when the stored size is not at least 1 x 1 or
// the zoom is not a positive finite number: the window keeps its size then.
bool ComputeEditorSize(const KEditorSizeRequest& request, KEditorSize& size);
