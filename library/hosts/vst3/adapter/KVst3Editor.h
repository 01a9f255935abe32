#pragma once
// KAudioPluginVST3Adapter::KEditor: the editor view a VST 3 host gets from
// createView("editor"). It lets the plug-in build its editor, embeds the
// editor's window into the host's X11 window, negotiates the size both
// ways, passes the host's key calls to the key translation, tells the host
// which parameter lies under the mouse and follows the host's content scale.
//
// On Linux the view has no loop of its own: once attached it asks its plug
// frame for the host's run loop (IRunLoop) and registers itself there, as a
// handler of the window layer's descriptor and as a timer, and pumps the
// window layer from both; removed unregisters it.
//
// Threads: every call comes on the host's GUI thread. The view holds no
// reference on its adapter; an adapter that goes first detaches it.
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "platform/vst3/Vst3PlugView.h"
#include "platform/vst3/Vst3Ptr.h"
#include "platform/vst3/Vst3RunLoop.h"

#include <atomic>
#include <cstdint>

class KAudioPluginVST3Adapter::KEditor final : public vst3::IPlugView,
                                               public vst3::IParameterFinder,
                                               public vst3::IPlugViewContentScaleSupport,
                                               public vst3::IEventHandler,
                                               public vst3::ITimerHandler {
public:
    // Starts with one reference, the host's.
    explicit KEditor(KAudioPluginVST3Adapter& adapter) : adapter_(&adapter) {}
    ~KEditor();
    KEditor(const KEditor&) = delete;
    KEditor& operator=(const KEditor&) = delete;

    // --- FUnknown ---------------------------------------------------------------
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return refCount_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    uint32_t release() override;

    // --- IPlugView --------------------------------------------------------------
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
    vst3::tresult onKeyDown(vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
    vst3::tresult onKeyUp(vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultFalse; }
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult canResize() override;
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    // --- IParameterFinder -------------------------------------------------------------
    vst3::tresult findParameter(int32_t xPos, int32_t yPos, vst3::ParamID& resultTag) override;

    // --- IPlugViewContentScaleSupport ---------------------------------------------------
    vst3::tresult setContentScaleFactor(float factor) override;

    // --- the host's run loop ---------------------------------------------------------------
    void onFDIsSet(vst3::FileDescriptor fd) override;
    void onTimer() override;

    // The adapter goes: the view answers as one without an editor from now on.
    void DetachAdapter();
    bool IsPumping() const { return static_cast<bool>(runLoop_); }

private:
    KAudioPlugin* Plugin() const;
    void StartPumping();
    void StopPumping();
    vst3::tresult KeyCall(vst3::char16 key, int16_t keyCode, bool down, const char* label);

    KAudioPluginVST3Adapter* adapter_;
    std::atomic<uint32_t> refCount_{1};
    vst3::Vst3Ptr<vst3::IRunLoop> runLoop_;
};
