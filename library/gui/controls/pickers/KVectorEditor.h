#pragma once
// KVectorEditor: a square control that sets a direction, a 2D vector of
// unit length, shown as a line from the centre of a circle. Dragging with
// the left button points the vector from the centre to the pointer (x to
// the right, y downwards). The vector is the control's own or one the owner
// holds (which must outlive the control).
#include "gui/controls/KControl.h"
#include "gui/controls/pickers/KBoundValue.h"

struct KVector2 {
    double x = 0;
    double y = 0;
};

class KVectorEditor : public KControl {
public:
    // vector: the owner's holder, or an own one (copied when it carries a value).
    KVectorEditor(KControl* parent, const KString& name, const KBoundValue<KVector2>& vector = {});

    const KVector2& GetVector() const { return vector_.Get(); }
    // Stores the pair normalised to length 1 (a zero vector stays zero) and
    // repaints; nothing when both differ by less than 1e-10. No change event.
    void SetVector(double x, double y);
    bool IsChanged() const { return vector_.IsChanged(); }

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    void PaintContent(KDrawer& drawer) override;
    void WriteHelpInfo(KXmlNode& node) override;
    int32_t OnEvent(KInputEvent& event) override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

private:
    KBoundValue<KVector2> vector_;
    bool pressed_ = false;
};
