#pragma once
// One event queue of the event manager: the records put for its consumer,
// the owner whose events it takes and the data tuple of the record taken
// last, whose payload the next take frees when the consumer left it.
#include "sipua/events/EventRecord.h"

#include "sipua/support/BlockingQueue.h"

#include "core/base/ZHSyncLock.h"

#include <cstdint>
#include <memory>

struct SEventQueue {
    // A capacity below 1 makes a queue that grows in steps of 128 records;
    // any other a queue that refuses records beyond it.
    SEventQueue(int32_t ownerId, int32_t capacity);

    // Owned SEventRecord pointers.
    const std::unique_ptr<ZHSIP::CBlockingQueue> fifo;
    // Held by a taker for its whole wait, and by the queue's release until
    // that taker has left.
    com::qelto::sip::ZHSyncLock lock;
    // -2 takes the events of every owner.
    const int32_t ownerId;
    // Guarded by lock.
    int32_t lastDataId = 0;
};

// Frees a data tuple that its consumer may not have read: an ID below 1 or
// a tuple already consumed is left alone.
void DiscardDataTuple(int32_t dataId);

// Frees the queue with every record and payload still in it. A consumer
// waiting on it is woken with nothing, and the queue goes once it has left.
void FreeEventQueue(SEventQueue* queue);
