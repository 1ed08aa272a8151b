/*
 * Forwards flat C calls to one event manager and one data manager, each held in a slot of this
 * file. Start and Stop control a manager's lifetime, and the other forwarding calls first ask the
 * slot for a started manager. The two are linked: freeing an event queue consumes its leftover
 * payloads through the data functions here.
 */
#include "sipua/events/ManagerFunctions.h"

#include "sipua/events/DataManager.h"
#include "sipua/events/EventManager.h"
#include "sipua/events/ManagerSlot.h"

#include "sipua/support/Str.h"

namespace {

CManagerSlot<CEventManager> eventManager;
CManagerSlot<CDataManager> dataManager;

} // namespace

uint32_t EventMgr_Init(int32_t user)
{
    return eventManager.Start(user);
}

uint32_t EventMgr_Shutdown(int32_t user)
{
    // With users 0 and 3 started, stopping 0 answers the general failure and keeps the manager;
    // stopping 3 then succeeds and the manager is deleted.
    return eventManager.Stop(user);
}

uint32_t EventMgr_CreateEventQueue(int32_t ownerId, const int32_t* eventTypes, int32_t count, int32_t capacity,
                                   SEventQueue** queue)
{
    CEventManager* manager = eventManager.Started();
    return manager != nullptr ? manager->CreateEventQueue(ownerId, eventTypes, count, capacity, queue)
                              : ZHSIP::kGeneralFailureCode;
}

void EventMgr_DestroyEventQueue(SEventQueue* queue)
{
    if (CEventManager* manager = eventManager.Started())
        manager->DestroyEventQueue(queue);
}

void EventMgr_PutEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload, int32_t length)
{
    // The manager's result is dropped, so a producer does not learn that no queue has the type
    // (kInvalidType).
    if (CEventManager* manager = eventManager.Started())
        manager->PutEvent(ownerId, name, eventType, payload, length);
}

uint32_t EventMgr_PutTimedEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload,
                                int32_t length, int32_t seconds, int32_t* eventId)
{
    CEventManager* manager = eventManager.Started();
    return manager != nullptr ? manager->PutTimedEvent(ownerId, name, eventType, payload, length, seconds, eventId)
                              : ZHSIP::kGeneralFailureCode;
}

uint32_t EventMgr_CancelEvent(int32_t eventId)
{
    CEventManager* manager = eventManager.Started();
    // The two failures differ: kGeneralFailureCode here means no started manager, while the
    // manager's kQueueFailure means no such timed event is pending.
    return manager != nullptr ? manager->CancelEvent(eventId) : ZHSIP::kGeneralFailureCode;
}

uint32_t EventMgr_GetEvent(SEventQueue* queue, SEventRecord* event)
{
    CEventManager* manager = eventManager.Started();
    return manager != nullptr ? manager->GetEvent(queue, event) : ZHSIP::kGeneralFailureCode;
}

uint32_t DataMgr_Init(int32_t user)
{
    return dataManager.Start(user);
}

uint32_t DataMgr_Shutdown(int32_t user)
{
    // FreeEventQueue needs a started data manager to consume leftover payloads, so the event
    // queues should be freed before the last user stops this one.
    return dataManager.Stop(user);
}

uint32_t DataMgr_CreateDataTuple(const void* bytes, int32_t length, int32_t* id)
{
    CDataManager* manager = dataManager.Started();
    return manager != nullptr ? manager->CreateDataTuple(bytes, length, id) : ZHSIP::kGeneralFailureCode;
}

uint32_t DataMgr_ConsumeDataTuple(int32_t id, void* buffer, int32_t* length)
{
    // On entry *length holds the buffer's size, as DiscardDataTuple sets it.
    CDataManager* manager = dataManager.Started();
    return manager != nullptr ? manager->ConsumeDataTuple(id, buffer, length) : ZHSIP::kGeneralFailureCode;
}

uint32_t DataMgr_GetDataTupleLength(int32_t id, int32_t* length)
{
    CDataManager* manager = dataManager.Started();
    return manager != nullptr ? manager->GetDataTupleLength(id, length) : ZHSIP::kGeneralFailureCode;
}

void LineMgr_GetVersion(ZHSIP::CStr& version)
{
    // Text already in the string stays in front: "v" becomes "v1.05.001".
    version.Append("1");
    version.Append(".");
    version.Append("05");
    version.Append(".");
    version.Append("001");
}
