#pragma once
// KValueDisplay: a display of a meter source's value (current or maximum)
// with the user's options, stored with the editor's state ("DisplayMaximum")
// and offered in its context menu ("Maximum value").
#include "core/text/strings/KString.h"

#include <cstdint>

class KMeterSource;
class KXmlNode;
struct KStoreContext;

// The rows of a context menu as a display fills them.
class KDisplayMenuRows {
public:
    virtual ~KDisplayMenuRows() = default;
    virtual void AddRow(const KString& caption, const KString& description, int32_t icon, int32_t value) = 0;
};

// A graph colour (0xAARRGGBB) fitted to the background (its red, green and
// blue) it is drawn on: on a dark background the colour's strongest channel
// is brought down to at most 128, on a bright one up to the background's
// strongest, the others in proportion; black becomes grey at that level.
// The alpha stays.
uint32_t FitColourToBackground(uint32_t colour, uint32_t background);

class KValueDisplay {
public:
    // The menu row that switches between the maximum and the current value.
    static constexpr int32_t kMaximumRowValue = 1000;
    // The standard icons "checkboxoff" and "checkboxon".
    static constexpr int32_t kIconCheckOff = 92;
    static constexpr int32_t kIconCheckOn = 93;

    explicit KValueDisplay(const KString& name) : name_(name) {}
    virtual ~KValueDisplay() = default;
    KValueDisplay(const KValueDisplay&) = delete;
    KValueDisplay& operator=(const KValueDisplay&) = delete;

    virtual void SetMode(int32_t mode) { mode_ = mode; }
    // Passes the display's look to its graph (displays with a graph).
    virtual void ApplyToGraph() {}
    // The source's values back to rest.
    virtual void ResetSource();
    KString FormatValue(double value, bool withUnit) const;
    // Reads the options (or writes those that differ from their defaults).
    virtual void Store(KXmlNode& node, const KStoreContext& context);
    // "Maximum value", checked while the maximum is shown, when the source has one.
    virtual void FillContextMenu(KDisplayMenuRows& menu);
    // The maximum row switches the display; answers whether the result was its own.
    virtual bool OnContextMenuResult(int32_t result);

    void SetSource(KMeterSource* source) { source_ = source; }
    KMeterSource* GetSource() const { return source_; }
    const KString& GetName() const { return name_; }
    int32_t GetMode() const { return mode_; }
    bool DisplaysMaximum() const { return displayMaximum_; }
    void SetDisplayMaximum(bool on) { displayMaximum_ = on; }
    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    bool IsVisible() const { return visible_; }
    // Sets the visibility and the default it is stored against.
    void SetVisible(bool visible) { visible_ = visibleDefault_ = visible; }

protected:
    KMeterSource* source_ = nullptr;
    KString name_;
    int32_t mode_ = 2;
    bool shown_ = true;
    bool visible_ = true;
    bool visibleDefault_ = true;
    bool displayMaximum_ = false;
    bool displayMaximumDefault_ = false;
};
