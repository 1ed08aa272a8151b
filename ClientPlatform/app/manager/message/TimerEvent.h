#pragma once
// Msg::CTimerEvent: the timer manager's record of one armed timer. The timer
// message that armed it owns it; it is never sent.
#include "manager/message/BaseMessage.h"

#include <cstdint>

namespace Msg {

class CTimerMessage;

class CTimerEvent : public CBaseMessage {
public:
    static constexpr int TYPE_ID = 837;

    // Both period and remaining start at the time-out.
    CTimerEvent(CTimerMessage* timerMessage, int timeout, int listenerId, bool periodic,
                const Utils::CStringW& name);

    Utils::CStringW name;
    CTimerMessage* timerMessage;
    int period;
    int remaining;
    int listenerId;
    bool periodic;
    // Unique for every record made in the process, so that a copy of a fired
    // timer names its record without holding a pointer to it.
    const uint64_t serial;
};

} // namespace Msg
