#pragma once
// The caption bar a captioned window gets from the style: an overlay panel
// ("CaptionPanel") in the caption band holding the text area ("Dummy") and a
// row of buttons, one per caption menu item of the window, then "Collapse",
// "Minimize", "Maximize" and "Close" as the window allows them.
//
// The bar record is attached to the window under kTag as an owned tagged
// object; it frees only itself, the controls belong to the window. A window
// whose slots are all taken gets no caption bar (the probe runs once round
// the table and gives up), and a button whose slots are all taken is not
// linked back to its item.
#include "gui/controls/KControl.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/standard/KButton.h"

#include <cstdint>
#include <vector>

class KCaptionButton;
class KCaptionTextArea;
class KStyle;
struct KCaptionElement;

// A caption menu item: a control item that shows as a button of its
// window's caption bar. Plain control items attached to a window show so
// too, with the defaults below.
class KCaptionMenuItem : public KControlItem {
public:
    static constexpr uint8_t kEnabled = 0x01;
    static constexpr uint8_t kSeparator = 0x02;
    static constexpr uint8_t kSwitchable = 0x04;
    static constexpr uint8_t kNoBackground = 0x08;
    static constexpr uint8_t kFullAlpha = 0x10;
    static constexpr uint8_t kUpperCase = 0x20;
    static constexpr uint8_t kFocusable = 0x40;

    int8_t order = 0;
    uint8_t itemFlags = kEnabled;
    bool checked = false;
    // The button's fixed minimal client size in style units (0: measured).
    KSize fixedSize{0, 0};
    // Runs when the item's button is clicked (after checked follows the button).
    KEvent<KControlEventArgs> ActivateEvent;
};

// A caption bar button: a push button of control type captionbutton that
// may be a switch (the maximize button shows the maximized state). A switch
// turns over on its click; its state is the button's own switched state, or
// the byte of the item it is bound to.
class KCaptionButton : public KButton {
public:
    KCaptionButton(KControl* parent, const KString& name, const KTextLabel& icon);
    bool IsSwitch() const { return switch_; }
    void SetSwitch(bool on) { switch_ = on; }
    KControl* GetSpacer() const { return spacer_; }
    void SetSpacer(KControl* spacer) { spacer_ = spacer; }
    KControlItem* GetItem() const { return item_; }
    void SetItem(KControlItem* item) { item_ = item; }
    int32_t OnEvent(KInputEvent& event) override;

private:
    bool switch_ = false;
    KControl* spacer_ = nullptr;
    KControlItem* item_ = nullptr;
};

// The bar: lies in the caption band, measures itself the caption element's
// side borders wider, and fires DoubleClickEvent on a left double click.
class KCaptionPanel : public KPanel {
public:
    KCaptionPanel(KControl* window, const KCaptionElement* element);
    // Tells the window's bar record that its controls are gone.
    ~KCaptionPanel() override;
    const KCaptionElement* GetElement() const { return element_; }
    void SetElement(const KCaptionElement* element) { element_ = element; }
    KCaptionTextArea* GetTextArea() const { return textArea_; }
    void AdjustMinimalSize(KSize& size) override;
    int32_t OnEvent(KInputEvent& event) override;

    // Handlers of the bar's events and of its standard buttons.
    void OnDoubleClick(const KMouseEventArgs& args);
    void OnCollapseClick(const KMouseEventArgs& args);
    void OnMinimizeClick(const KMouseEventArgs& args);
    void OnMaximizeClick(const KMouseEventArgs& args);
    void OnCloseClick(const KMouseEventArgs& args);
    void OnItemClick(const KMouseEventArgs& args);
    void OnDocumentationClick(const KMouseEventArgs& args);

private:
    const KCaptionElement* element_;
    KCaptionTextArea* textArea_ = nullptr;
    KControl* window_;
};

// The text area: as wide as the window's caption text plus 8 pixels; the
// caption text is painted into it by the style, never by the area itself.
class KCaptionTextArea : public KPanel {
public:
    KCaptionTextArea(KControl* bar, const KCaptionElement* element);
    void SetElement(const KCaptionElement* element) { element_ = element; }
    void GetContentSize(KSize& size) override;

private:
    const KCaptionElement* element_;
};

// What an item keeps in its own slots under KCaptionButtonBar::kItemButtonTag:
// the caption button made for it.
struct KCaptionButtonHolder : KTagObject {
    KCaptionButton* button = nullptr;
};

class KCaptionButtonBar : public KTagObject {
public:
    // "CCDE" in memory order: the window's bar; "CCBI": a button's item;
    // "CSBC": an item's button holder.
    static constexpr uint32_t kTag = 0x45444343u;
    static constexpr uint32_t kButtonItemTag = 0x49424343u;
    static constexpr uint32_t kItemButtonTag = 0x43425343u;

    KCaptionPanel* captionBar = nullptr;
    KCaptionButton* closeButton = nullptr;
    KCaptionButton* minimizeButton = nullptr;
    KCaptionButton* maximizeButton = nullptr;
    KCaptionButton* spareButton = nullptr;
    KCaptionButton* collapseButton = nullptr;
    int32_t buttonCount = 0;

    // The bar attached to the window, or null.
    static KCaptionButtonBar* Find(const KControl* window);
    // Lays the bar out for the element (null: hidden) and shows, makes or
    // hides its buttons.
    void Update(KStyle& style, KControl* window, const KCaptionElement* element);
    using ClickHandler = void (KCaptionPanel::*)(const KMouseEventArgs&);
    // True when a button was made.
    bool EnsureButton(KCaptionButton*& button, bool show, const KString& name, const KTextLabel& icon,
                      ClickHandler click, ClickHandler rightClick, bool spacer, KControlItem* item);
    // The controls went with their window's children: the record names
    // none, and the window's items forget their buttons.
    void Forget(KControl* window);
    // The button made for an item (through the holder in the item's slots), or null.
    static KCaptionButton* ButtonOf(const KControlItem* item);

private:
    KLayout* layout_ = nullptr;
};

// The style's measuring hook for a window: makes the bar when the element is
// there and the window has none, then brings an existing bar up to date.
void PrepareCaptionBar(KStyle& style, KControl* window, const KCaptionElement* element);
// Removes the bar (with its buttons and text area) and its record.
void ReleaseCaptionBar(KControl* window);
// The caption button of an item (searched in the item's owner), or null.
KControl* FindCaptionButton(const KControlItem* item);
