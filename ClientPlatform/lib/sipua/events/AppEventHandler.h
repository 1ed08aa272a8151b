#pragma once
// CAppEventHandler: the base of the handlers that an application registers
// with an event listener (CAppEventListener). The listener calls Dispatch on
// its loop thread with each event of the handler's types that carries a
// payload.
#include <cstdint>

class CAppEventHandler {
public:
    CAppEventHandler() = default;
    virtual ~CAppEventHandler() = default;
    CAppEventHandler(const CAppEventHandler&) = delete;
    CAppEventHandler& operator=(const CAppEventHandler&) = delete;

    // The base logs the event and handles nothing: 0. The payload is
    // `length` bytes, a text whose terminating NUL the length counts.
    virtual int32_t Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length);

protected:
    // The informational line "eventName= ..., eventType= ..., data= ...,
    // dataLen= ..." of an event, left out when the payload holds the agent's
    // password.
    static void LogEvent(const char* name, int32_t eventType, const char* payload, int32_t length);
};
