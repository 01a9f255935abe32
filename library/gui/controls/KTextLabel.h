#pragma once
// A caption as controls carry it: a shared, copy-on-write text with its
// layout flags (the text style of dialogs is 24). Copies share one block
// until one of them is changed. A label has content when its text is not
// empty or it holds rich text.
#include "core/text/KString.h"

#include <cstdint>
#include <memory>

class KTextLabel {
public:
    KTextLabel() = default;
    KTextLabel(const KString& text, uint32_t layoutFlags)
        : block_(std::make_shared<Block>(Block{text, layoutFlags, false})) {}
    // A label of marked-up rich text.
    static KTextLabel RichText(const KString& markup, uint32_t layoutFlags) {
        KTextLabel label(markup, layoutFlags);
        label.block_->rich = true;
        return label;
    }

    bool HasContent() const { return block_ && (block_->rich || !block_->text.IsEmpty()); }
    bool IsRichText() const { return block_ && block_->rich; }
    const KString& GetText() const {
        static const KString empty;
        return block_ ? block_->text : empty;
    }
    uint32_t GetLayoutFlags() const { return block_ ? block_->flags : 0; }
    void SetLayoutFlags(uint32_t flags) { Unique().flags = flags; }
    void SetText(const KString& text) { Unique().text = text; }
    // How many labels share the block (0 for an empty handle).
    long ShareCount() const { return block_ ? block_.use_count() : 0; }

private:
    struct Block {
        KString text;
        uint32_t flags = 0;
        bool rich = false;
    };
    Block& Unique() {
        if (!block_)
            block_ = std::make_shared<Block>();
        else if (block_.use_count() > 1)
            block_ = std::make_shared<Block>(*block_);
        return *block_;
    }
    std::shared_ptr<Block> block_;
};

// Fills a label with a text and a layout and style value.
inline void MakeTextLabel(KTextLabel& label, const char* text, uint32_t style) {
    label = KTextLabel(KString::FromLatin1(text), style);
}
