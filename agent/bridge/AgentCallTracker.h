#pragma once
// AgentCallTracker: the call that an agent login or logout makes the core
// place. States: 0 idle (ids -1), 1 requested (the request is sent, its call
// not yet known), 2 call identified (its connection id is known).
//
// A request the core never answers would leave the tracker requested for
// the rest of the run and hide every new call; so state 1 lasts at most a
// bound, checked at the next call event the trackers look at.
#include <chrono>

struct AgentCallTracker {
    using Clock = std::chrono::steady_clock;

    enum eState : int { kIdle = 0, kRequested = 1, kIdentified = 2 };

    int requestId = -1;
    int connectionId = -1;
    int state = kIdle;
    Clock::time_point requestedAt{};

    void Arm(int request, Clock::time_point now)
    {
        requestId = request;
        connectionId = -1;
        state = kRequested;
        requestedAt = now;
    }
    void Identify(int connection)
    {
        connectionId = connection;
        state = kIdentified;
    }
    void Reset()
    {
        requestId = -1;
        connectionId = -1;
        state = kIdle;
    }
    // A call event of the connection belongs to the identified call.
    bool Matches(int connection) const
    {
        return state == kIdentified && (connectionId == -1 || connectionId == connection);
    }
    // True (and idle afterwards) when the tracker has been requested for the
    // bound or longer.
    bool Expire(Clock::time_point now, Clock::duration bound)
    {
        if (state != kRequested || now - requestedAt < bound)
            return false;
        Reset();
        return true;
    }
};
