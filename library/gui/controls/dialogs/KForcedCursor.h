#pragma once
// While a modal box or dialog is up, the GUI-wide forced cursor (the busy
// cursor a long operation forces on every window) is suspended, and put
// back when the box goes, also when its modal loop throws: the scope
// restores in its destructor.
#include <cstdint>

class KControl;

struct KForcedCursorSaver {
    KControl* box = nullptr;
    int32_t saved = -1;
};

// Stores the box and the forced cursor id, sets the id to -1 (none) and
// updates the cursor over the active framework window.
void SaveForcedCursor(KForcedCursorSaver& saver, KControl* box);
// Writes the saved id back and updates the cursor over the active window.
void RestoreForcedCursor(KForcedCursorSaver& saver);

class KForcedCursorScope {
public:
    explicit KForcedCursorScope(KControl* box) { SaveForcedCursor(saver_, box); }
    ~KForcedCursorScope() { RestoreForcedCursor(saver_); }
    KForcedCursorScope(const KForcedCursorScope&) = delete;
    KForcedCursorScope& operator=(const KForcedCursorScope&) = delete;

private:
    KForcedCursorSaver saver_;
};
