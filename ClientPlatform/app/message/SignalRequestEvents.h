#pragma once
// Signaling events of requests within and outside calls: instant messages,
// INFO and its answers, the answers to the client's OPTIONS and REFER, and
// the presence orders of the call server.
#include "core/base/Array.h"
#include "message/SignalBaseEvent.h"
#include "message/URLData.h"

namespace Msg {

// The fields of the instant-message events.
template <class Derived>
class CSignalIMEvent : public CSignalEventClass<Derived, CSignalLineEvent> {
public:
    Utils::CStringW from;  // user and host
    Utils::CStringW fromName;
    Utils::CStringW to;    // user and host
    Utils::CStringW body;  // the first attached body

protected:
    using CSignalEventClass<Derived, CSignalLineEvent>::CSignalEventClass;
};

class CSignalIncomingIMSessionEvent : public CSignalIMEvent<CSignalIncomingIMSessionEvent> {
public:
    CSignalIncomingIMSessionEvent()
        : CSignalIMEvent(eMSG_SIGNAL_INCOMING_IM_SESSION_EVENT, L"SignalIncomingIMSessionEvent")
    {
    }
    ~CSignalIncomingIMSessionEvent() override;
};

class CSignalSessionMessageEvent : public CSignalIMEvent<CSignalSessionMessageEvent> {
public:
    CSignalSessionMessageEvent()
        : CSignalIMEvent(eMSG_SIGNAL_SESSION_MESSAGE_EVENT, L"SignalSessionMessageEvent")
    {
    }
    ~CSignalSessionMessageEvent() override;
};

class CSignalPageMessageEvent : public CSignalIMEvent<CSignalPageMessageEvent> {
public:
    CSignalPageMessageEvent()
        : CSignalIMEvent(eMSG_SIGNAL_PAGE_MESSAGE_EVENT, L"SignalPageMessageEvent")
    {
    }
    ~CSignalPageMessageEvent() override;
};

// The fields of a plain answer: its code and reason.
template <class Derived>
class CSignalResponseEvent : public CSignalEventClass<Derived, CSignalLineEvent> {
public:
    int32_t responseCode = -1;
    Utils::CStringW reason;

protected:
    using CSignalEventClass<Derived, CSignalLineEvent>::CSignalEventClass;
};

class CSignalIMResponseEvent : public CSignalResponseEvent<CSignalIMResponseEvent> {
public:
    CSignalIMResponseEvent()
        : CSignalResponseEvent(eMSG_SIGNAL_IM_RESPONSE_EVENT, L"SignalIMResponseEvent")
    {
    }
    ~CSignalIMResponseEvent() override;
};

class CSignalOptionsResponseEvent : public CSignalResponseEvent<CSignalOptionsResponseEvent> {
public:
    CSignalOptionsResponseEvent()
        : CSignalResponseEvent(eMSG_SIGNAL_OPTIONS_RESPONSE_EVENT, L"SignalOptionsResponseEvent")
    {
    }
    ~CSignalOptionsResponseEvent() override;
};

class CSignalReferResponseEvent : public CSignalResponseEvent<CSignalReferResponseEvent> {
public:
    CSignalReferResponseEvent()
        : CSignalResponseEvent(eMSG_SIGNAL_REFER_RESPONSE_EVENT, L"SignalReferResponseEvent")
    {
    }
    ~CSignalReferResponseEvent() override;
};

// An incoming INFO with a body.
class CSignalRemoteInfoEvent
    : public CSignalEventClass<CSignalRemoteInfoEvent, CSignalLineEvent> {
public:
    // Values of contentType.
    enum {
        CONTENT_NONE = 0,
        CONTENT_OTHER = 1,
        CONTENT_MEDIA_CONTROL = 2,  // "application/media_control+xml"
        CONTENT_VIVAD = 4,          // "application/vivad"
    };

    CSignalRemoteInfoEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_INFO_EVENT, L"SignalRemoteInfoEvent")
    {
    }
    ~CSignalRemoteInfoEvent() override;

    Utils::CStringW body;  // the first attached body
    int32_t contentType = CONTENT_NONE;
};

class CSignalSCRemoteInfoEvent
    : public CSignalEventClass<CSignalSCRemoteInfoEvent, CSignalRemoteInfoEvent> {
public:
    CSignalSCRemoteInfoEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_REMOTE_INFO_EVENT, L"SignalSCRemoteInfoEvent",
                            MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCRemoteInfoEvent() override;
};

// The answer to the client's INFO.
class CSignalInfoResponseEvent
    : public CSignalEventClass<CSignalInfoResponseEvent, CSignalLineEvent> {
public:
    CSignalInfoResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_INFO_RESPONSE_EVENT, L"SignalInfoResponseEvent")
    {
    }
    ~CSignalInfoResponseEvent() override;

    int32_t responseCode = -1;
    Utils::CStringW reason;
    int32_t CSeqNum = -1;
};

