#include "plugin/hostparams/KAutomationQueue.h"

#include "plugin/parameters/base/KParameter.h"

#include <algorithm>
#include <cmath>
#include <new>

void KAutomationQueue::Reserve(int32_t count) {
    if (count <= reserved_) return;
    // Records left unbuilt in an older block are built now, so that only
    // the newest block has unbuilt room (a table grows rarely).
    while (unbuiltCount_ > 0) {
        KAutomationEvent* e = BuildUnbuilt();
        e->next = pool_;
        pool_ = e;
    }
    // The missing records in one block: a table of thousands of rows costs
    // one allocation, not one per row, and no write to the block.
    const int32_t more = count - reserved_;
    storage_.push_back(std::make_unique_for_overwrite<RecordRoom[]>(static_cast<std::size_t>(more)));
    unbuilt_ = storage_.back().get();
    unbuiltCount_ = more;
    poolCount_ += more;
    reserved_ = count;
}

KAutomationEvent* KAutomationQueue::BuildUnbuilt() {
    KAutomationEvent* e = new (unbuilt_->bytes) KAutomationEvent;
    ++unbuilt_;
    --unbuiltCount_;
    return e;
}

KAutomationEvent* KAutomationQueue::Take() {
    KAutomationEvent* e = pool_;
    if (e != nullptr) {
        pool_ = e->next;
    } else if (unbuiltCount_ > 0) {
        e = BuildUnbuilt();
    } else {
        return nullptr;
    }
    --poolCount_;
    return e;
}

KAutomationEvent* KAutomationQueue::FindRecord(int32_t row) const {
    for (KAutomationEvent* e = head_; e != nullptr; e = e->next) {
        if (e->row == row) return e;
    }
    return nullptr;
}

const KAutomationEvent* KAutomationQueue::Find(int32_t row) const { return FindRecord(row); }

void KAutomationQueue::Unlink(KAutomationEvent* e) {
    if (e->previous != nullptr) {
        e->previous->next = e->next;
    } else {
        head_ = e->next;
    }
    if (e->next != nullptr) {
        e->next->previous = e->previous;
    } else {
        tail_ = e->previous;
    }
    --activeCount_;
}

void KAutomationQueue::Release(KAutomationEvent* e) {
    Unlink(e);
    e->previous = nullptr;
    e->next = pool_;
    e->row = -1;
    e->parameter = nullptr;
    pool_ = e;
    ++poolCount_;
}

bool KAutomationQueue::Schedule(int32_t row, KParameter& parameter, bool split, int32_t position, double value,
                                double current) {
    if (position == kEndOfBlock) endOfBlock_ = true;
    if (KAutomationEvent* e = FindRecord(row)) {
        if (position == kEndOfBlock) {
            e->points[1] = KAutomationPoint{kEndOfBlock, value};
        } else if (e->count > KAutomationEvent::kMaxPoints - 1) {
            e->points[KAutomationEvent::kMaxPoints - 1] = KAutomationPoint{position, value};
        } else {
            int32_t i = 0;
            while (i < e->count && e->points[i].position < position) ++i;
            // A second value at one position is a jump: both points stay.
            if (i + 1 < e->count && e->points[i].position == position) ++i;
            e->count = i + 1;
            e->points[i] = KAutomationPoint{position, value};
        }
        return true;
    }
    if (std::fabs(current - value) < 1e-8) return true;
    KAutomationEvent* e = Take();
    if (e == nullptr) return false;
    e->row = row;
    e->parameter = &parameter;
    e->split = split;
    e->count = 2;
    e->points[0] = KAutomationPoint{0, current};
    e->points[1] = KAutomationPoint{position, value};
    // New records go to the front.
    e->previous = nullptr;
    e->next = head_;
    if (head_ != nullptr) head_->previous = e;
    head_ = e;
    if (tail_ == nullptr) tail_ = e;
    ++activeCount_;
    return true;
}

void KAutomationQueue::Drop(int32_t row) {
    if (KAutomationEvent* e = FindRecord(row)) Release(e);
}

void KAutomationQueue::Clear() {
    while (head_ != nullptr) Release(head_);
    endOfBlock_ = false;
}

double KAutomationQueue::ValueAtStart(const KAutomationEvent& e) {
    const KAutomationPoint& a = e.points[0];
    const KAutomationPoint& b = e.points[1];
    if (a.position > 0) return a.value;
    const double span = static_cast<double>(b.position) - a.position;
    if (span <= 0.0) return b.value;
    const double into = std::min(span, -static_cast<double>(a.position));
    return std::clamp(a.value + (b.value - a.value) * into / span, 0.0, 1.0);
}

int32_t KAutomationQueue::NextBoundary() const {
    int32_t r = kEndOfBlock;
    for (const KAutomationEvent* e = head_; e != nullptr; e = e->next) r = std::min(r, Boundary(*e));
    return r;
}

int32_t KAutomationQueue::Prepare(int32_t n, int32_t& maxPiece, int32_t finePiece, bool jump) {
    int32_t r = std::min(n, maxPiece);
    if (jump || head_ == nullptr) {
        for (KAutomationEvent* e = head_; e != nullptr; e = e->next) {
            e->parameter->NotifyChanged(e->points[e->count - 1].value);
        }
        Clear();
        return r;
    }
    if (endOfBlock_) {
        endOfBlock_ = false;
        for (KAutomationEvent* e = head_; e != nullptr; e = e->next) {
            for (int32_t i = 0; i < e->count; ++i) {
                if (e->points[i].position == kEndOfBlock) e->points[i].position = n;
            }
        }
    }
    bool split = false;
    for (KAutomationEvent* e = head_; e != nullptr; e = e->next) {
        r = std::min(r, Boundary(*e));
        split = split || e->split;
    }
    if (split) {
        maxPiece = finePiece;
        r = std::min(r, finePiece);
    }
    for (KAutomationEvent* e = head_; e != nullptr; e = e->next) e->parameter->NotifyChanged(ValueAtStart(*e));
    return r;
}

int32_t KAutomationQueue::Process(int32_t len, int32_t limit) {
    int32_t r = limit;
    KAutomationEvent* e = head_;
    while (e != nullptr) {
        KAutomationEvent* next = e->next;
        for (int32_t i = 0; i < e->count; ++i) {
            if (e->points[i].position != kEndOfBlock) e->points[i].position -= len;
        }
        e->parameter->NotifyChanged(ValueAtStart(*e));
        bool finished = false;
        while (e->points[1].position <= 0) {
            if (e->count >= 3) {
                std::copy(e->points + 1, e->points + e->count, e->points);
                --e->count;
            } else {
                e->parameter->NotifyChanged(e->points[e->count - 1].value);
                Release(e);
                finished = true;
                break;
            }
        }
        if (!finished) r = std::min(r, Boundary(*e));
        e = next;
    }
    return r;
}

void KAutomationQueue::Finish() {
    KAutomationEvent* e = head_;
    while (e != nullptr) {
        KAutomationEvent* next = e->next;
        e->parameter->NotifyChanged(ValueAtStart(*e));
        if (e->count <= 2 && e->points[1].position <= 0) Release(e);
        e = next;
    }
}
