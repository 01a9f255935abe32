#pragma once
// Warnings raised while an editor is open appear as the framework's own
// message box over the editor window ("Warning", one Close button), so the
// user sees them in the editor's look and the host's window stays usable
// behind it. Every warning is also kept on the platform's record.
//
// The box is shown only on the GUI thread, with a visible top-level window,
// and not from inside another warning; otherwise the text is only recorded.
// On the headless back-end a box would wait for input nobody gives, so there
// it is shown only while a message-box responder scripts the run.
//
// Installed for as long as any instance lives (the GUI module holds one);
// the last one to go restores the presenter that was there before.
class KEditorWarningBoxes {
public:
    KEditorWarningBoxes();
    ~KEditorWarningBoxes();
    KEditorWarningBoxes(const KEditorWarningBoxes&) = delete;
    KEditorWarningBoxes& operator=(const KEditorWarningBoxes&) = delete;
};
