#pragma once
// CLineAppEventHandler: the handler of the line manager's events that an
// application registers with an event listener. Dispatch picks the
// operation of an event by its name; an application derives from it and
// overrides the operations it handles. By default the handler refuses every
// request that would need the application's decision: the operations of
// incoming calls, media offers and changes, registrations, subscriptions,
// messages, transfers, updates and OPTIONS read the payload and deny the
// line with 488 "Not Acceptable Here". The others do nothing.
//
// Each operation takes the event's name, type and payload (a text of
// `length` bytes, its terminating NUL counted) and answers 1 when it handled
// the event, 0 when it did not.
#include "sipua/events/AppEventHandler.h"

class CLMEvent;

class CLineAppEventHandler : public CAppEventHandler {
public:
    // Logs the event (unless its payload holds the agent's password) and
    // calls the operation whose event name equals `name`, returning its
    // result; the event type plays no part. A name of no operation goes to
    // CAppEventHandler::Dispatch: 0.
    int32_t Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length) override;

    // The per-event operations, in their virtual order (defs/handler.def).
#include "sipua/events/LineAppEventOperations.inc"

protected:
    // Parses the payload into the event and, when that succeeds, denies the
    // event's line on any line set with 488 "Not Acceptable Here" (whether
    // the denial succeeds is not reported further): 1. 0 when the payload
    // does not parse.
    static int32_t DenyLine(CLMEvent& event, const char* payload, int32_t length);
    // Parses the payload into the event: 1, or 0 when it does not parse.
    static int32_t ParseOnly(CLMEvent& event, const char* payload, int32_t length);

private:
    using Operation = int32_t (CLineAppEventHandler::*)(const char*, int32_t, const char*, int32_t);
    struct SOperation {
        const char* name;
        Operation operation;
    };
    static const SOperation sOperations[];
    static const int32_t sOperationCount;
};
