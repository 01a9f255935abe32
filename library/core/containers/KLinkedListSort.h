#pragma once
// Sorts a doubly linked list in place by alternating forward and backward
// passes that swap neighbours in the wrong order, until a pass swaps nothing
// (stable: equal neighbours are never swapped). Nodes move by their links,
// so every pointer to a node (a list's current node) keeps its node; only
// the head is rewritten. Node has members `prev` and `next` (null at the
// ends); compare(a, b) > 0 when a must go after b. Lists of fewer than two
// nodes are left alone.
namespace kcontainer {

template <typename Node>
void SwapWithNext(Node*& head, Node* a) {
    Node* b = a->next;
    Node* before = a->prev;
    Node* after = b->next;
    if (before != nullptr)
        before->next = b;
    else
        head = b;
    b->prev = before;
    b->next = a;
    a->prev = b;
    a->next = after;
    if (after != nullptr) after->prev = a;
}

template <typename Node, typename Compare>
void SortLinkedList(Node*& head, Compare compare) {
    if (head == nullptr || head->next == nullptr) return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        Node* node = head;
        while (node->next != nullptr) {
            if (compare(*node, *node->next) > 0) {
                SwapWithNext(head, node);  // node is now one further on
                swapped = true;
            } else {
                node = node->next;
            }
        }
        if (!swapped) break;
        swapped = false;
        // node is the tail: bubble the smallest back to the front.
        while (node->prev != nullptr) {
            if (compare(*node->prev, *node) > 0) {
                SwapWithNext(head, node->prev);  // node is now one nearer the head
                swapped = true;
            } else {
                node = node->prev;
            }
        }
    }
}

}  // namespace kcontainer
