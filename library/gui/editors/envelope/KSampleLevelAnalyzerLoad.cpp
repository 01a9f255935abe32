// Loading a file into the analyzer: the sample file readers' dialog, kept
// apart so that only programs that open the window need those readers.
#include "core/errors/KException.h"
#include "files/audio/LoadAudioFile.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/editors/envelope/KSampleLevelAnalyzer.h"
#include "gui/graphs/editor/KGraphEditor.h"

void KSampleLevelAnalyzer::OnLoadFile(const KMouseEventArgs&) {
    try {
        sample_.Clear();
        KAudioSample loaded;
        if (LoadAudioFileDialog(this, loaded, KString("Convert audio level into graph"),
                                KString("SampleLevelAnalyzerLoad"), nullptr, KString())) {
            SetSample(loaded);
            return;
        }
    } catch (const KException& error) { ShowErrorMessage(this, KTextLabel(error.Message())); }
    UpdateSampleView();
}
