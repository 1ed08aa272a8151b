#pragma once
// CAppEvent: the root of the event objects that a handler makes from an
// event's payload, parses once and discards.
#include <cstdint>

class CAppEvent {
public:
    CAppEvent() = default;
    virtual ~CAppEvent() = default;
    CAppEvent(const CAppEvent&) = delete;
    CAppEvent& operator=(const CAppEvent&) = delete;

    // Reads the payload text into the object's members: 1 when it was read,
    // 0 when it could not be. The root reads nothing.
    virtual int32_t Parse(const char* /*text*/) { return 1; }

    // The code of the event's kind; 0 until a derived class sets it.
    int32_t eventCode = 0;
};
