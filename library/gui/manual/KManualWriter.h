#pragma once
// The state of one documentation run: the HTML manual of an editor written
// from its live control tree. The run's driver (not part of the framework)
// creates the writer with its output stream and images folder, sets the
// documentation mode for the run and calls KControl::DocumentWindow for the
// editor's window; sections, pictures and the catalogue of control types are
// written through the writer (KManualSections.cpp, KManualImages.cpp).
#include "core/text/strings/KString.h"

#include <cstdint>
#include <utility>
#include <vector>

class KBitmap;
class KStream;

class KManualWriter {
public:
    // Receives the HTML text (UTF-8); not owned.
    KStream* output = nullptr;
    // The screenshot of the window being documented (window coordinates);
    // set and restored by KControl::DocumentWindow.
    KBitmap* screenshot = nullptr;
    // Where the pictures are saved; the HTML names them "images/...".
    KString imagesFolder;
    // Number of WriteManualSection calls in progress.
    int32_t depth = 0;
    // The level of the next section heading (headings stop at 5).
    int32_t headingLevel = 1;
    // Set while a window is written as a sub-window division: the next
    // section opens no division of its own.
    bool subWindow = false;

    // True when the title was already documented (case ignored); otherwise
    // records it and answers false.
    bool AddDocumentedName(const KString& title);
    const std::vector<KString>& DocumentedNames() const { return documented_; }

    // The control-type catalogue: one HTML block per type name, in the order met.
    const KString* FindCatalogueBlock(const KString& typeName) const;
    void AddCatalogueBlock(const KString& typeName, const KString& block);
    const std::vector<std::pair<KString, KString>>& Catalogue() const { return catalogue_; }

    // Writes to the output (nothing without one).
    void Write(const KString& text);

private:
    std::vector<KString> documented_;  // sorted, case ignored
    std::vector<std::pair<KString, KString>> catalogue_;
};

// The width a control's picture is shown with: three quarters of its pixels
// (ties to even), at most 800.
int32_t ManualImageWidth(int32_t pixels);

// A text made fit to be part of a picture's file name: "/" removed, and with
// dots also "\\" and every "..", so that a name from outside cannot lead the
// file out of the images folder.
KString StripPathParts(const KString& text, bool dots);

// The process's documentation mode: 0 no run; any other value a run is going
// on and the documentation hooks run; 2 a run in which the graph and shape
// editors open no sub-windows.
int32_t GetDocumentationMode();
void SetDocumentationMode(int32_t mode);
