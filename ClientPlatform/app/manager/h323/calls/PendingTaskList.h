#pragma once
// CPendingTaskLinkedList: the pending tasks in the order they were added.
// A task erased while a walk is under way (a task being processed may drop
// its group) is only marked, and leaves the list when the outermost walk
// ends, so no walk ever steps on a removed node. The manager's lock guards it.
#include "manager/h323/calls/PendingTask.h"

#include <functional>
#include <list>

namespace H323Control {

class CPendingTaskLinkedList {
public:
    // Takes the task at the tail; the reference stays valid until it leaves.
    CPendingTask& Add(CPendingTask task);
    // The live tasks.
    int GetCount() const { return m_count; }
    // The last live task; null when there is none.
    CPendingTask* Tail();
    CPendingTask* FindByTimer(int timer);
    // Calls `visit` for each live task from the head, through `last` (null:
    // to the end, tasks added meanwhile included); stops when it returns false.
    void Walk(const std::function<bool(CPendingTask&)>& visit, const CPendingTask* last = nullptr);
    void Erase(CPendingTask& task);

private:
    struct SNode {
        CPendingTask task;
        bool erased = false;
    };
    void Purge();

    std::list<SNode> m_nodes;
    int m_count = 0;
    int m_walks = 0;
};

} // namespace H323Control
