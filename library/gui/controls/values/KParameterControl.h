#pragma once
// KParameterControl: the base of every control bound to a parameter or to a
// plain value object (knobs, value buttons, sliders, switches, the X/Y pad,
// the order control and the image controls).
//
// Bound to a parameter, the control edits it the way a host records it: a
// gesture opens with the parameter's touch event (state 0), every change the
// user makes is stored and reported as an edit (KParameter::Update with the
// edit report, which the host row turns into the host's perform call), and
// the gesture closes with touch state 3. A change made elsewhere (the host,
// a preset, undo) reaches the control through the parameter's deferred
// change event and UpdateFromParameter. Bound to a value object only, the
// control changes the value and raises its own change event.
//
// The control registers itself as the parameter's control, so the
// parameter can enable, disable, show and hide it; it detaches on
// destruction. An owned parameter or value object is deleted with it.
#include "gui/controls/standard/KButton.h"
#include "plugin/parameters/base/KBoundControl.h"
#include "plugin/parameters/base/KParameterEvents.h"

#include <memory>

class KParameter;
class KRangedValue;
class KValue;
class KXmlNode;
struct KDialogConfirmArgs;
struct KParameterEvent;

// The value of the "type" a description's "value" or "maxvalue" child names,
// made by the description language's type registry (which defines this, so
// the controls include nothing of the language); nullptr for a type it does
// not know.
std::unique_ptr<KValue> CreateDescriptionValue(KXmlNode& node);

class KParameterControl : public KStaticText, public KBoundControl {
public:
    // Flag bits of the look byte.
    static constexpr uint8_t kLookValueButton = 0x20;

    KParameterControl(KControl* parent, const KString& name, KParameter* parameter, bool owned);
    KParameterControl(KControl* parent, const KString& name, KRangedValue* value, bool owned);
    ~KParameterControl() override;

    // ---- binding
    // Binds a parameter (its value object becomes the control's value);
    // null unbinds. With owned the parameter is deleted with the control.
    void BindParameter(KParameter* parameter, bool owned);
    // Binds a value object without a parameter (the previous owned one is deleted).
    void BindValue(KRangedValue* value, bool owned);
    KParameter* GetParameter() const { return parameter_; }
    KRangedValue* GetValue() const { return value_; }
    // The second value (the X/Y pad's Y), not owned unless given so.
    KRangedValue* GetSecondValue() const { return secondValue_; }
    void BindSecondValue(KRangedValue* value, bool owned);
    // Binds a second parameter (not owned; its value object becomes the
    // second value): edited the way the first one is, with a gesture and an
    // edit report of its own, so the host records both axes of the pad.
    void BindSecondParameter(KParameter* parameter);
    KParameter* GetSecondParameter() const { return secondParameter_; }
    // The maximum value of a range display (a slider with two pointers).
    KRangedValue* GetMaxValue() const { return maxValue_; }
    void BindMaxValue(KRangedValue* value, bool owned);

    // Refreshes the control after the bound value changed (a repaint).
    virtual void UpdateFromParameter();

    // The name and value texts belong to the style's painting of each kind
    // of parameter control, not to the plain static text's.
    void GetContentSize(KSize& size) override { size = KSize{0, 0}; }
    void PaintContent(KDrawer& /*drawer*/) override {}

    // ---- the user's edits
    // Opens a gesture (nothing when one is open or nothing is bound).
    void BeginEdit(uint8_t modifiers = 0);
    // Stores a normalised value of the bound value as the user's edit:
    // reported to the host inside an open gesture, the control refreshed
    // and its change event posted. Answers whether the value changed.
    bool PerformEdit(double normalized);
    // Closes the open gesture.
    void EndEdit();
    bool IsEditing() const { return editing_; }
    // One complete gesture: begin, the value, end.
    bool EditOnce(double normalized);
    // Every gesture state of the control's own edits (0 begin, 3 end, 4 a
    // menu asked for), whether or not it has a parameter of its own: the
    // payload names that parameter, or none. Run at once.
    KEvent<KParameterTouch> EditStateEvent;
    // The same three for the second value.
    void BeginSecondEdit(uint8_t modifiers = 0);
    bool PerformSecondEdit(double normalized);
    void EndSecondEdit();
    bool IsEditingSecond() const { return secondEditing_; }

    // Right-button handling: with Ctrl alone (without when the inverted
    // option is set) the value goes back to its default in one gesture;
    // otherwise the parameter is asked for its context menu (touch state 4).
    // Answers 1 (handled).
    int32_t ResetOrMenu(KInputEvent& event);
    bool InvertsResetClick() const { return invertReset_; }
    void SetInvertsResetClick(bool on) { invertReset_ = on; }

    // The popup list of the bound value's entries; choosing one sets the
    // value as one gesture. Answers whether an entry was chosen.
    bool ShowValueMenu();

    // Text entry of the value (shift-click or double click), offered when set.
    bool HasTextEntry() const { return textEntry_; }
    void SetTextEntry(bool on) { textEntry_ = on; }
    // The value-entry dialog ("ValueByText", non-modal, next to the
    // control): the value's text selected for typing over, the picker of
    // the value's kind (a piano for frequencies, note lengths at the tempo
    // for times in ms) below it; "Ok" applies the text (ApplyValueText),
    // and a text that is no value of it leaves the value and says so.
    void OpenValueDialog();
    // A typed text as the user's edit in one gesture: the name of one of
    // the value's steps, or a number read by the value's own parsing
    // (its unit may follow). False, the value unchanged, for anything else.
    bool ApplyValueText(const KString& text);

    // ---- look fields the style reads
    uint8_t GetLookFlags() const { return look_; }
    void SetLookFlags(uint8_t flags) { look_ = flags; }
    // The style's element indices and text style of the control.
    int32_t elements[2] = {0, 0};
    uint8_t textStyle = 0;

    // ---- KBoundControl
    void SetEnabled(bool enabled) override { KControl::SetEnabled(enabled); }
    bool SetVisible(bool visible) override { return KControl::SetVisible(visible); }
    // The parameter goes first (a plug-in torn down under an open editor):
    // the control forgets it and its value, and an open gesture with them.
    void DetachParameter() override;

    // Applies a description element: the base keys, then a child "value"
    // as the control's own value object and a child "maxvalue" as its
    // maximum (both through the type registry).
    void ReadProperties(KXmlNode& node) override;

    // Values back to their defaults, repainted, change event posted.
    void ResetSavedState() override;

protected:
    // Posts the control's change event.
    void PostChange();

private:
    void OnParameterChangedLater(const KParameterEvent&);
    void OnValueTextConfirmed(const KDialogConfirmArgs& args);
    void Unbind();
    void UnbindSecond();
    void Touch(int32_t state, uint8_t modifiers);
    void TouchSecond(int32_t state, uint8_t modifiers);

    KParameter* parameter_ = nullptr;
    std::unique_ptr<KParameter> ownedParameter_;
    KRangedValue* value_ = nullptr;
    std::unique_ptr<KRangedValue> ownedValue_;
    KRangedValue* secondValue_ = nullptr;
    std::unique_ptr<KRangedValue> ownedSecondValue_;
    KParameter* secondParameter_ = nullptr;
    KRangedValue* maxValue_ = nullptr;
    std::unique_ptr<KRangedValue> ownedMaxValue_;
    uint8_t look_ = 0;
    bool editing_ = false;
    bool secondEditing_ = false;
    bool textEntry_ = true;
    bool invertReset_ = false;
};
