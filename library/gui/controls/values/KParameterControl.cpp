#include "gui/controls/values/KParameterControl.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"

namespace {

constexpr uint8_t kParameterTouchModifiers = 0x70;

// The value a description child names, when it is a ranged one.
std::unique_ptr<KRangedValue> CreateChildRangedValue(KXmlNode& node) {
    std::unique_ptr<KValue> value = CreateDescriptionValue(node);
    if (auto* ranged = dynamic_cast<KRangedValue*>(value.get())) {
        value.release();
        return std::unique_ptr<KRangedValue>(ranged);
    }
    return nullptr;
}

}  // namespace

KParameterControl::KParameterControl(KControl* parent, const KString& name, KParameter* parameter, bool owned)
    : KStaticText(parent, name, KTextLabel()) {
    SetControlType(kControlTypeControl);
    BindParameter(parameter, owned);
}

KParameterControl::KParameterControl(KControl* parent, const KString& name, KRangedValue* value, bool owned)
    : KStaticText(parent, name, KTextLabel()) {
    SetControlType(kControlTypeControl);
    BindValue(value, owned);
}

KParameterControl::~KParameterControl() {
    // A gesture still open when the editor closes is closed for the host.
    if (editing_) EndEdit();
    if (secondEditing_) EndSecondEdit();
    Unbind();
    UnbindSecond();
}

void KParameterControl::Unbind() {
    if (parameter_ != nullptr) {
        parameter_->OnChangeDeferred().RemoveReceiver(this);
        if (parameter_->GetControl() == this) parameter_->SetControl(nullptr);
    }
    parameter_ = nullptr;
    ownedParameter_.reset();
}

void KParameterControl::DetachParameter() {
    parameter_ = nullptr;
    value_ = nullptr;
    editing_ = false;
    // Both parameters belong to the plug-in that goes.
    if (secondParameter_ != nullptr) {
        secondParameter_ = nullptr;
        secondValue_ = nullptr;
    }
    secondEditing_ = false;
    Repaint();
}

void KParameterControl::BindParameter(KParameter* parameter, bool owned) {
    if (editing_) EndEdit();
    Unbind();
    value_ = nullptr;
    ownedValue_.reset();
    if (parameter == nullptr) return;
    parameter_ = parameter;
    if (owned) ownedParameter_.reset(parameter);
    value_ = parameter->GetValueObject();
    parameter->SetControl(this);
    parameter->OnChangeDeferred().AddHandler(this, &KParameterControl::OnParameterChangedLater);
}

void KParameterControl::BindValue(KRangedValue* value, bool owned) {
    if (editing_) EndEdit();
    Unbind();
    if (ownedValue_.get() != value) ownedValue_.reset(owned ? value : nullptr);
    value_ = value;
}

void KParameterControl::BindSecondValue(KRangedValue* value, bool owned) {
    if (secondEditing_) EndSecondEdit();
    UnbindSecond();
    if (ownedSecondValue_.get() != value) ownedSecondValue_.reset(owned ? value : nullptr);
    secondValue_ = value;
}

void KParameterControl::BindSecondParameter(KParameter* parameter) {
    BindSecondValue(parameter != nullptr ? parameter->GetValueObject() : nullptr, false);
    if (parameter == nullptr) return;
    secondParameter_ = parameter;
    // The host, a preset or undo moving the second value repaints the control too.
    if (parameter != parameter_)
        parameter->OnChangeDeferred().AddHandler(this, &KParameterControl::OnParameterChangedLater);
}

void KParameterControl::UnbindSecond() {
    if (secondParameter_ != nullptr && secondParameter_ != parameter_)
        secondParameter_->OnChangeDeferred().RemoveReceiver(this);
    secondParameter_ = nullptr;
}

void KParameterControl::BindMaxValue(KRangedValue* value, bool owned) {
    if (ownedMaxValue_.get() != value) ownedMaxValue_.reset(owned ? value : nullptr);
    maxValue_ = value;
}

void KParameterControl::UpdateFromParameter() { Repaint(); }

void KParameterControl::OnParameterChangedLater(const KParameterEvent&) { UpdateFromParameter(); }

void KParameterControl::Touch(int32_t state, uint8_t modifiers) {
    KParameterTouch touch{nullptr, parameter_, static_cast<KControl*>(this), state,
                          static_cast<uint8_t>(modifiers & kParameterTouchModifiers)};
    if (EditStateEvent.HandlerCount() != 0) EditStateEvent.ExecuteImmediately(&touch);
    if (parameter_ == nullptr) return;
    parameter_->OnTouch().ExecuteImmediately(&touch);
}

void KParameterControl::BeginEdit(uint8_t modifiers) {
    if (editing_ || value_ == nullptr) return;
    editing_ = true;
    Touch(0, modifiers);
}

