#pragma once
// KTextLabel: what static texts, buttons, list items, menu rows and tabs
// show: a text, an image, both side by side, rich text, or content painted by
// its owner.
// The label measures itself and paints itself into a rectangle through a
// drawer, taking font, colours, borders and spacings from the drawer's style
// unless it carries its own.
//
// Labels are values: a KTextLabel handle shares one KTextLabelShared block
// (an atomic count and the KTextLabelData); a change through the handle
// first gives it a block of its own (copy on write).
#include "core/text/strings/KString.h"
#include "gui/drawing/KDrawer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class KBitmap;
class KImageBase;
class KTextLabel;
class KTextLabelData;
class KXmlNode;

// Content painted and measured by its owner (content flag bit 2).
class KLabelDrawable {
public:
    virtual ~KLabelDrawable() = default;
    virtual std::unique_ptr<KLabelDrawable> Clone() const = 0;
    virtual void Paint(const KTextLabelData& label, KDrawer& drawer, const KRect& rect, uint8_t alpha) = 0;
    virtual void GetSize(const KTextLabelData& label, KDrawer& drawer, int32_t& width, int32_t& height) = 0;
    virtual bool CanWrap(const KTextLabelData& label) = 0;
    virtual int32_t GetWidthForHeight(const KTextLabelData& label, KDrawer& drawer, int32_t height) = 0;
    virtual int32_t GetHeightForWidth(const KTextLabelData& label, KDrawer& drawer, int32_t width,
                                      int32_t* outWidth) = 0;
    virtual int32_t GetMinimalWidth(const KTextLabelData& label, KDrawer& drawer) = 0;
    virtual int32_t GetHeight(const KTextLabelData& label, KDrawer& drawer) = 0;
};

class KTextLabelData {
public:
    static constexpr uint16_t kText = 1;
    static constexpr uint16_t kImage = 2;
    static constexpr uint16_t kCustom = 4;
    static constexpr uint16_t kRichText = 8;
    static constexpr uint16_t kOwnBorderX = 0x20;
    static constexpr uint16_t kOwnBorderY = 0x40;

    // Image kinds: 0 bitmap, 1 coverage mask tinted with the image colour,
    // 2 style icon, 3 style bitmap, 4 image callback.
    using TextCallback = std::function<void(KString& out, const KTextLabelData& label)>;
    using ImageCallback = std::function<KImageBase*(const KTextLabelData& label)>;
    using PaintCallback =
        std::function<void(const KTextLabelData& label, KDrawer& drawer, const KRect& rect, uint8_t alpha)>;

    KTextLabelData();
    virtual ~KTextLabelData();
    KTextLabelData(const KTextLabelData&) = delete;
    KTextLabelData& operator=(const KTextLabelData&) = delete;

    // Every field to its default except the explicit colour, the own
    // borders and the placement.
    void Clear();
    // Every field; an owned drawable is cloned, a borrowed one shared.
    void CopyFrom(const KTextLabelData& source);

    void SetText(const KString& text);
    void SetBitmap(KImageBase* bitmap);
    // A bitmap the label owns: copies of the label get copies of it.
    void SetOwnedBitmap(std::unique_ptr<KBitmap> bitmap);
    void SetIconBitmap(KImageBase* mask, int32_t colourIndex);
    void SetIcon(int32_t number);
    void SetStyleBitmap(int32_t number);
    void SetBorders(int16_t x, int16_t y);
    void SetDrawable(std::unique_ptr<KLabelDrawable> drawable);
    // Rich text (content flag bit 3): everything else is cleared first and
    // the label owns the object, which paints and measures the content.
    void SetContent(std::unique_ptr<KLabelDrawable> richText);
    // Rich text from its markup, single-line when the layout flags had the
    // single-line bit; the markup's own KException passes on. Needs the
    // GUI's rich text (SetRichTextMaker), else "Rich text is not
    // implemented.". The markup stays the label's text (GetText).
    void SetRichText(const KString& markup);
    const KLabelDrawable* GetRichText() const { return richText_.get(); }

    using RichTextMaker = std::unique_ptr<KLabelDrawable> (*)(const KString& markup, bool singleLine);
    // Installs the maker of rich text objects (the GUI's, which builds after
    // the labels); returns the previous one.
    static RichTextMaker SetRichTextMaker(RichTextMaker maker);

    int32_t GetBorderX(KDrawer& drawer) const;
    int32_t GetBorderY(KDrawer& drawer) const;
    // The text as painted: the callback's or the stored, " # " becoming " ".
    KString GetLabelText() const;
    KImageBase* GetImage(KDrawer& drawer) const;

