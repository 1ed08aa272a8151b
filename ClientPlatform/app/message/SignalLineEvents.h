#pragma once
// Signaling events of a call's end and failure: disconnects, error and
// redirect responses, call screening and line reservations. The SC classes
// are the same events for a dialog under shared control (category 26).
#include "message/SignalBaseEvent.h"

namespace Msg {

// The peer hung up or cancelled.
class CSignalRemoteDisconnectEvent
    : public CSignalEventClass<CSignalRemoteDisconnectEvent, CSignalLineEvent> {
public:
    CSignalRemoteDisconnectEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT, L"SignalRemoteDisconnectEvent")
    {
    }
    ~CSignalRemoteDisconnectEvent() override;
};

class CSignalSCRemoteDisconnectEvent
    : public CSignalEventClass<CSignalSCRemoteDisconnectEvent, CSignalRemoteDisconnectEvent> {
public:
    CSignalSCRemoteDisconnectEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_REMOTE_DISCONNECT_EVENT,
                            L"SignalSCRemoteDisconnectEvent", MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCRemoteDisconnectEvent() override;
};

class CSignalLocalDisconnectEvent
    : public CSignalEventClass<CSignalLocalDisconnectEvent, CSignalLineEvent> {
public:
    CSignalLocalDisconnectEvent()
        : CSignalEventClass(eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT, L"SignalLocalDisconnectEvent")
    {
    }
    ~CSignalLocalDisconnectEvent() override;
};

class CSignalSCLocalDisconnectEvent
    : public CSignalEventClass<CSignalSCLocalDisconnectEvent, CSignalLocalDisconnectEvent> {
public:
    CSignalSCLocalDisconnectEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_LOCAL_DISCONNECT_EVENT, L"SignalSCLocalDisconnectEvent",
                            MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCLocalDisconnectEvent() override;
};

// An error response to an INVITE or re-INVITE, or its time-out.
class CSignalRemoteErrorEvent
    : public CSignalEventClass<CSignalRemoteErrorEvent, CSignalLineEvent> {
public:
    CSignalRemoteErrorEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_ERROR_EVENT, L"SignalRemoteErrorEvent")
    {
    }
    ~CSignalRemoteErrorEvent() override;

    int32_t responseCode = -1;
    Utils::CStringW reason;
    bool HasInviteXferInvolvement = false;
    int32_t LineReferredFrom = -1;
    Utils::CStringW warning;
    int32_t retryAfter = -1;
};

class CSignalSCRemoteErrorEvent
    : public CSignalEventClass<CSignalSCRemoteErrorEvent, CSignalRemoteErrorEvent> {
public:
    CSignalSCRemoteErrorEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_REMOTE_ERROR_EVENT, L"SignalSCRemoteErrorEvent",
                            MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCRemoteErrorEvent() override;
};

class CSignalRemoteRedirectEvent
    : public CSignalEventClass<CSignalRemoteRedirectEvent, CSignalLineEvent> {
public:
    CSignalRemoteRedirectEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_REDIRECT_EVENT, L"SignalRemoteRedirectEvent")
    {
    }
    ~CSignalRemoteRedirectEvent() override;

    Utils::CStringW redirectURL;
    int32_t responseCode = -1;
};

class CSignalCallManagementScreeningEvent
    : public CSignalEventClass<CSignalCallManagementScreeningEvent, CSignalLineEvent> {
public:
    CSignalCallManagementScreeningEvent()
        : CSignalEventClass(eMSG_SIGNAL_CALL_MANAGEMENT_SCREENING_EVENT,
                            L"SignalCallManagementScreeningEvent")
    {
    }
    ~CSignalCallManagementScreeningEvent() override;

    Utils::CStringW screeningURL;
    int32_t responseCode = -1;
};

// Posted by the SIP adaptor for a line it holds reserved for a pending
// session: 200 when the far end alerts, else the error's code.
class CSignalLineReservationEvent
    : public CSignalEventClass<CSignalLineReservationEvent, CSignalLineEvent> {
public:
    CSignalLineReservationEvent()
        : CSignalEventClass(eMSG_SIGNAL_LINE_RESERVATION_EVENT, L"SignalLineReservationEvent")
    {
    }
    ~CSignalLineReservationEvent() override;

    int32_t responseCode = -1;
};

// The classes above; their Clone and destructors are compiled once, in SignalLineEvents.cpp.
#define QELTO_SIGNAL_LINE_EVENTS(X) \
    X(CSignalRemoteDisconnectEvent) \
    X(CSignalSCRemoteDisconnectEvent) \
    X(CSignalLocalDisconnectEvent) \
    X(CSignalSCLocalDisconnectEvent) \
    X(CSignalRemoteErrorEvent) \
    X(CSignalSCRemoteErrorEvent) \
    X(CSignalRemoteRedirectEvent) \
    X(CSignalCallManagementScreeningEvent) \
    X(CSignalLineReservationEvent)
QELTO_SIGNAL_LINE_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
