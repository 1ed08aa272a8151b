#pragma once
// Signaling events of subscriptions and publications: an incoming SUBSCRIBE
// and the answers to the client's own SUBSCRIBE and PUBLISH requests.
#include "core/base/Array.h"
#include "message/SignalBaseEvent.h"

namespace Msg {

// An incoming SUBSCRIBE: type id 858, or 859 for the package "presence"
// (set through SetPackage).
class CSignalRemoteSubscribeEvent
    : public CSignalEventClass<CSignalRemoteSubscribeEvent, CSignalLineEvent> {
public:
    CSignalRemoteSubscribeEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_SUBSCRIBE_EVENT, L"SignalRemoteSubscribeEvent")
    {
    }
    ~CSignalRemoteSubscribeEvent() override;

    // Stores the event package and the type id that goes with it: 859 when
    // the package is exactly "presence", else 858.
    void SetPackage(const Utils::CStringW& value)
    {
        package = value;
        typeId = value == L"presence" ? eMSG_SIGNAL_REMOTE_PRESENCE_SUBSCRIBE_EVENT
                                      : eMSG_SIGNAL_REMOTE_SUBSCRIBE_EVENT;
    }

    Utils::CStringW from;  // user and host
    Utils::CStringW to;    // user and host
    Utils::CStringW contact;
    int32_t expires = -1;
    Utils::CStringW package;
};

class CSignalSubscriberTerminatedEvent
    : public CSignalEventClass<CSignalSubscriberTerminatedEvent, CSignalLineEvent> {
public:
    CSignalSubscriberTerminatedEvent()
        : CSignalEventClass(eMSG_SIGNAL_SUBSCRIBER_TERMINATED_EVENT,
                            L"SignalSubscriberTerminatedEvent")
    {
    }
    ~CSignalSubscriberTerminatedEvent() override;
};

class CSignalSubscribeResponseEvent
    : public CSignalEventClass<CSignalSubscribeResponseEvent, CSignalLineEvent> {
public:
    CSignalSubscribeResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT, L"SignalSubscribeResponseEvent")
    {
    }
    ~CSignalSubscribeResponseEvent() override;

    int32_t responseCode = -1;
    int32_t expires = -1;
    int32_t minExpires = -1;
    int32_t retryAfter = -1;
    Utils::CStringW reason;
};

class CSignalSubscribeRedirectEvent
    : public CSignalEventClass<CSignalSubscribeRedirectEvent, CSignalLineEvent> {
public:
    CSignalSubscribeRedirectEvent()
        : CSignalEventClass(eMSG_SIGNAL_SUBSCRIBE_REDIRECT_EVENT, L"SignalSubscribeRedirectEvent")
    {
    }
    ~CSignalSubscribeRedirectEvent() override;

    int32_t responseCode = -1;
    Utils::CArray<Utils::CStringW> contacts;
};

class CSignalPublishResponseEvent
    : public CSignalEventClass<CSignalPublishResponseEvent, CSignalLineEvent> {
public:
    CSignalPublishResponseEvent()
        : CSignalEventClass(eMSG_SIGNAL_PUBLISH_RESPONSE_EVENT, L"PublishResponseEvent")
    {
    }
    ~CSignalPublishResponseEvent() override;

    int32_t responseCode = -1;
    int32_t expires = -1;
    int32_t minExpires = -1;
    Utils::CStringW reason;
};

// The classes above; their Clone and destructors are compiled once, in SignalSubscriptionEvents.cpp.
#define QELTO_SIGNAL_SUBSCRIPTION_EVENTS(X) \
    X(CSignalRemoteSubscribeEvent) \
    X(CSignalSubscriberTerminatedEvent) \
    X(CSignalSubscribeResponseEvent) \
    X(CSignalSubscribeRedirectEvent) \
    X(CSignalPublishResponseEvent)
QELTO_SIGNAL_SUBSCRIPTION_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
