#pragma once
// KOrderControl: a row (or column) of labelled, coloured items that the user
// puts into a new order by dragging one over the others. The order lives in
// the control's KItemOrder and is mirrored in a bound value object, so it
// can be automated and stored like any parameter; the control changes that
// value only while the user drags. The value means a code: by default the
// code / KItemOrder::kMaxCode, or what the binding says its value plays (a
// value that reaches the order through a range of its own), so the control
// shows the order the value plays and sends a value that plays the order it
// shows.
// Each item may be switched on and off through an optional enable parameter
// of its own: a double click toggles it and a switched-off item is faded.
//
// Layout: the client width less the gaps is shared out position by
// position, earlier positions getting the rounded-down share, so later ones
// absorb the remainder. The current position (the one with the keyboard
// focus, and the one being dragged) is painted last; while dragged it
// follows the mouse, kept inside the control. Left and Right move the focus
// only, never the order.
#include "core/containers/KItemOrder.h"
#include "gui/controls/values/KParameterControl.h"

#include <functional>
#include <memory>
#include <vector>

class KParameter;
class KRangedValue;

struct KOrderItem {
    KRect rect = KRect::Empty();
    KTextLabel label;
    uint32_t colour = 0xFFFFFFFFu;
};

class KOrderControl : public KParameterControl {
public:
    static constexpr uint8_t kVertical = 0x01;
    static constexpr uint8_t kFrameCurrent = 0x02;

    // bound: the value the order is mirrored in (not owned; may be null).
    KOrderControl(KControl* parent, const KString& name, KRangedValue* bound);
    ~KOrderControl() override;

    // Appends an item with its own centred copy of the label. The owner then
    // sets the model's count to the item count (SetItemCount).
    void AddItem(const KTextLabel& label, uint32_t colour);
    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
    const KOrderItem& GetItem(int32_t index) const { return *items_[static_cast<size_t>(index)]; }
    // The model in identity order for n items.
    void SetItemCount(int32_t n) { order_->SetCount(n); }
    KItemOrder& GetOrder() { return *order_; }
    KRangedValue* GetBoundValue() const { return bound_; }
    // Entry i is item i's enable parameter (not owned; may be null).
    void AddEnableParameter(KParameter* parameter) { enableParameters_.push_back(parameter); }

    // The code a position of the bound value plays. Along the positions the
    // codes must not go down (or not go up): each code's positions are then
    // one stretch. Without one: KItemOrder::ValueToCode.
    using CodeOfValue = std::function<int32_t(double)>;
    void SetCodeOfValue(CodeOfValue codeOf) { codeOf_ = std::move(codeOf); }
    int32_t CodeOfBoundValue(double value) const;
    // The position sent for a code: the middle of the stretch of positions
    // that play it, so a host that keeps the value in single precision (or
    // rounds it a little) still plays that code. A code no position plays
    // gives the end nearest to it.
    double ValueOfCode(int32_t code) const;

    // The order taken from the bound value.
    void UpdateFromParameter() override;
    int32_t GetCurrentPosition() const { return current_; }
    void SetCurrentPosition(int32_t position, bool notify);

    uint8_t GetOrderFlags() const { return orderFlags_; }
    void SetOrderFlags(uint8_t flags) { orderFlags_ = flags; }
    bool IsVertical() const { return (orderFlags_ & kVertical) != 0; }
    int32_t GetGap() const { return gap_; }
    void SetGap(int32_t gap) { gap_ = gap; }
    bool IsDragging() const { return dragCoordinate_ >= 0; }
    int32_t GetDragCoordinate() const { return dragCoordinate_; }

    // Places the items in the client rectangle (what painting does first).
    void LayOutItems();
    // Takes the bound value's order and lays the items out in it: the
    // order and the rectangles input is hit-tested against, which must not
    // wait for a paint (moves and clicks can come faster than paints).
    void TakeBoundOrder();
    // The position whose item the coordinate along the layout axis hits
    // (control coordinates), or -1.
    int32_t HitTest(KPoint point) const;
    // The rectangle the item at the current position is painted in while
    // dragged: at the drag coordinate, one pixel wider, kept inside.
    KRect DraggedRect(const KRect& laidOut) const;

    virtual bool IsItemEnabled(int32_t position) const;
    // Whether the caller should treat the item as changed.
    virtual bool SetItemEnabled(int32_t position, bool on);
    virtual void PaintItem(KDrawer& drawer, int32_t position, KOrderItem& item, const KRect& rect, bool current);

    void GetContentSize(KSize& size) override;
    uint8_t GetResizableFlags() override { return IsVertical() ? 2 : 1; }
    void UpdateRectangles() override;
    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;

    // Executed at once whenever a drag changes the order.
    KEvent<KControlEventArgs> OnOrderChange;

    uint8_t backgroundAlpha = 160;
    uint8_t currentBackgroundAlpha = 160;

private:
    int32_t ScaledX(int32_t v) const;
    int32_t ScaledY(int32_t v) const;
    int32_t AlongAxis(KPoint point) const { return IsVertical() ? point.y : point.x; }
    void EndDragging();
    const KOrderItem* ItemAt(int32_t position) const;

    std::vector<std::unique_ptr<KOrderItem>> items_;
    int32_t current_ = 0;
    KItemOrder ownOrder_;
    KItemOrder* order_ = &ownOrder_;
    KRangedValue* bound_ = nullptr;
    CodeOfValue codeOf_;
    int32_t dragOffset_ = 0;
    int32_t dragCoordinate_ = -1;
    std::vector<KParameter*> enableParameters_;
    uint8_t orderFlags_ = kFrameCurrent;
    int32_t gap_ = 2;
};
