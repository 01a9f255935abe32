#pragma once
// The painting layer's part of a native window's record: the software
// drawer over the window's back buffer, and the GL drawer, which holds a
// context when the window paints through OpenGL.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/windows/KWin32WindowData.h"

class KControl;
class KDrawer;

class KWindowPaintData final : public KWindowPaintResources {
public:
    KWindowPaintData() : software(&backBuffer) {}

    // The record's paint data, made on first use.
    static KWindowPaintData& Of(KWin32WindowData& record);
    // The drawer the window's controls paint through now: the GL drawer while
    // the window has a context, else the software drawer; null without a
    // native window.
    static KDrawer* WindowDrawerOf(const KControl* window);

    KBitmap backBuffer;
    KDrawerToKBitmap software;
    KDrawerOpenGL gl;
};

// The OpenGL set-up of a window whose GL drawer was given its context:
// texture limits, extensions, and a framebuffer object unless the settings
// ask for none ("Enable" 2). Decides the window's repaint mode.
void SetUpWindowOpenGL(KDrawerOpenGL* drawer, KControl* window);

// The colour the GL drawer lays over the window at the end of a frame:
// the style's inactive-window overlay while a click would activate the
// window or a window it owns is open over it; else none (alpha 0).
KColor WindowShadeOf(KControl* window);
