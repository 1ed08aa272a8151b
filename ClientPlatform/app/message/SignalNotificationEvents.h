#pragma once
// Signaling events of notifications: one class per event package of a NOTIFY,
// all with the fields of Msg::CSignalRemoteNotificationEvent.
#include "core/base/Array.h"
#include "message/SignalBaseEvent.h"

namespace Msg {

// The base of the notifications (type id 835, never posted as such).
class CSignalRemoteNotificationEvent
    : public CSignalEventClass<CSignalRemoteNotificationEvent, CSignalLineEvent> {
public:
    CSignalRemoteNotificationEvent() : CSignalEventClass(eMSG_SIGNAL_BASE_EVENT, L"") {}
    ~CSignalRemoteNotificationEvent() override;

    int32_t retryAfter = -1;
    Utils::CStringW from;                   // the notifier: user and host
    Utils::CStringW to;                     // the far end: user and host
    Utils::CArray<Utils::CStringW> bodies;  // every body of the NOTIFY, in order
    Utils::CStringW state;                  // the subscription state
    Utils::CStringW package;                // the event package
};

// One class per package.
class CSignalPresenceNotificationEvent
    : public CSignalEventClass<CSignalPresenceNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalPresenceNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_PRESENCE_NOTIFICATION_EVENT,
                            L"SignalPresenceNotificationEvent")
    {
    }
    ~CSignalPresenceNotificationEvent() override;
};

class CSignalPresenceListNotificationEvent
    : public CSignalEventClass<CSignalPresenceListNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalPresenceListNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_PRESENCE_LIST_NOTIFICATION_EVENT,
                            L"SignalPresenceListNotificationEvent")
    {
    }
    ~CSignalPresenceListNotificationEvent() override;
};

class CSignalPresenceDynamicListNotificationEvent
    : public CSignalEventClass<CSignalPresenceDynamicListNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalPresenceDynamicListNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_PRESENCE_DYNAMIC_LIST_NOTIFICATION_EVENT,
                            L"CSignalPresenceDynamicListNotificationEvent")
    {
    }
    ~CSignalPresenceDynamicListNotificationEvent() override;
};

class CSignalSelfPresenceNotificationEvent
    : public CSignalEventClass<CSignalSelfPresenceNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalSelfPresenceNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_SELF_PRESENCE_NOTIFICATION_EVENT,
                            L"SelfPresenceNotificationEvent")
    {
    }
    ~CSignalSelfPresenceNotificationEvent() override;
};

class CSignalPresenceWatcherInfoNotificationEvent
    : public CSignalEventClass<CSignalPresenceWatcherInfoNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalPresenceWatcherInfoNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_PRESENCE_WATCHER_INFO_NOTIFICATION_EVENT,
                            L"SignalPresenceWatcherInfoNotificationEvent")
    {
    }
    ~CSignalPresenceWatcherInfoNotificationEvent() override;
};

class CSignalMWINotificationEvent
    : public CSignalEventClass<CSignalMWINotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalMWINotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_MWI_NOTIFICATION_EVENT,
                            L"SignalMWINotificationEvent")
    {
    }
    ~CSignalMWINotificationEvent() override;
};

class CSignalReferNotificationEvent
    : public CSignalEventClass<CSignalReferNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalReferNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_REFER_NOTIFICATION_EVENT,
                            L"SignalReferNotificationEvent")
    {
    }
    ~CSignalReferNotificationEvent() override;

    int32_t responseCode = -1;
};

class CSignalFeatureStatusNotificationEvent
    : public CSignalEventClass<CSignalFeatureStatusNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalFeatureStatusNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_FEATURE_STATUS_NOTIFICATION_EVENT,
                            L"SignalFeatureStatusNotificationEvent")
    {
    }
    ~CSignalFeatureStatusNotificationEvent() override;
};

class CSignalCCInfoEventNotificationEvent
    : public CSignalEventClass<CSignalCCInfoEventNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalCCInfoEventNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_CC_INFO_EVENT_NOTIFICATION_EVENT,
                            L"SignalOQTAgentStatusNotificationEvent")
    {
    }
    ~CSignalCCInfoEventNotificationEvent() override;
};

class CSignalKFWProfileUpdateEvent
    : public CSignalEventClass<CSignalKFWProfileUpdateEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalKFWProfileUpdateEvent()
        : CSignalEventClass(eMSG_SIGNAL_KFW_PROFILE_UPDATE_EVENT,
                            L"SignalKFWProfileUpdateEvent")
    {
    }
    ~CSignalKFWProfileUpdateEvent() override;
};

class CSignalConferenceStateNotificationEvent
    : public CSignalEventClass<CSignalConferenceStateNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalConferenceStateNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONFERENCE_STATE_NOTIFICATION_EVENT,
                            L"SignalConferenceStateNotificationEvent")
    {
    }
    ~CSignalConferenceStateNotificationEvent() override;
};

class CSignalDialogStateNotificationEvent
    : public CSignalEventClass<CSignalDialogStateNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalDialogStateNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_DIALOG_STATE_NOTIFICATION_EVENT,
                            L"SignalDialogStateNotificationEvent")
    {
    }
    ~CSignalDialogStateNotificationEvent() override;
};

class CSignalRegistrationStateNotificationEvent
    : public CSignalEventClass<CSignalRegistrationStateNotificationEvent, CSignalRemoteNotificationEvent> {
public:
    CSignalRegistrationStateNotificationEvent()
        : CSignalEventClass(eMSG_SIGNAL_REGISTRATION_STATE_NOTIFICATION_EVENT,
                            L"SignalRegistrationStateNotificationEvent")
    {
    }
    ~CSignalRegistrationStateNotificationEvent() override;
};

// The classes above; their Clone and destructors are compiled once, in SignalNotificationEvents.cpp.
#define QELTO_SIGNAL_NOTIFICATION_EVENTS(X) \
    X(CSignalRemoteNotificationEvent) \
    X(CSignalPresenceNotificationEvent) \
    X(CSignalPresenceListNotificationEvent) \
    X(CSignalPresenceDynamicListNotificationEvent) \
    X(CSignalSelfPresenceNotificationEvent) \
    X(CSignalPresenceWatcherInfoNotificationEvent) \
    X(CSignalMWINotificationEvent) \
    X(CSignalReferNotificationEvent) \
    X(CSignalFeatureStatusNotificationEvent) \
    X(CSignalCCInfoEventNotificationEvent) \
    X(CSignalKFWProfileUpdateEvent) \
    X(CSignalConferenceStateNotificationEvent) \
    X(CSignalDialogStateNotificationEvent) \
    X(CSignalRegistrationStateNotificationEvent)
QELTO_SIGNAL_NOTIFICATION_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