void KParameterControl::EndEdit() {
    if (!editing_) return;
    editing_ = false;
    Touch(3, 0);
}

bool KParameterControl::PerformEdit(double normalized) {
    if (value_ == nullptr) return false;
    const double before = parameter_ != nullptr ? parameter_->GetNormalizedValue() : value_->GetNormalized();
    if (parameter_ != nullptr) {
        parameter_->SetNormalizedValue(normalized);
        if (parameter_->GetNormalizedValue() == before) return false;
        // The edit report is what the host row forwards as the host's edit.
        parameter_->Update(true, false, false);
    } else {
        value_->SetNormalized(normalized);
        if (value_->GetNormalized() == before) return false;
    }
    UpdateFromParameter();
    PostChange();
    return true;
}

void KParameterControl::BeginSecondEdit(uint8_t modifiers) {
    if (secondEditing_ || secondValue_ == nullptr) return;
    secondEditing_ = true;
    TouchSecond(0, modifiers);
}

void KParameterControl::EndSecondEdit() {
    if (!secondEditing_) return;
    secondEditing_ = false;
    TouchSecond(3, 0);
}

bool KParameterControl::PerformSecondEdit(double normalized) {
    if (secondValue_ == nullptr) return false;
    if (secondParameter_ != nullptr) {
        const double before = secondParameter_->GetNormalizedValue();
        secondParameter_->SetNormalizedValue(normalized);
        if (secondParameter_->GetNormalizedValue() == before) return false;
        secondParameter_->Update(true, false, false);
    } else {
        const double before = secondValue_->GetNormalized();
        secondValue_->SetNormalized(normalized);
        if (secondValue_->GetNormalized() == before) return false;
    }
    UpdateFromParameter();
    PostChange();
    return true;
}

void KParameterControl::TouchSecond(int32_t state, uint8_t modifiers) {
    if (secondParameter_ == nullptr) return;
    KParameterTouch touch{nullptr, secondParameter_, static_cast<KControl*>(this), state,
                          static_cast<uint8_t>(modifiers & kParameterTouchModifiers)};
    secondParameter_->OnTouch().ExecuteImmediately(&touch);
}

bool KParameterControl::EditOnce(double normalized) {
    BeginEdit();
    const bool changed = PerformEdit(normalized);
    EndEdit();
    return changed;
}

void KParameterControl::PostChange() {
    KControlEventArgs change{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), change);
}

int32_t KParameterControl::ResetOrMenu(KInputEvent& event) {
    const bool ctrlAlone = (event.modifiers & kParameterTouchModifiers) == kModifierControl;
    if (ctrlAlone != invertReset_) {
        if (value_ != nullptr) {
            const double position = parameter_ != nullptr ? parameter_->GetDefaultNormalized() : [this] {
                const double keep = value_->GetNormalized();
                value_->ResetToDefault();
                const double reset = value_->GetNormalized();
                value_->SetNormalized(keep);
                return reset;
            }();
            EditOnce(position);
        }
        return 1;
    }
    Touch(4, event.modifiers);
    return 1;
}

bool KParameterControl::ShowValueMenu() {
    if (value_ == nullptr) return false;
    const int32_t entries = value_->GetStepCount();
    if (entries < 1) return false;
    KPopupMenu menu(this);
    for (int32_t i = 0; i < entries; ++i) menu.Add(value_->GetStepText(i), KString(), -1, i);
    if (menu.ShowModal() != 1 || menu.GetResult() < 0 || menu.GetResult() >= entries) return false;
    const int32_t chosen = static_cast<int32_t>(menu.GetResult());
    const double keep = value_->GetNormalized();
    value_->SetStep(chosen);
    const double position = value_->GetNormalized();
    value_->SetNormalized(keep);
    EditOnce(position);
    return true;
}

void KParameterControl::ReadProperties(KXmlNode& node) {
    KStaticText::ReadProperties(node);
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("value")) == 0) {
            std::unique_ptr<KRangedValue> value = CreateChildRangedValue(*child);
            if (value) BindValue(value.release(), true);
        } else if (child->GetName().CompareNoCase(0, KString("maxvalue")) == 0) {
            std::unique_ptr<KRangedValue> value = CreateChildRangedValue(*child);
            if (value) BindMaxValue(value.release(), true);
        }
    }
}

void KParameterControl::ResetSavedState() {
    KControl::ResetSavedState();
    if (value_ != nullptr && parameter_ == nullptr) value_->ResetToDefault();
    if (secondValue_ != nullptr) secondValue_->ResetToDefault();
    if (maxValue_ != nullptr) maxValue_->ResetToDefault();
    UpdateFromParameter();
    PostChange();
}
