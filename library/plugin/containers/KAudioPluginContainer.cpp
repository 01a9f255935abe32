#include "plugin/containers/KAudioPluginContainer.h"

#include "plugin/base/frame/KBlockFrameNested.h"
#include "plugin/containers/KChildEntry.h"
#include "plugin/containers/KContainerContext.h"

#include <algorithm>

// A container's context record: its children's records go with it.
KContainerContext::~KContainerContext() {
    for (int32_t i = 0; i < laidOut; ++i) Child(i)->~KProcessContext();
}

void KContainerContext::Visit() {
    for (int32_t i = 0; i < laidOut; ++i) Child(i)->Visit();
}

namespace {

constexpr int32_t kBaseRecord = KProcessContext::Aligned(sizeof(KProcessContext));

}  // namespace

KContainerContext* KAudioPluginContainer::CurrentRecord(KProcessContext* context) const {
    if (context == nullptr || context->owner != this) return nullptr;
    auto* record = static_cast<KContainerContext*>(context);
    return record->id == GetContextId() ? record : nullptr;
}

void KAudioPluginContainer::LayOutChildren(KContainerContext& record, int32_t budget) {
    const int32_t start = KProcessContext::Aligned(static_cast<std::size_t>(record.count) * sizeof(int32_t));
    int32_t c = start;
    for (int32_t i = 0; i < record.count; ++i) {
        KAudioPlugin& child = GetContextChild(i);
        KChildEntry entry(child);
        // A child that changed since the sizing pass could overrun the
        // caller's memory: that stops the layout like a busy child.
        const int32_t wanted =
            KProcessContext::Aligned(static_cast<std::size_t>(std::max(child.GetContextSize(nullptr), kBaseRecord)));
        if (!entry.Entered() || c - start + wanted > budget) {
            --record.id;
            return;
        }
        record.table[i] = c;
        void* at = reinterpret_cast<char*>(record.table) + c;
        int32_t d = child.GetContextSize(at);
        if (d < kBaseRecord) {
            new (at) KProcessContext(&child);
            d = kBaseRecord;
        }
        record.Child(i)->owner = &child;
        record.laidOut = i + 1;
        c += KProcessContext::Aligned(static_cast<std::size_t>(d));
    }
}

bool KAudioPluginContainer::BeginContext(const KContextNote* note, KProcessContext* context) {
    KContainerContext* record = CurrentRecord(context);
    if (record == nullptr) return false;
    for (int32_t i = 0; i < record->laidOut; ++i) {
        KAudioPlugin& child = GetContextChild(i);
        KChildEntry entry(child);
        if (!entry.Entered()) return false;
        KProcessContext* own = record->Child(i);
        own->active = MayRun(i, note, context);
        if (own->active) own->active = child.BeginContext(note, own);
    }
    return true;
}

void KAudioPluginContainer::ForwardHook(int32_t hook, const KContextNote* note, KProcessContext* context) {
    KContainerContext* record = CurrentRecord(context);
    if (record == nullptr) return;
    for (int32_t i = 0; i < record->laidOut; ++i) {
        KAudioPlugin& child = GetContextChild(i);
        KChildEntry entry(child);
        KProcessContext* own = record->Child(i);
        if (!entry.Entered() || !own->active) continue;
        switch (hook) {
        case 1: child.ContextHook1(note, own); break;
        case 2: child.ContextHook2(note, own); break;
        case 3: child.ContextHook3(note, own); break;
        default: child.ContextHook4(note, own); break;
        }
    }
}

void KAudioPluginContainer::ContextHook1(const KContextNote* note, KProcessContext* context) {
    ForwardHook(1, note, context);
}
void KAudioPluginContainer::ContextHook2(const KContextNote* note, KProcessContext* context) {
    ForwardHook(2, note, context);
}
void KAudioPluginContainer::ContextHook3(const KContextNote* note, KProcessContext* context) {
    ForwardHook(3, note, context);
}
void KAudioPluginContainer::ContextHook4(const KContextNote* note, KProcessContext* context) {
    ForwardHook(4, note, context);
}

void KAudioPluginContainer::PrepareBlock() {
    KAudioPlugin::PrepareBlock();
    // The bounds once: a module's preparation never changes the slot list.
    for (const auto& slot : Slots()) slot->Module().Frame().PrepareBlockFromParent(slot->Module());
}
