#pragma once
// ZHSIP::CLinkedList: a doubly linked list of element pointers with one
// built-in iteration cursor.
//
// The list owns its nodes, never the elements: whoever fills a list frees
// its elements before destroying it. The cursor is a current, a previous and
// a next node; GetFirst starts a walk, GetNext goes on, EndIteration clears
// it. IndexOf, GetAt and the Find family walk with that same cursor (so a
// derived list that guards the walk guards them too) and, except where said,
// end the iteration. Nothing here is thread-safe; see CMutexList.
//
// Find, FindAndHold and FindNext treat every element as a CListElement:
// only lists whose elements were inserted as CListElement pointers may use
// them.
#include <cstdint>

namespace ZHSIP {

class CListElement;

class CLinkedList {
public:
    CLinkedList() = default;
    // Frees every node; the elements are untouched.
    virtual ~CLinkedList();
    CLinkedList(const CLinkedList&) = delete;
    CLinkedList& operator=(const CLinkedList&) = delete;

    // A position below 0 appends; 0 inserts at the head; n inserts before
    // the element at position n, or appends when the list is shorter.
    // Returns the position taken.
    virtual int32_t Insert(void* element, int32_t position);
    // Unlinks the first node that holds exactly this pointer: 0, or -1 when
    // absent. A cursor on that node steps back as in RemoveCurrent.
    virtual int32_t Remove(void* element);
    // Removes the element at the position (a negative one takes the last)
    // and returns it; null for a position at or past the end. A cursor on
    // that node steps back as in RemoveCurrent.
    virtual void* RemoveAt(int32_t position);
    // The position of the pointer, or -1.
    virtual int32_t IndexOf(void* element);
    // The element at the position (a negative one gives the last), or null
    // past the end.
    virtual void* GetAt(int32_t position);
    // The old tail becomes the head and the old head the tail.
    virtual void Reverse();
    // Puts the cursor on the head and returns its element, or null.
    virtual void* GetFirst();
    // Advances the cursor and returns its element; null at the end or when
    // no iteration runs.
    virtual void* GetNext();
    // Unlinks the cursor's node and returns its element (null without one).
    // The cursor steps back to the previous node, so that GetNext goes on
    // with the node that followed.
    virtual void* RemoveCurrent();
    // Inserts before the cursor's node and makes the new node the cursor's
    // previous one; appends when the cursor is past the end or on no node.
    virtual void InsertAtCursor(void* element);
    virtual void EndIteration();
    // The first element from the head whose Compare answers 0, or null.
    virtual CListElement* Find(intptr_t key, intptr_t secondKey);
    // As Find, but a found element stays the cursor (for RemoveCurrent or
    // FindNext) and the iteration goes on; it ends when nothing is found.
    virtual CListElement* FindAndHold(intptr_t key, intptr_t secondKey);
    // The next element after the cursor that answers 0, the cursor kept on
    // it; none: the iteration ends and the result is null.
    virtual CListElement* FindNext(intptr_t key, intptr_t secondKey);
    virtual int32_t GetCount() const { return m_count; }

protected:
    // Frees every node and clears the cursor.
    void FreeNodes();

private:
    struct SNode {
        void* element;
        SNode* next;
        SNode* previous;
    };

    // Links a new node before `before`, or at the tail when it is null.
    SNode* LinkBefore(SNode* before, void* element);
    // Unlinks and frees the node, moving the cursor off it; returns its element.
    void* Unlink(SNode* node);
    // The first node from the cursor on whose element answers 0, or null.
    CListElement* MatchFromCursor(void* element, intptr_t key, intptr_t secondKey);

    SNode* m_head = nullptr;
    SNode* m_tail = nullptr;
    SNode* m_current = nullptr;
    SNode* m_previous = nullptr;
    SNode* m_next = nullptr;
    int32_t m_count = 0;
};

} // namespace ZHSIP
