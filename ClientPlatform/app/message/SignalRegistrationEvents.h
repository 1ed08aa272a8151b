#pragma once
// Signaling events of registration: the registrar's answers to REGISTER.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "message/SignalBaseEvent.h"

namespace Msg {

class CSignalRegisterResponseEvent
    : public CSignalEventClass<CSignalRegisterResponseEvent, CSignalLineEvent> {
public:
    CSignalRegisterResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_REGISTER_RESPONSE_EVENT, L"SignalRegisterResponseEvent")
    {
    }
    ~CSignalRegisterResponseEvent() override;

    int32_t responseCode = -1;
    int32_t expires = -1;
    int32_t minExpires = -1;
    int32_t retryAfter = -1;
    Utils::CStringW userName;  // user and host
    Utils::CStringW registrar;
    Utils::CStringW reason;
    Utils::CStringW warning;
    Utils::CStringW serverData;
    Utils::CArray<Utils::CStringW> contacts;
    Utils::CDateTime serverDate;  // unset unless the response gave the whole date
};

class CSignalUnregisterResponseEvent
    : public CSignalEventClass<CSignalUnregisterResponseEvent, CSignalLineEvent> {
public:
    CSignalUnregisterResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_UNREGISTER_RESPONSE_EVENT,
                            L"SignalUnregisterResponseEvent")
    {
    }
    ~CSignalUnregisterResponseEvent() override;

    int32_t responseCode = -1;
    Utils::CStringW userName;  // user and host
    Utils::CStringW registrar;
    Utils::CStringW reason;
};

class CSignalRegisterRedirectEvent
    : public CSignalEventClass<CSignalRegisterRedirectEvent, CSignalLineEvent> {
public:
    CSignalRegisterRedirectEvent()
        : CSignalEventClass(eMSG_SIGNAL_REGISTER_REDIRECT_EVENT, L"SignalRegisterRedirectEvent")
    {
    }
    ~CSignalRegisterRedirectEvent() override;

    int32_t responseCode = -1;
    Utils::CStringW registrar;
    int32_t expires = -1;
    Utils::CStringW userName;  // user and host
    Utils::CArray<Utils::CStringW> contacts;
};

// The classes above; their Clone and destructors are compiled once, in SignalRegistrationEvents.cpp.
#define QELTO_SIGNAL_REGISTRATION_EVENTS(X) \
    X(CSignalRegisterResponseEvent) \
    X(CSignalUnregisterResponseEvent) \
    X(CSignalRegisterRedirectEvent)
QELTO_SIGNAL_REGISTRATION_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
