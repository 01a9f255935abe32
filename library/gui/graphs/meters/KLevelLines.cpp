#include "gui/graphs/meters/KLevelLines.h"

#include "plugin/parameters/kinds/KParameterDouble.h"

KLevelLines::KLevelLines(KParameterDouble& minimum, KParameterDouble& maximum) : parameters_{&minimum, &maximum} {
    const char* names[2] = {"Level Min", "Level Max"};
    for (int i = 0; i < 2; ++i) {
        lines_[i].SetName(KString::FromLatin1(names[i]));
        lines_[i].value = &values_[i];
        lines_[i].ChangeEvent.AddHandler(this, &KLevelLines::OnChange);
    }
    Sync();
}

KLevelLines::~KLevelLines() = default;

void KLevelLines::Sync() {
    for (int i = 0; i < 2; ++i) values_[i] = parameters_[i]->DoubleValue().Get();
}

int32_t KLevelLines::OnChange(const KGraphEventArgs& args) {
    for (int i = 0; i < 2; ++i) {
        if (args.graph != &lines_[i]) continue;
        KParameterDouble& p = *parameters_[i];
        p.SetNormalizedValue(p.DoubleValue().ValueToNormalized(values_[i]));
        values_[i] = p.DoubleValue().Get();
    }
    return 0;
}
