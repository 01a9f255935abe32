#include "plugin/base/hostrows/KPluginHostParameterSink.h"

#include "core/text/strings/KStringSet.h"
#include "plugin/base/KAudioPluginBase.h"

void KPluginHostParameterSink::AddHostParameter(KParameter& parameter, const KString& group) {
    // The empty group starts joined: its joined form is empty.
    if (group != group_) {
        group_ = group;
        joinedGroup_ = KStringSet::JoinedPrefix(group);
    }
    plugin_.AddHostParameter(parameter, group, joinedGroup_);
}
