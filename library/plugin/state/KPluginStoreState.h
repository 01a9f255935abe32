#pragma once
// What a plug-in's whole-state store keeps between its steps: the resources
// the loads running on a top plug-in could not find (reported once, when the
// outermost load ends), and whether a section pass of the running store
// failed. The plug-in holds one by value; the locks, hooks and the parameter
// list the store drives stay with the plug-in. Never used on the audio thread.
#include "core/errors/KGuard.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <utility>
#include <vector>

class KPluginStoreState {
public:
    // --- loads and the resources they miss (kept on the top plug-in) --------
    // A load starts: the outermost one forgets what an earlier one missed.
    void BeginLoad() {
        if (loadDepth_ == 0) missingResources_.clear();
        ++loadDepth_;
    }
    // A load ends (never below 0).
    void EndLoad() {
        if (loadDepth_ > 0) --loadDepth_;
    }
    int32_t LoadDepth() const { return loadDepth_; }
    void NoteMissingResource(const KString& name) { missingResources_.push_back(name); }
    // Outside every load with something missing: the message listing every
    // missing resource goes into text, the list is emptied and the answer is
    // true. Otherwise false, text and list untouched.
    bool TakeMissingResourceReport(KString& text);

    // --- the section passes of one store ----------------------------------------
    // A store starts its passes: answers the mark of an enclosing store, to be
    // handed back to EndSectionPasses, and clears it.
    bool BeginSectionPasses() { return std::exchange(sectionsIncomplete_, false); }
    // The passes ended: true when each ran to its end; the enclosing mark is
    // back.
    bool EndSectionPasses(bool enclosing) { return !std::exchange(sectionsIncomplete_, enclosing); }
    // One pass, contained on its own: a KException ends only this pass, any
    // other exception is reported under the label and ends it too; either
    // marks the store incomplete.
    template <class Body>
    void RunSectionPass(const char* label, Body&& body) {
        if (!KGuardedVoid(label, std::forward<Body>(body))) sectionsIncomplete_ = true;
    }

private:
    std::vector<KString> missingResources_;
    int32_t loadDepth_ = 0;
    bool sectionsIncomplete_ = false;
};
