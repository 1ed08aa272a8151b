#pragma once
// Recording stand-ins for the call operations and the signal bus that a
// line set's timers reach through its interfaces, and a helper that adds a
// line. Used under one thread, as the line set is.
#include "sipua/lineset/LineCallControl.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/SignalBus.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ZHSIP {

class CRecordingCallControl : public ILineCallControl {
public:
    uint32_t Hangup(int32_t lineId) override
    {
        hangups.push_back(lineId);
        return kSuccessCode;
    }
    int32_t SendResponse(SessionCtxt* line, CSipMessage* response, CSipMessage* request) override
    {
        sends.push_back({line, response, request});
        return sendResult;
    }

    struct SSend {
        SessionCtxt* line;
        CSipMessage* response;
        CSipMessage* request;
    };
    std::vector<int32_t> hangups;
    std::vector<SSend> sends;
    int32_t sendResult = 0;
};

class CRecordingSignalBus : public ISignalBus {
public:
    void PostSignalFastResponseEvent(int32_t signalingManagerId) override
    {
        fastResponseEvents.push_back(signalingManagerId);
    }
    void PostSuspiciousEvent(int32_t signalingManagerId, uint8_t waitForNextConnect) override
    {
        suspiciousEvents.push_back({signalingManagerId, waitForNextConnect});
    }
    void PostSocketConnectionFailed(int32_t owner) override { failedConnections.push_back(owner); }
    std::vector<int32_t> fastResponseEvents;
    std::vector<int32_t> failedConnections;
    std::vector<std::pair<int32_t, uint8_t>> suspiciousEvents;
};

// A line with the ID and state, added to the line set.
inline SessionCtxt* AddTestLine(CLineSet& lineSet, int32_t lineId, int32_t state = LINESTATE_CONNECTED)
{
    auto* line = new SessionCtxt(&lineSet);
    line->mLineID = lineId;
    line->mLineState = state;
    lineSet.AddLine(line);
    return line;
}

} // namespace ZHSIP