// The answer to an INFO of the conference-control protocol.
class CSignalCCMPResponseEvent
    : public CSignalEventClass<CSignalCCMPResponseEvent, CSignalInfoResponseEvent> {
public:
    CSignalCCMPResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_CCMP_RESPONSE_EVENT, L"SignalCCMPResponseEvent")
    {
    }
    ~CSignalCCMPResponseEvent() override;

    Utils::CArray<Utils::CStringW> bodies;  // every attached body
};

class CSignalSCInfoResponseEvent
    : public CSignalEventClass<CSignalSCInfoResponseEvent, CSignalInfoResponseEvent> {
public:
    CSignalSCInfoResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_INFO_RESPONSE_EVENT, L"SignalSCInfoResponseEvent",
                            MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCInfoResponseEvent() override;
};

// A challenged INFO was sent again with a new sequence number.
class CSignalInfoSeqNumberChangeEvent
    : public CSignalEventClass<CSignalInfoSeqNumberChangeEvent, CSignalLineEvent> {
public:
    CSignalInfoSeqNumberChangeEvent()
        : CSignalEventClass(eMSG_SIGNAL_INFO_SEQ_NUMBER_CHANGE_EVENT,
                            L"SignalInfoSeqNumberChangeEvent")
    {
    }
    ~CSignalInfoSeqNumberChangeEvent() override;

    int32_t oldCSeqNum = -1;
    int32_t newCSeqNum = -1;
};

// The fields of the call server's orders to start presence.
template <class Derived>
class CSignalPresenceInitiateEvent : public CSignalEventClass<Derived, CSignalLineEvent> {
public:
    Utils::CStringW actionid;
    Utils::CArray<CURLData> pais;  // the asserted identities of the request

protected:
    using CSignalEventClass<Derived, CSignalLineEvent>::CSignalEventClass;
};

class CSignalPresenceInitiatePublishEvent
    : public CSignalPresenceInitiateEvent<CSignalPresenceInitiatePublishEvent> {
public:
    CSignalPresenceInitiatePublishEvent()
        : CSignalPresenceInitiateEvent(eMSG_SIGNAL_PRESENCE_INITIATE_PUBLISH_EVENT,
                                       L"CSignalPresenceInitiatePublishEvent")
    {
    }
    ~CSignalPresenceInitiatePublishEvent() override;
};

class CSignalPresenceInitiateSubscribeEvent
    : public CSignalPresenceInitiateEvent<CSignalPresenceInitiateSubscribeEvent> {
public:
    CSignalPresenceInitiateSubscribeEvent()
        : CSignalPresenceInitiateEvent(eMSG_SIGNAL_PRESENCE_INITIATE_SUBSCRIBE_EVENT,
                                       L"CSignalPresenceInitiateSubscribeEvent")
    {
    }
    ~CSignalPresenceInitiateSubscribeEvent() override;
};

class CSignalPresenceInitiatePublishThenSubscribeEvent
    : public CSignalPresenceInitiateEvent<CSignalPresenceInitiatePublishThenSubscribeEvent> {
public:
    CSignalPresenceInitiatePublishThenSubscribeEvent()
        : CSignalPresenceInitiateEvent(eMSG_SIGNAL_PRESENCE_INITIATE_PUBLISH_THEN_SUBSCRIBE_EVENT,
                                       L"CSignalPresenceInitiatePublishThenSubscribeEvent")
    {
    }
    ~CSignalPresenceInitiatePublishThenSubscribeEvent() override;
};

class CSignalPresenceRedirectEvent
    : public CSignalEventClass<CSignalPresenceRedirectEvent, CSignalLineEvent> {
public:
    CSignalPresenceRedirectEvent()
        : CSignalEventClass(eMSG_SIGNAL_PRESENCE_REDIRECT_EVENT, L"CSignalPresenceRedirectEvent")
    {
    }
    ~CSignalPresenceRedirectEvent() override;

    Utils::CStringW actionid;
    Utils::CStringW psaddress;  // the presence server's address
    Utils::CArray<CURLData> pais; // the asserted identities of the request
};

// The classes above; their Clone and destructors are compiled once, in SignalRequestEvents.cpp.
#define QELTO_SIGNAL_REQUEST_EVENTS(X) \
    X(CSignalIncomingIMSessionEvent) \
    X(CSignalSessionMessageEvent) \
    X(CSignalPageMessageEvent) \
    X(CSignalIMResponseEvent) \
    X(CSignalOptionsResponseEvent) \
    X(CSignalReferResponseEvent) \
    X(CSignalRemoteInfoEvent) \
    X(CSignalSCRemoteInfoEvent) \
    X(CSignalInfoResponseEvent) \
    X(CSignalCCMPResponseEvent) \
    X(CSignalSCInfoResponseEvent) \
    X(CSignalInfoSeqNumberChangeEvent) \
    X(CSignalPresenceInitiatePublishEvent) \
    X(CSignalPresenceInitiateSubscribeEvent) \
    X(CSignalPresenceInitiatePublishThenSubscribeEvent) \
    X(CSignalPresenceRedirectEvent)
QELTO_SIGNAL_REQUEST_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
