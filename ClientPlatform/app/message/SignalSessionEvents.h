#pragma once
// The session events of a call: a new incoming call or conference, the far
// end alerting, answering and acknowledging, and changes or queries of the
// media; also the update of the far end's identity. The SC classes are the
// same events for a dialog under shared control (category 26); they carry
// no media.
#include "core/base/Array.h"
#include "message/SignalSessionEvent.h"
#include "message/URLData.h"
#include "message/UUIExtendedEvent.h"

namespace Msg {

// A provisional response to our INVITE.
class CSignalRemoteAlertEvent
    : public CSignalEventClass<CSignalRemoteAlertEvent, CSignalSessionEvent> {
public:
    CSignalRemoteAlertEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_ALERT_EVENT, L"SignalRemoteAlertEvent")
    {
    }
    ~CSignalRemoteAlertEvent() override;

    int32_t responseCode = -1;
    CURLData to;
    Utils::CStringW callID;
    Utils::CStringW fromTag;
    bool privacy = false;
};

class CSignalSCRemoteAlertEvent
    : public CSignalEventClass<CSignalSCRemoteAlertEvent, CSignalRemoteAlertEvent> {
public:
    CSignalSCRemoteAlertEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_REMOTE_ALERT_EVENT, L"SignalSCRemoteAlertEvent",
                            MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCRemoteAlertEvent() override;
};

// The far end answered.
class CSignalRemoteConnectEvent
    : public CSignalEventClass<CSignalRemoteConnectEvent, CSignalSessionEvent> {
public:
    CSignalRemoteConnectEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_CONNECT_EVENT, L"SignalRemoteConnectEvent")
    {
    }
    ~CSignalRemoteConnectEvent() override;

    Utils::CStringW toDisplayText;
    bool privacy = false;
};

class CSignalSCRemoteConnectEvent
    : public CSignalEventClass<CSignalSCRemoteConnectEvent, CSignalRemoteConnectEvent> {
public:
    CSignalSCRemoteConnectEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_REMOTE_CONNECT_EVENT, L"SignalSCRemoteConnectEvent",
                            MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCRemoteConnectEvent() override;
};

// The ACK to our answer.
class CSignalRemoteConnectAckEvent
    : public CSignalEventClass<CSignalRemoteConnectAckEvent, CSignalSessionEvent> {
public:
    CSignalRemoteConnectAckEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT, L"SignalRemoteConnectAckEvent")
    {
    }
    ~CSignalRemoteConnectAckEvent() override;
};

class CSignalSCRemoteConnectAckEvent
    : public CSignalEventClass<CSignalSCRemoteConnectAckEvent, CSignalRemoteConnectAckEvent> {
public:
    CSignalSCRemoteConnectAckEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_REMOTE_CONNECT_ACK_EVENT,
                            L"SignalSCRemoteConnectAckEvent", MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCRemoteConnectAckEvent() override;
};

class CSignalRemoteMediaOfferEvent
    : public CSignalEventClass<CSignalRemoteMediaOfferEvent, CSignalSessionEvent> {
public:
    CSignalRemoteMediaOfferEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_MEDIA_OFFER_EVENT, L"SignalRemoteMediaOfferEvent")
    {
    }
    ~CSignalRemoteMediaOfferEvent() override;

    Utils::CStringW toDisplayText;
};

// A re-INVITE or UPDATE with new media.
class CSignalRemoteMediaChangeEvent
    : public CSignalEventClass<CSignalRemoteMediaChangeEvent, CSignalSessionEvent>,
      public CUUIExtendedEvent {
public:
    CSignalRemoteMediaChangeEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT, L"SignalRemoteMediaChangeEvent")
    {
    }
    ~CSignalRemoteMediaChangeEvent() override;

    Utils::CStringW from;  // the url of the "from" address
    Utils::CStringW fromDisplayText;
    Utils::CArray<Utils::CStringW> alertInfoParams;
    Utils::CStringW collectedDigits;
};

// A re-INVITE without an offer.
class CSignalRemoteMediaQueryEvent
    : public CSignalEventClass<CSignalRemoteMediaQueryEvent, CSignalSessionEvent>,
      public CUUIExtendedEvent {
public:
    CSignalRemoteMediaQueryEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT, L"SignalRemoteMediaQueryEvent")
    {
    }
    ~CSignalRemoteMediaQueryEvent() override;

    Utils::CStringW from;  // the url of the "from" address
    Utils::CStringW fromDisplayText;
    Utils::CStringW collectedDigits;
};

