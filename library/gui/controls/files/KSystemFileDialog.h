#pragma once
// The open and save dialogs the settings menu asks for ("Save screenshot",
// "Save plugin settings"). On Linux they are the framework's own file
// selection window over the whole file system; the chosen file's full path
// comes back, or "" when the user cancels.
#include "core/text/strings/KString.h"

#include <string>

class KControl;
class KFileFilterList;

// The filter list as the system dialogs take it: per filter its description
// and its patterns ("*.wav;*.aif"), each text ended by a NUL, the list by one
// more; without filters "All files" / "*.*". A filter without extensions
// takes "*.*".
std::u16string BuildSystemFilterString(const KFileFilterList* filters);

KString RunSystemFileDialog(KControl* owner, bool save, const KString& title, const KFileFilterList* filters);
