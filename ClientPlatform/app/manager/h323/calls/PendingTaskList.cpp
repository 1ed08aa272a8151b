/*
 * Keeps the pending tasks in a std::list, whose nodes do not move when others come or go, so a
 * pointer to a task holds while its node is in the list. Lookups pass over nodes marked as erased,
 * and the count of running walks decides whether Erase unlinks a node at once or leaves it to
 * Purge.
 */
#include "manager/h323/calls/PendingTaskList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstdint>

namespace H323Control {

CPendingTask& CPendingTaskLinkedList::Add(CPendingTask task)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CPendingTaskLinkedList::Add() enter: count = %d, newNode=%x",
                           m_count, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&task)));
    m_nodes.push_back(SNode{std::move(task), false});
    ++m_count;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CPendingTaskLinkedList::Add() leaving: count = %d", m_count);
    return m_nodes.back().task;
}

CPendingTask* CPendingTaskLinkedList::Tail()
{
    for (auto node = m_nodes.rbegin(); node != m_nodes.rend(); ++node)
        if (!node->erased)
            return &node->task;
    return nullptr;
}

CPendingTask* CPendingTaskLinkedList::FindByTimer(int timer)
{
    for (SNode& node : m_nodes)
        if (!node.erased && node.task.timer == timer)
            return &node.task;
    return nullptr;
}

void CPendingTaskLinkedList::Walk(const std::function<bool(CPendingTask&)>& visit, const CPendingTask* last)
{
    ++m_walks;
    for (auto node = m_nodes.begin(); node != m_nodes.end(); ++node) {
        // Noted for erased nodes as well, so the walk still ends at `last` when an earlier visit
        // erased it. Otherwise it would run on into tasks added meanwhile.
        const bool atLast = &node->task == last;
        if (!node->erased && !visit(node->task))
            break;
        if (atLast)
            break;
    }
    if (--m_walks == 0)
        Purge();
}

void CPendingTaskLinkedList::Erase(CPendingTask& task)
{
    for (auto node = m_nodes.begin(); node != m_nodes.end(); ++node) {
        // A node already marked is passed over, so erasing a task twice during a walk lowers the
        // count once.
        if (&node->task != &task || node->erased)
            continue;
        --m_count;
        if (m_walks > 0)
            node->erased = true;
        else
            m_nodes.erase(node);
        return;
    }
}

void CPendingTaskLinkedList::Purge()
{
    m_nodes.remove_if([](const SNode& node) { return node.erased; });
}

} // namespace H323Control
