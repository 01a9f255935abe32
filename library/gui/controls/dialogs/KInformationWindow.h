#pragma once
// KInformationViewer: a vertically scrolling container of one static text
// showing a (rich) text, sized to a pleasant reading shape; and
// KInformationWindow: the top-level window "Information" (or a given title)
// that shows such a viewer with a "Close" button or an "Ok"/"Cancel" pair.
#include "gui/controls/dialogs/KScrollerContainer.h"

#include <functional>

class KStatic;

// The reading shape of a text of natural size (width, height) on a work
// area (half-width m, half-height o): at most half the work area, the text's
// area reshaped to the half work area's aspect. heightAt gives the text's
// height at a width. In pixels.
KSize ComputeReadingSize(KSize natural, KSize workArea, const std::function<int32_t(int32_t)>& heightAt);

class KInformationViewer : public KScrollerContainer {
public:
    // autoSize: the reading shape (in style units) becomes the minimal
    // client size of the viewer and its static.
    KInformationViewer(KControl* parent, const KString& name, KTextLabel label, bool autoSize);
    KStatic* GetStatic() const { return static_; }
    // The reading shape in style units for the viewer's window.
    KSize ComputePreferredSize() const;

private:
    KStatic* static_ = nullptr;
};

class KInformationWindow : public KControl {
public:
    // twoButtons: "Ok" and "Cancel" (captions given, or the defaults when
    // empty); else one "Close" (caption1, or the default).
    KInformationWindow(KControl* owner, const KString& name, const KTextLabel& label, const KString& title,
                       bool twoButtons, const KTextLabel& caption1, const KTextLabel& caption2);
    KInformationViewer* GetViewer() const { return viewer_; }

private:
    KInformationViewer* viewer_ = nullptr;
};
