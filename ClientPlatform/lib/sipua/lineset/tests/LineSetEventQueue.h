#pragma once
// The named events a line set raises, as its tests read them: the data and
// event managers started for user 0 with one queue that takes the events of
// an owner on one event type, read back as "NAME payload".
#include "sipua/events/ManagerFunctions.h"
#include "sipua/support/ResultCode.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ZHSIP {
namespace testing {

class CLineSetEventQueue {
public:
    // Starts the managers and opens the queue.
    ::testing::AssertionResult Open(int32_t owner, int32_t eventType)
    {
        m_owner = owner;
        m_eventType = eventType;
        if (!IsSuccess(DataMgr_Init(0)) || !IsSuccess(EventMgr_Init(0)))
            return ::testing::AssertionFailure() << "the managers did not start";
        const int32_t types[] = {eventType};
        if (!IsSuccess(EventMgr_CreateEventQueue(owner, types, 1, 0, &m_queue)))
            return ::testing::AssertionFailure() << "the queue was not made";
        return ::testing::AssertionSuccess();
    }

    // Closes the queue and stops the managers; the line set's lines, with
    // their timers, go before.
    void Close()
    {
        EventMgr_DestroyEventQueue(m_queue);
        m_queue = nullptr;
        EventMgr_Shutdown(0);
        DataMgr_Shutdown(0);
    }

    // The events raised so far, read up to a marker put after them.
    std::vector<std::string> TakeEvents()
    {
        EventMgr_PutEvent(m_owner, "END", m_eventType, nullptr, 0);
        std::vector<std::string> events;
        for (;;) {
            SEventRecord record{};
            if (IsFailure(EventMgr_GetEvent(m_queue, &record)) || std::string(record.name) == "END")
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

private:
    int32_t m_owner = 0;
    int32_t m_eventType = 0;
    SEventQueue* m_queue = nullptr;
};

} // namespace testing
} // namespace ZHSIP
