#pragma once
// Reads back the named events a line set put on a queue of the event
// manager, as "NAME payload" texts.
#include "sipua/events/ManagerFunctions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZHSIP {
namespace testing {

// The events on the queue so far, read up to a marker put after them for
// the owner on the event type.
inline std::vector<std::string> TakeNamedEvents(SEventQueue* queue, int32_t owner, int32_t eventType)
{
    EventMgr_PutEvent(owner, "END", eventType, nullptr, 0);
    std::vector<std::string> events;
    for (;;) {
        SEventRecord record{};
        if (IsFailure(EventMgr_GetEvent(queue, &record)) || std::string(record.name) == "END")
            break;
        std::string payload;
        int32_t length = 0;
        if (record.dataId != 0 && IsSuccess(DataMgr_GetDataTupleLength(record.dataId, &length))) {
            std::string bytes(static_cast<size_t>(length), '\0');
            DataMgr_ConsumeDataTuple(record.dataId, bytes.data(), &length);
            payload = bytes.c_str();
        }
        events.push_back(std::string(record.name) + " " + payload);
    }
    return events;
}

} // namespace testing
} // namespace ZHSIP
