#pragma once
// Signaling events of connections and managers: network and certificate
// errors, signaling sockets opening and closing, time-outs and the events
// that the signaling, session and feature managers post themselves.
#include "message/SignalBaseEvent.h"

namespace Msg {

// A signaling connection could not be set up, failed its TLS handshake or
// was closed. An errorType of 1 suppresses the SIP adaptor's recovery.
class CSignalNetworkErrorEvent
    : public CSignalEventClass<CSignalNetworkErrorEvent, CSignalBaseEvent> {
public:
    CSignalNetworkErrorEvent()
        : CSignalEventClass(eMSG_SIGNAL_NETWORK_ERROR_EVENT, L"SignalNetworkErrorEvent")
    {
    }
    ~CSignalNetworkErrorEvent() override;

    int32_t errorCode = 5;
    int32_t errorType = 2;
    int32_t errorDetail = -1;
    Utils::CStringW errorText;
};

// The certificate validation of a TLS connection to the call server failed.
class CSignalValidationErrorEvent
    : public CSignalEventClass<CSignalValidationErrorEvent, CSignalBaseEvent> {
public:
    CSignalValidationErrorEvent()
        : CSignalEventClass(eMSG_SIGNAL_VALIDATION_ERROR_EVENT, L"SignalValidationErrorEvent")
    {
    }
    ~CSignalValidationErrorEvent() override;

    int32_t validationError = -1;  // the validation result
};

// The fields of the socket events.
template <class Derived>
class CSignalSocketEvent : public CSignalEventClass<Derived, CSignalBaseEvent> {
public:
    // Values of transport.
    enum { TRANSPORT_UDP = 0, TRANSPORT_TCP = 1, TRANSPORT_TLS = 2 };

    Utils::CStringW localAddress;
    Utils::CStringW remoteAddress;
    uint16_t localPort = 0;
    uint16_t remotePort = 0;
    int32_t transport = -1;  // -1 for any other socket

protected:
    using CSignalEventClass<Derived, CSignalBaseEvent>::CSignalEventClass;
};

// A signaling connection opened, respectively closed. The signaling interface
// does not put these two on the bus.
class CSignalSocketConnected : public CSignalSocketEvent<CSignalSocketConnected> {
public:
    CSignalSocketConnected()
        : CSignalSocketEvent(eMSG_SIGNAL_SOCKET_CONNECTED, L"SignalSocketConnected")
    {
    }
    ~CSignalSocketConnected() override;
};

class CSignalSocketClosed : public CSignalSocketEvent<CSignalSocketClosed> {
public:
    CSignalSocketClosed() : CSignalSocketEvent(eMSG_SIGNAL_SOCKET_CLOSED, L"SignalSocketClosed") {}
    ~CSignalSocketClosed() override;
};

// The wait for a REGISTER response expired while registering.
class CSignalTransactionTimeoutEvent
    : public CSignalEventClass<CSignalTransactionTimeoutEvent, CSignalBaseEvent> {
public:
    CSignalTransactionTimeoutEvent()
        : CSignalEventClass(eMSG_SIGNAL_TRANSACTION_TIMEOUT_EVENT,
                            L"SignalTransactionTimeoutEvent")
    {
    }
    ~CSignalTransactionTimeoutEvent() override;
};

// The line set's fast-response time-out expired.
class CSignalFastResponseEvent
    : public CSignalEventClass<CSignalFastResponseEvent, CSignalBaseEvent> {
public:
    CSignalFastResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_FAST_RESPONSE_EVENT, L"SignalFastResponseErrorEvent")
    {
    }
    ~CSignalFastResponseEvent() override;
};

// A manager of a signaling manager ("session") has shut down.
class CSignalManagerShutdownEvent
    : public CSignalEventClass<CSignalManagerShutdownEvent, CSignalBaseEvent> {
public:
    CSignalManagerShutdownEvent()
        : CSignalEventClass(eMSG_SIGNAL_MANAGER_SHUTDOWN_EVENT, L"SignalManagerShutdownEvent")
    {
    }
    ~CSignalManagerShutdownEvent() override;

    Utils::CStringW managerName;
};

// A signaling manager's call-state-idle flag; targetId stays -2, the manager
// is named by signalingManagerId.
class CSignalManagerSessionEvent
    : public CSignalEventClass<CSignalManagerSessionEvent, CSignalBaseEvent> {
public:
    CSignalManagerSessionEvent()
        : CSignalEventClass(eMSG_SIGNAL_MANAGER_SESSION_EVENT, L"SignalManagerSessionEvent")
    {
    }
    ~CSignalManagerSessionEvent() override;

    int32_t signalingManagerId = 0;
    bool callStateIdle = false;
};

// Whether the call server offers the Qelto feature set; targetId stays -2,
// the manager is named by signalingManagerId.
class CFeatureSetDiscovered : public CSignalEventClass<CFeatureSetDiscovered, CSignalBaseEvent> {
public:
    CFeatureSetDiscovered() : CSignalEventClass(eMSG_FEATURE_SET_DISCOVERED, L"FeatureSetDiscovered")
    {
    }
    ~CFeatureSetDiscovered() override;

    bool qeltoEnvironment = false;
    int32_t signalingManagerId = 0;
};

// The classes above; their Clone and destructors are compiled once, in SignalManagerEvents.cpp.
#define QELTO_SIGNAL_MANAGER_EVENTS(X) \
    X(CSignalNetworkErrorEvent) \
    X(CSignalValidationErrorEvent) \
    X(CSignalSocketConnected) \
    X(CSignalSocketClosed) \
    X(CSignalTransactionTimeoutEvent) \
    X(CSignalFastResponseEvent) \
    X(CSignalManagerShutdownEvent) \
    X(CSignalManagerSessionEvent) \
    X(CFeatureSetDiscovered)
QELTO_SIGNAL_MANAGER_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
