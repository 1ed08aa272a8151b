#pragma once
// ZHSIP::CBlockingQueue: a queue of item pointers between any number of
// producers and the getters that block until an item comes.
//
// The queue never owns its items. Getters that find nothing wait in the
// order they came, and each Put hands its item to the first of them. Two
// switches control the queue: while put is off, Put refuses items; while get
// is off, Get returns null at once (a getter already waiting is still served
// by the next Put). All state is guarded by the queue's lock; the wait itself
// happens outside it. The owner destroys a queue only after its getters have
// been woken (WakeAll) and have left Get.
#include "sipua/support/Fifo.h"
#include "sipua/support/LinkedList.h"

#include "core/base/ZHSyncLock.h"

#include <cstdint>

namespace ZHSIP {

class CBlockingQueue {
public:
    // A growable queue of 128 slots.
    CBlockingQueue();
    // A queue of that many slots that does not grow (0 or less: 128).
    explicit CBlockingQueue(int32_t capacity);
    // Wakes every waiter with nothing.
    ~CBlockingQueue();
    CBlockingQueue(const CBlockingQueue&) = delete;
    CBlockingQueue& operator=(const CBlockingQueue&) = delete;

    // 0 or less: put and get off; 1: put on, get off; 2: put off, get on;
    // 3 or more: both on.
    void SetState(int32_t mode);
    // Queues the item and wakes the first waiting getter: 0. -1 when put is
    // off, the queue is full and does not grow, or the item is null.
    int32_t Put(void* item);
    // The oldest item. Null when get is off, or without `wait` when nothing
    // is there or other getters wait already. With `wait` the caller waits,
    // without a time limit, behind the getters already waiting; a getter
    // woken by WakeAll returns null.
    void* Get(bool wait);
    // Every waiting getter returns null.
    void WakeAll();
    // How many getters wait.
    int32_t GetWaiterCount();

private:
    struct SWaiter;

    // Lock held: takes every waiter out of the list and wakes it with -1.
    void AbortWaiters();

    CFifo m_items;
    com::qelto::sip::ZHSyncLock m_lock;
    // SWaiter records, first come first.
    CLinkedList m_waiters;
    bool m_putEnabled = true;
    bool m_getEnabled = true;
};

} // namespace ZHSIP
