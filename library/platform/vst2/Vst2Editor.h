#pragma once
// The editor side of the VST 2 interface: the records of the editor opcodes
// (the editor rectangle of kEffEditGetRect, the key of kEffEditKeyDown/Up),
// the MIDI key-name record, and the editor object an effect owns. Hosts on
// Linux pass the parent as an X11 window id in kEffEditOpen's pointer and
// call kEffEditIdle from their GUI loop while the editor is open.
#include <cstdint>

namespace vst2 {

struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct MidiKeyName {
    int32_t thisProgramIndex;
    int32_t thisKeyNumber;  // 0..127
    char keyName[64];       // kVstMaxNameLen
    int32_t reserved;
    int32_t flags;
};

// One key the host received: a character (0 for none), the host's virtual
// key number (1 back ... 23 help, keypad and function keys above) and its
// modifier bits. The key opcodes carry them as index, value and opt.
struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

class EffectBase;

// The editor of an effect: the effect owns it (EffectBase::SetEditor) and
// the dispatcher calls it for the editor opcodes. Every operation has a
// neutral default; all run on the host's GUI thread.
class EditorBase {
public:
    explicit EditorBase(EffectBase* effect) : effect_(effect) {}
    virtual ~EditorBase() = default;
    EditorBase(const EditorBase&) = delete;
    EditorBase& operator=(const EditorBase&) = delete;

    EffectBase* GetEffect() const { return effect_; }
    bool IsOpen() const { return systemWindow_ != nullptr; }
    void* GetSystemWindow() const { return systemWindow_; }

    // Stores the address of the editor rectangle in *rect; false when there is none.
    virtual bool GetRect(ERect** rect) {
        (void)rect;
        return false;
    }
    // The base stores the parent window.
    virtual bool Open(void* parent) {
        systemWindow_ = parent;
        return true;
    }
    // The base forgets the parent window.
    virtual void Close() { systemWindow_ = nullptr; }
    virtual void Idle() {}
    virtual bool OnKeyDown(VstKeyCode&) { return false; }
    virtual bool OnKeyUp(VstKeyCode&) { return false; }
    virtual bool OnWheel(float) { return false; }
    virtual bool SetKnobMode(int32_t) { return false; }

protected:
    void SetSystemWindow(void* window) { systemWindow_ = window; }

private:
    EffectBase* effect_;
    void* systemWindow_ = nullptr;
};

}  // namespace vst2
