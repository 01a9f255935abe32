#include "gui/drawing/bitmaps/KImageBase.h"

KImageTexture::~KImageTexture() = default;
KImageAttachment::~KImageAttachment() = default;
KImageBase::~KImageBase() = default;

void* KImageBase::AttachmentObject(int32_t slot) const {
    const Slot& s = attachments_[slot];
    return s.owned ? static_cast<void*>(s.owned.get()) : s.borrowed;
}

void KImageBase::SetAttachment(int32_t slot, int32_t key, std::unique_ptr<KImageAttachment> owned) {
    ClearAttachment(slot);
    Slot& s = attachments_[slot];
    s.key = key;
    s.kind = kOwnedAttachment;
    s.owned = std::move(owned);
}

void KImageBase::SetAttachment(int32_t slot, int32_t key, uint32_t kind, void* borrowed) {
    ClearAttachment(slot);
    Slot& s = attachments_[slot];
    s.key = key;
    // A borrowed object is never destroyed by the slot, whatever its kind says.
    s.kind = kind;
    s.borrowed = borrowed;
}

void KImageBase::ClearAttachment(int32_t slot) {
    Slot& s = attachments_[slot];
    s.owned.reset();
    s.borrowed = nullptr;
    s.key = -1;
    s.kind = 0;
}