    // placement < 0: the label's own.
    void Paint(KDrawer& drawer, const KRect& rect, int32_t placement, uint8_t alpha) const;
    void PaintImage(KDrawer& drawer, const KRect& rect, KImageBase* image, uint8_t alignment, uint8_t alpha,
                    KDrawMode mode) const;
    void GetSize(KDrawer& drawer, int32_t& width, int32_t& height) const;
    int32_t GetHeightForWidth(KDrawer& drawer, int32_t width, int32_t* outWidth) const;
    int32_t GetWidthForHeight(KDrawer& drawer, int32_t height) const;
    int32_t GetMinimalWidth(KDrawer& drawer) const;
    int32_t GetHeight(KDrawer& drawer) const;
    bool CanWrap() const;
    // Reads "text", "icon", "bitmap", "font", "alignment", "borderx",
    // "bordery" and "spacebetweentextandbitmap".
    void ReadDescription(KXmlNode& node);

    // " # " (space, hash, space) becomes one space.
    static KString CleanText(const KString& text);

    uint16_t contentFlags = 0;
    KString text;
    uint8_t layoutFlags = 8;
    uint8_t alpha = 255;
    int32_t colourIndex = 0;
    KColor explicitColour = KColor(0xFFFFFFFFu);
    TextCallback textCallback;
    int32_t fontIndex = -1;
    uint8_t imageAlignment = 0;
    uint8_t imageAlpha = 255;
    int32_t imageColourIndex = 1;
    int32_t imageKind = 0;
    KImageBase* imageBitmap = nullptr;  // kinds 0 and 1, not owned
    int32_t imageNumber = 0;            // kinds 2 and 3
    ImageCallback imageCallback;        // kind 4
    int32_t imagePosition = 1;          // 0 right of the text, 1 left, 2 below, 3 above
    int32_t spacing = 0;
    PaintCallback paintCallback;
    int16_t ownBorderX = 0;
    int16_t ownBorderY = 0;
    uint8_t placement = 5;

private:
    struct ImageSize {
        int32_t width = 0;
        int32_t height = 0;
    };
    ImageSize SizeOf(KDrawer& drawer, const KImageBase* image) const;
    int32_t Gap(KDrawer& drawer) const;
    KColor TextColour(KDrawer& drawer) const;

    std::unique_ptr<KLabelDrawable> ownedDrawable_;
    KLabelDrawable* drawable_ = nullptr;
    std::unique_ptr<KBitmap> ownedBitmap_;
    std::unique_ptr<KLabelDrawable> richText_;
    // The rich text that paints and measures the label, when that is what
    // it shows (custom content comes first).
    KLabelDrawable* Rich() const {
        return (contentFlags & (kCustom | kRichText)) == kRichText ? richText_.get() : nullptr;
    }
};

struct KTextLabelShared {
    std::atomic<int32_t> count{1};
    KTextLabelData data;
};

class KTextLabel {
public:
    KTextLabel() = default;
    explicit KTextLabel(const KString& text, uint8_t layoutFlags = 24);
    KTextLabel(const KTextLabel& other);
    KTextLabel& operator=(const KTextLabel& other);
    virtual ~KTextLabel();

    KString GetText() const;
    void SetText(const KString& text);
    KImageBase* GetImage(KDrawer& drawer) const;
    void ReadDescription(KXmlNode& node);
    // The content for reading (null for a label never given content).
    const KTextLabelData* Data() const { return shared_ ? &shared_->data : nullptr; }
    // The content for changing: unshared first.
    KTextLabelData& Edit();
    // Whether there is anything to show: a text that is not empty, an image,
    // owner-painted or rich content (dialog rows keep their own caption
    // when given a label without any).
    bool HasContent() const {
        if (!shared_) return false;
        const KTextLabelData& data = shared_->data;
        return (data.contentFlags & ~KTextLabelData::kText) != 0 || !data.text.IsEmpty() || data.textCallback;
    }
    // How many handles share the block (0 without one).
    int32_t ShareCount() const { return shared_ ? shared_->count.load() : 0; }

private:
    void Drop() noexcept;
    KTextLabelShared* shared_ = nullptr;
};

// Empties an array of handle pointers: with keepHandles the slots are only
// nulled (the handles live on elsewhere), else each handle is deleted. With
// freeStorage the array's storage goes too.
void ClearTextLabelArray(KArray<KTextLabel*>& array, bool keepHandles, bool freeStorage);
