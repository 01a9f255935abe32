#include "gui/editors/generator/GeneratorChangePath.h"

#include "gui/controls/KControl.h"
#include "modulation/generator/KSignalGenerator.h"

bool ExecuteOnChange(KControl& control) {
    const KControlEventArgs args{nullptr, &control};
    return control.ChangeEvent.ExecuteImmediately(&args);
}

void ApplyGeneratorEdit(KSignalGenerator& generator) {
    if (generator.GetOwnerLink() != nullptr && generator.Flags().assignable != 0) {
        NotifyGenerator(&generator, false);
        return;
    }
    generator.SyncShapeCopies();
    generator.Update();
}

void OnGeneratorSettingsChanged(KSignalGenerator& generator, KControl& editor) {
    ApplyGeneratorEdit(generator);
    editor.Invalidate();
    ExecuteOnChange(editor);
}

int32_t KGeneratorEditForwarder::OnChange(const KControlEventArgs& args) {
    KGeneratorEditArgs payload{nullptr, args.source, 0, index_};
    if (args.queue != nullptr)
        target_->Post(args.queue, payload);
    else
        target_->ExecuteImmediately(&payload);
    return 0;
}
