#pragma once
// KCheckBox: a static text with a box whose mark shows a boolean (off, on)
// or a third "grayed" state. The boolean is the box's own or shared with
// other controls (KCheckBinding). A box may show a label of its own for a
// state in place of the mark, and belongs to a radio group when it has a
// group number (or is made a radio button), so that the style draws it round.
#include "gui/controls/standard/KButton.h"

#include <array>
#include <optional>

struct KCheckBinding {
    bool own = false;
    bool* shared = nullptr;
    bool Get() const { return shared ? *shared : own; }
    void Set(bool on) { (shared ? *shared : own) = on; }
};

class KCheckBox : public KStaticText {
public:
    KCheckBox(KControl* parent, const KString& name, const KTextLabel& label, const KCheckBinding& binding);
    KCheckBox(const KCheckBox& source, KControl* parent);
    KControl* Clone(KControl* parent) const override { return CopyOf(*this, parent); }

    // 0 off, 1 on, 2 grayed (the third state, when set, wins over the value).
    int32_t GetState() const { return grayed_ ? 2 : binding_.Get() ? 1 : 0; }
    void SetChecked(bool on) { binding_.Set(on); }
    void SetGrayed(bool on) { grayed_ = on; }
    const KCheckBinding& GetBinding() const { return binding_; }
    // A left click toggles the value (a grayed box becomes on) and raises
    // ChangeEvent with the box as source.
    int32_t OnEvent(KInputEvent& event) override;

    bool IsRadioButton() const { return radio_ || radioGroup_ >= 0; }
    void SetRadioButton(bool on) { radio_ = on; }
    int32_t GetRadioGroup() const { return radioGroup_; }
    void SetRadioGroup(int32_t group) { radioGroup_ = group; }

    // A label shown in place of the mark for a state (0..2).
    const KTextLabel* GetStateLabel(int32_t state) const;
    void SetStateLabel(int32_t state, const KTextLabel& label);

private:
    KCheckBinding binding_;
    bool grayed_ = false;
    bool radio_ = false;
    int32_t radioGroup_ = -1;
    std::array<std::optional<KTextLabel>, 3> stateLabels_;
};
