#pragma once
// The flat functions through which the SIP adaptor, the transport and the
// event listener drive the user agent's managers: the event manager, the data
// manager and the line manager, each a process-wide singleton.
//
// A start function (EventMgr_Init, DataMgr_Init) creates its manager when
// missing and marks it started once the manager's Init succeeded; a stop
// function forwards to the manager's Shutdown and deletes the manager when
// that succeeds, which only the last user's stop does. Every other function
// needs a started manager: without one it returns kGeneralFailureCode
// (0x41000000), or does nothing when it has no result. Results of the
// managers pass through unchanged.
//
// The functions take no lock of their own: callers keep starts and stops
// apart from the other calls; everything else is serialised inside the
// managers.
#include "sipua/events/EventRecord.h"

#include <cstdint>

namespace ZHSIP {
class CStr;
}

extern "C" {

// Event manager. `user` is a bit number, 0 to 31.
uint32_t EventMgr_Init(int32_t user);
uint32_t EventMgr_Shutdown(int32_t user);
uint32_t EventMgr_CreateEventQueue(int32_t ownerId, const int32_t* eventTypes, int32_t count, int32_t capacity,
                                   SEventQueue** queue);
void EventMgr_DestroyEventQueue(SEventQueue* queue);
void EventMgr_PutEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload, int32_t length);
uint32_t EventMgr_PutTimedEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload,
                                int32_t length, int32_t seconds, int32_t* eventId);
uint32_t EventMgr_CancelEvent(int32_t eventId);
uint32_t EventMgr_GetEvent(SEventQueue* queue, SEventRecord* event);

// Data manager. `user` is a bit number, 0 to 31.
uint32_t DataMgr_Init(int32_t user);
uint32_t DataMgr_Shutdown(int32_t user);
uint32_t DataMgr_CreateDataTuple(const void* bytes, int32_t length, int32_t* id);
uint32_t DataMgr_ConsumeDataTuple(int32_t id, void* buffer, int32_t* length);
uint32_t DataMgr_GetDataTupleLength(int32_t id, int32_t* length);

// Appends the user agent's version, "1.05.001". Needs no manager.
void LineMgr_GetVersion(ZHSIP::CStr& version);

// Refuses the request pending on a line with a SIP status and reason phrase;
// `index` names the line set's user agent instance, -2 any. Defined with the
// line manager.
uint32_t LineMgr_LineDeny(const char* lineSetName, int32_t lineId, int32_t status, const char* reasonPhrase,
                          int32_t index);

} // extern "C"
