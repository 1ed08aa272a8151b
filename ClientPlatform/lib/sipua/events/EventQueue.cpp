/*
 * Builds an event queue around a blocking FIFO and takes it down again. Teardown keeps a fixed
 * order: switch the FIFO to get-only, drain it, close it and wake the taker, then take the queue's
 * lock before deleting.
 */
#include "sipua/events/EventQueue.h"

#include "sipua/events/DataManager.h"
#include "sipua/events/ManagerFunctions.h"

namespace {

// ZHSIP::CBlockingQueue::SetState modes.
constexpr int32_t kGetOnly = 2;
constexpr int32_t kClosed = 0;

ZHSIP::CBlockingQueue* MakeFifo(int32_t capacity)
{
    return capacity < 1 ? new ZHSIP::CBlockingQueue() : new ZHSIP::CBlockingQueue(capacity);
}

} // namespace

SEventQueue::SEventQueue(int32_t ownerId, int32_t capacity) : fifo(MakeFifo(capacity)), ownerId(ownerId) {}

void DiscardDataTuple(int32_t dataId)
{
    if (dataId < 1)
        return;
    // Consuming a tuple is what frees it, so its bytes go into a buffer of the maximum length and
    // are dropped.
    uint8_t scratch[CDataManager::kMaxTupleLength];
    int32_t length = CDataManager::kMaxTupleLength;
    DataMgr_ConsumeDataTuple(dataId, scratch, &length);
}

void FreeEventQueue(SEventQueue* queue)
{
    queue->fifo->SetState(kGetOnly);
    while (auto* record = static_cast<SEventRecord*>(queue->fifo->Get(false))) {
        DiscardDataTuple(record->dataId);
        delete record;
    }
    queue->fifo->SetState(kClosed);
    queue->fifo->WakeAll();
    // Once the lock is ours, no taker is inside the queue any more.
    queue->lock.Lock(__func__, __FILE__, __LINE__);
    DiscardDataTuple(queue->lastDataId);
    // The lock is a member of the queue, so it is released before the delete destroys it.
    queue->lock.Unlock();
    delete queue;
}
