#pragma once
// What a 32-bit bitmap (KBitmap) and an 8-bit coverage mask (KAlphaMask)
// share: the size (the width is also the row stride: rows follow one another
// without padding), the inclusive clip rectangle that drawing may touch, the
// flags, eight attachment slots, and the texture the OpenGL drawer made of
// the image, which the image owns.
//
// The changed flag is set by every operation that alters the pixels or the
// size and cleared only by the texture cache after an upload, so a texture
// reflects the pixels while the flag is clear.
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>
#include <memory>

// The OpenGL texture cache's object for one image; the image owns it.
class KImageTexture {
public:
    virtual ~KImageTexture();
};

// An object owned by an attachment slot of kind kOwnedAttachment.
class KImageAttachment {
public:
    virtual ~KImageAttachment();
};

class KImageBase {
public:
    // Bit 0: the pixels or the size changed since the last upload.
    static constexpr uint8_t kChanged = 1;
    // Bit 1: the OpenGL drawer enlarges the image without smoothing.
    static constexpr uint8_t kEnlargeNearest = 2;
    // Bit 2: labels draw the image in style units (size / unit divisor).
    static constexpr uint8_t kScaledWithStyle = 4;

    static constexpr int32_t kAttachmentSlots = 8;
    static constexpr uint32_t kOwnedAttachment = 2;

    KImageBase() = default;
    KImageBase(const KImageBase&) = delete;
    KImageBase& operator=(const KImageBase&) = delete;
    virtual ~KImageBase();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    KSize Size() const { return {width_, height_}; }
    const KRect& Clip() const { return clip_; }
    // The full rectangle (0, 0, width - 1, height - 1).
    KRect Bounds() const { return {0, 0, width_ - 1, height_ - 1}; }

    uint8_t Flags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    bool IsChanged() const { return (flags_ & kChanged) != 0; }
    void SetChanged() { flags_ |= kChanged; }
    void ClearChanged() { flags_ &= static_cast<uint8_t>(~kChanged); }

    int8_t UnitDivisor() const { return unitDivisor_; }
    void SetUnitDivisor(int8_t divisor) { unitDivisor_ = divisor; }

    // Attachment slots: a key (-1 when free), a kind and an object; a slot of
    // kind kOwnedAttachment owns its object.
    int32_t AttachmentKey(int32_t slot) const { return attachments_[slot].key; }
    uint32_t AttachmentKind(int32_t slot) const { return attachments_[slot].kind; }
    void* AttachmentObject(int32_t slot) const;
    void SetAttachment(int32_t slot, int32_t key, std::unique_ptr<KImageAttachment> owned);
    void SetAttachment(int32_t slot, int32_t key, uint32_t kind, void* borrowed);
    // Destroys an owned object; the key becomes -1 and the kind 0.
    void ClearAttachment(int32_t slot);

    KImageTexture* Texture() const { return texture_.get(); }
    void SetTexture(std::unique_ptr<KImageTexture> texture) { texture_ = std::move(texture); }
    void DestroyTexture() { texture_.reset(); }

protected:
    // Size 0 x 0 and the empty clip (0, 0, -1, -1); nothing else.
    void ResetSize() {
        width_ = 0;
        height_ = 0;
        clip_ = KRect{};
    }
    // The size and the full clip.
    void SetSizeAndFullClip(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
        clip_ = Bounds();
    }
    void SetClipRect(const KRect& clip) { clip_ = clip; }

private:
    struct Slot {
        int32_t key = -1;
        uint32_t kind = 0;
        void* borrowed = nullptr;
        std::unique_ptr<KImageAttachment> owned;
    };

    int32_t width_ = 0;
    int32_t height_ = 0;
    KRect clip_;
    uint8_t flags_ = kScaledWithStyle;
    int8_t unitDivisor_ = 1;
    Slot attachments_[kAttachmentSlots];
    std::unique_ptr<KImageTexture> texture_;
};
