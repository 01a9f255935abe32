#pragma once
// KAAXGUI: the AAX host's editor view of one instance. It draws nothing
// itself: it makes the plug-in's editor, embeds the editor's window into
// the host's native window (an X11 window id here), reports the editor's
// size, and takes the editor down with itself. While it is attached its
// adapter reports touches and size requests through the view's container.
//
// Threads: the host's GUI thread only.
#include "platform/aax/AaxEffectGUI.h"

class KAudioPluginAAXAdapter;

class KAAXGUI : public AAX_CEffectGUI {
public:
    KAAXGUI() = default;
    ~KAAXGUI() override;

    AAX_Result GetViewSize(AAX_Point* size) const override;
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

    KAudioPluginAAXAdapter* GetAdapter() const { return adapter_; }
    // The adapter goes first (a host's mistake): the view lets go of it.
    void DetachAdapter() { adapter_ = nullptr; }

private:
    KAudioPluginAAXAdapter* adapter_ = nullptr;
};
