#pragma once
// What a parameter needs of the GUI control bound to it: being enabled or
// disabled and shown or hidden. The editor's parameter controls
// (gui/controls/KParameterControl.h) implement it; the parameter does not
// own its control.
class KBoundControl {
public:
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool SetVisible(bool visible) = 0;

protected:
    ~KBoundControl() = default;
};
