#pragma once
// An iterator over a singly linked list whose nodes start with the pointer
// to the next node, followed by the payload; the list knows its first and
// last node.
template <typename P>
struct KListNode {
    KListNode* next;
    P payload;
};

template <typename P>
struct KLinkedList {
    KListNode<P>* first = nullptr;
    KListNode<P>* last = nullptr;
};

template <typename P>
class KListIterator {
public:
    explicit KListIterator(KLinkedList<P>& list) : list_(&list), current_(list.first) {}

    bool IsEnd() const { return current_ == nullptr; }
    void First() { current_ = list_->first; }
    void Last() { current_ = list_->last; }
    // The current payload (a placeholder at the end: test IsEnd first).
    P* Current() { return current_ ? &current_->payload : Placeholder(); }
    // The current payload; then moves to the next node.
    P* Next() {
        if (!current_) return Placeholder();
        P* payload = &current_->payload;
        current_ = current_->next;
        return payload;
    }
    // The current payload; then moves to the node before it (found by walking
    // from the first node), or to the end when it was the first.
    P* Previous() {
        if (!current_) return Placeholder();
        P* payload = &current_->payload;
        KListNode<P>* node = list_->first;
        if (node == current_) {
            current_ = nullptr;
        } else {
            while (node && node->next != current_) node = node->next;
            current_ = node;
        }
        return payload;
    }

private:
    P* Placeholder() { return reinterpret_cast<P*>(&placeholder_); }

    KLinkedList<P>* list_;
    KListNode<P>* current_;
    alignas(P) unsigned char placeholder_[sizeof(P)] = {};
};
