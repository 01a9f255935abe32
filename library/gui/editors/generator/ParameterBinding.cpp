#include "gui/editors/generator/ParameterBinding.h"

#include "gui/controls/KControl.h"
#include "gui/controls/values/KParameterControl.h"
#include "plugin/parameters/base/KParameter.h"

#include <memory>
#include <vector>

namespace {

// One binding's handlers: the receiver of both directions.
class KParameterBinding final : public KEventReceiver {
public:
    KParameterBinding(KParameter& parameter, KControl& control) : parameter_(&parameter), control_(&control) {}

    void Connect() {
        if (parameter_->HasFlagE(kParameterTakesControlChanges))
            control_->ChangeEvent.AddHandler(this, &KParameterBinding::OnControlChange);
        if (parameter_->HasFlagE(kParameterReportsEditGestures))
            if (auto* gestures = dynamic_cast<KParameterControl*>(control_))
                gestures->EditStateEvent.AddHandler(this, &KParameterBinding::OnEditState);
        parameter_->OnChange().AddHandler(this, &KParameterBinding::OnParameterChange);
    }

private:
    // The control's gesture becomes the parameter's (the host's touch and
    // release), unless the control reports to that parameter itself.
    int32_t OnEditState(const KParameterTouch& touch) {
        if (touch.parameter == parameter_) return 0;
        KParameterTouch forwarded{nullptr, parameter_, touch.source, touch.state, touch.modifiers};
        parameter_->OnTouch().ExecuteImmediately(&forwarded);
        return 0;
    }
    int32_t OnControlChange(const KControlEventArgs&) {
        parameter_->Update(true, false, true);
        return 0;
    }
    int32_t OnParameterChange(const KParameterEvent&) {
        control_->Repaint();
        return 0;
    }

    KParameter* parameter_;
    KControl* control_;
};

// The control's "PARA" record: the parameter bound last and every binding
// made, deleted with the control's slots.
class KParameterBindings final : public KTagObject {
public:
    KParameter* parameter = nullptr;
    std::vector<std::unique_ptr<KParameterBinding>> bindings;
};

}  // namespace

void BindParameterToControl(KParameter& parameter, KControl& control) {
    KControlTagSlots& slots = control.TagSlots();
    auto* record = dynamic_cast<KParameterBindings*>(slots.FindObject(kParameterTag));
    // The slot is found (or the full table fails) before anything is connected.
    if (record == nullptr) slots.SetOwned(kParameterTag, record = new KParameterBindings);
    record->parameter = &parameter;
    record->bindings.push_back(std::make_unique<KParameterBinding>(parameter, control));
    record->bindings.back()->Connect();
}

KParameter* BoundParameter(const KControl& control) {
    const auto* record = dynamic_cast<const KParameterBindings*>(control.TagSlots().FindObject(kParameterTag));
    return record != nullptr ? record->parameter : nullptr;
}