// A new INVITE.
class CSignalIncomingCallEvent
    : public CSignalEventClass<CSignalIncomingCallEvent, CSignalSessionEvent>,
      public CUUIExtendedEvent {
public:
    CSignalIncomingCallEvent()
        : CSignalEventClass(eMSG_SIGNAL_INCOMING_CALL_EVENT, L"SignalIncomingCallEvent")
    {
    }
    ~CSignalIncomingCallEvent() override;

    Utils::CStringW from;  // the url of the "from" address
    Utils::CStringW fromDisplayText;
    Utils::CStringW to;  // user and host
    int32_t replacesLineID = -1;
    Utils::CArray<Utils::CStringW> alertInfoParams;
    int32_t zqLineID = -1;  // the call server's line number, when it gave one
    bool isSAVPInSDP = false;
    bool autoAnswer = false;
    bool autoAnswerSO = false;
    bool privacy = false;
    bool privAutoAnswer = false;
    bool inviteKeepMpro = true;
    Utils::CStringW collectedDigits;
    Utils::CStringW reasonText;
    Utils::CArray<Utils::CStringW> qeltoTramelFeatures;
};

// A new INVITE from a conference focus.
class CSignalIncomingConferenceEvent
    : public CSignalEventClass<CSignalIncomingConferenceEvent, CSignalIncomingCallEvent> {
public:
    // Values of conferenceMedia.
    enum { CONFERENCE_MEDIA_AUDIO = 0, CONFERENCE_MEDIA_VIDEO = 6 };

    CSignalIncomingConferenceEvent()
        : CSignalEventClass(eMSG_SIGNAL_INCOMING_CONFERENCE_EVENT,
                            L"SignalIncomingConferenceEvent")
    {
    }
    ~CSignalIncomingConferenceEvent() override;

    Utils::CStringW conferenceId;
    int32_t conferenceMedia = -1;
};

// A new INVITE addressed to the shared-control service.
class CSignalSCIncomingSessionEvent
    : public CSignalEventClass<CSignalSCIncomingSessionEvent, CSignalIncomingCallEvent> {
public:
    CSignalSCIncomingSessionEvent()
        : CSignalEventClass(eMSG_SIGNAL_SC_INCOMING_SESSION_EVENT,
                            L"SignalIncomingSCSessionEvent", MSG_CATEGORY_SC_SIGNALING_EVENT)
    {
    }
    ~CSignalSCIncomingSessionEvent() override;
};

// An UPDATE that changes the far end's identity.
class CSignalRemoteUpdateContactInfoEvent
    : public CSignalEventClass<CSignalRemoteUpdateContactInfoEvent, CSignalLineEvent>,
      public CUUIExtendedEvent {
public:
    CSignalRemoteUpdateContactInfoEvent()
        : CSignalEventClass(eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT,
                            L"SignalRemoteUpdateContactInfoEvent")
    {
    }
    ~CSignalRemoteUpdateContactInfoEvent() override;

    Utils::CStringW from;  // the url of the "from" address
    Utils::CStringW fromDisplayText;
    Utils::CArray<CURLData> contacts;
    Utils::CArray<CURLData> pais;
    bool privacy = false;
    Utils::CStringW collectedDigits;
};

// The classes above; their Clone and destructors are compiled once, in SignalSessionEvents.cpp.
#define QELTO_SIGNAL_SESSION_EVENTS(X) \
    X(CSignalRemoteAlertEvent) \
    X(CSignalSCRemoteAlertEvent) \
    X(CSignalRemoteConnectEvent) \
    X(CSignalSCRemoteConnectEvent) \
    X(CSignalRemoteConnectAckEvent) \
    X(CSignalSCRemoteConnectAckEvent) \
    X(CSignalRemoteMediaOfferEvent) \
    X(CSignalRemoteMediaChangeEvent) \
    X(CSignalRemoteMediaQueryEvent) \
    X(CSignalIncomingCallEvent) \
    X(CSignalIncomingConferenceEvent) \
    X(CSignalSCIncomingSessionEvent) \
    X(CSignalRemoteUpdateContactInfoEvent)
QELTO_SIGNAL_SESSION_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
