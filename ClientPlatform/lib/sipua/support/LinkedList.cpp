#include "sipua/support/LinkedList.h"

#include "sipua/support/ListElement.h"

#include <utility>

namespace ZHSIP {

CLinkedList::~CLinkedList()
{
    FreeNodes();
}

void CLinkedList::FreeNodes()
{
    while (m_head != nullptr) {
        SNode* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_current = m_previous = m_next = nullptr;
    m_count = 0;
}

CLinkedList::SNode* CLinkedList::LinkBefore(SNode* before, void* element)
{
    SNode* node = new SNode{element, before, before != nullptr ? before->previous : m_tail};
    if (node->previous != nullptr)
        node->previous->next = node;
    else
        m_head = node;
    if (before != nullptr)
        before->previous = node;
    else
        m_tail = node;
    ++m_count;
    return node;
}

void* CLinkedList::Unlink(SNode* node)
{
    // A cursor left on a freed node would be followed by the next GetNext.
    if (node == m_current) {
        m_current = node->previous;
        m_previous = m_current != nullptr ? m_current->previous : nullptr;
        m_next = node->next;
    } else {
        if (node == m_next)
            m_next = node->next;
        if (node == m_previous)
            m_previous = node->previous;
    }
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_head = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        m_tail = node->previous;
    --m_count;
    void* element = node->element;
    delete node;
    return element;
}

int32_t CLinkedList::Insert(void* element, int32_t position)
{
    if (position < 0 || position >= m_count) {
        LinkBefore(nullptr, element);
        return m_count - 1;
    }
    SNode* before = m_head;
    for (int32_t i = 0; i < position; ++i)
        before = before->next;
    LinkBefore(before, element);
    return position;
}

int32_t CLinkedList::Remove(void* element)
{
    for (SNode* node = m_head; node != nullptr; node = node->next) {
        if (node->element == element) {
            Unlink(node);
            return 0;
        }
    }
    return -1;
}

void* CLinkedList::RemoveAt(int32_t position)
{
    if (m_count == 0 || position >= m_count)
        return nullptr;
    if (position < 0)
        return Unlink(m_tail);
    SNode* node = m_head;
    for (int32_t i = 0; i < position; ++i)
        node = node->next;
    return Unlink(node);
}

int32_t CLinkedList::IndexOf(void* element)
{
    int32_t index = 0;
    for (void* candidate = GetFirst(); m_current != nullptr; candidate = GetNext(), ++index) {
        if (candidate == element) {
            EndIteration();
            return index;
        }
    }
    EndIteration();
    return -1;
}

void* CLinkedList::GetAt(int32_t position)
{
    void* element = GetFirst();
    // Read after GetFirst, which a guarded list holds its lock from.
    const int32_t target = position < 0 ? m_count - 1 : position;
    for (int32_t index = 0; m_current != nullptr && index < target; ++index)
        element = GetNext();
    void* result = (m_current != nullptr && target >= 0) ? element : nullptr;
    EndIteration();
    return result;
}

void CLinkedList::Reverse()
{
    for (SNode* node = m_head; node != nullptr; node = node->previous)
        std::swap(node->next, node->previous);
    std::swap(m_head, m_tail);
    // A cursor on a node walks on in the new order; one past the end stays there.
    if (m_current != nullptr)
        std::swap(m_previous, m_next);
}

void* CLinkedList::GetFirst()
{
    m_current = m_head;
    m_previous = nullptr;
    m_next = m_head != nullptr ? m_head->next : nullptr;
    return m_head != nullptr ? m_head->element : nullptr;
}

void* CLinkedList::GetNext()
{
    if (m_current == nullptr && m_next == nullptr)
        return nullptr;
    m_previous = m_current;
    m_current = m_next;
    m_next = m_current != nullptr ? m_current->next : nullptr;
    return m_current != nullptr ? m_current->element : nullptr;
}

void* CLinkedList::RemoveCurrent()
{
    return m_current != nullptr ? Unlink(m_current) : nullptr;
}

void CLinkedList::InsertAtCursor(void* element)
{
    m_previous = LinkBefore(m_current, element);
}

void CLinkedList::EndIteration()
{
    m_current = m_previous = m_next = nullptr;
}

CListElement* CLinkedList::MatchFromCursor(void* element, intptr_t key, intptr_t secondKey)
{
    for (; m_current != nullptr; element = GetNext()) {
        auto* candidate = static_cast<CListElement*>(element);
        if (candidate != nullptr && candidate->Compare(key, secondKey) == 0)
            return candidate;
    }
    return nullptr;
}

CListElement* CLinkedList::Find(intptr_t key, intptr_t secondKey)
{
    CListElement* found = MatchFromCursor(GetFirst(), key, secondKey);
    EndIteration();
    return found;
}

CListElement* CLinkedList::FindAndHold(intptr_t key, intptr_t secondKey)
{
    CListElement* found = MatchFromCursor(GetFirst(), key, secondKey);
    if (found == nullptr)
        EndIteration();
    return found;
}

CListElement* CLinkedList::FindNext(intptr_t key, intptr_t secondKey)
{
    CListElement* found = MatchFromCursor(GetNext(), key, secondKey);
    if (found == nullptr)
        EndIteration();
    return found;
}

} // namespace ZHSIP
