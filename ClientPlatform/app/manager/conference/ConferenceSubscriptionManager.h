#pragma once
// Control::CConferenceSubscriptionManager: a server conference's
// subscription to its "conference" event package (RFC 4575). It subscribes
// at the conference's URI for an hour, follows the answer and every NOTIFY,
// subscribes again after a "terminated" NOTIFY (at most ten ends in a row),
// turns full and partial conference-info documents into the participant
// list and reports every change, the conference's access data and its
// state to its observer (ConferenceSubscriptionObserver.h).
//
// It runs on the session manager's thread and takes no lock. A new
// subscription after an end waits a second on a timer of that thread's
// listener, so the thread goes on meanwhile; the rest of the NOTIFY that
// ended the subscription is processed at once. The conference session
// hands it the signal events of the subscription's line.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"
#include "core/data/DialingRecords.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>

class ISignalInterface;

namespace Msg {
class CSignalBaseEvent;
class CSignalRemoteNotificationEvent;
class CSignalSubscribeResponseEvent;
} // namespace Msg

namespace SipEvents {
class CConference_type;
class CEndpoint_type;
class CUser_type;
} // namespace SipEvents

namespace Control {

class IConferenceSubscriptionObserver;

class CConferenceSubscriptionManager {
public:
    // Subscription states.
    enum eState : int32_t { STATE_IDLE = 0, STATE_SUBSCRIBING = 1, STATE_ACTIVE = 2, STATE_ENDING = 3 };
    // Where participant names come from, by conference kind.
    enum eNamingMode : int32_t { NAMING_KW = 0, NAMING_TRQS = 1, NAMING_ZTL2 = 2 };

    static constexpr int32_t kExpirySeconds = 3600;
    static constexpr int32_t kMaximumAttempts = 10;
    static constexpr unsigned kResubscribeDelayMs = 1000;
    // Participants a partial notification may bring to a capped model.
    static constexpr unsigned kParticipantCap = 25;

    // The re-subscription timer fires on the listener `listenerId` (the
    // session manager's). Reads PhoneModelIdentifierShortCode once: the
    // capped desk-phone models keep partial notifications to 25
    // participants.
    CConferenceSubscriptionManager(ISignalInterface* signalInterface, int32_t conferenceId,
                                   const Utils::CArray<CUserIdentity>& ownIdentities, int32_t namingMode,
                                   int listenerId);
    virtual ~CConferenceSubscriptionManager();

    CConferenceSubscriptionManager(const CConferenceSubscriptionManager&) = delete;
    CConferenceSubscriptionManager& operator=(const CConferenceSubscriptionManager&) = delete;

    void SetObserver(IConferenceSubscriptionObserver* observer) { m_observer = observer; }
    // Subscribes at the resource's moderator URI (else its participant
    // URI); a non-empty own user replaces the stored one. True when the
    // SUBSCRIBE went out or a subscription already runs.
    bool StartSubscription(const CConferenceResource& resource, const Utils::CStringW& ownUser);
    // Unsubscribes unless idle or ending; a pending re-subscription is
    // dropped. Always true.
    bool EndSubscription();
    // EndSubscription, then a fresh StartSubscription; its result.
    bool RestartSubscription(const CConferenceResource& resource);
    // The subscription's answer (861) and NOTIFYs (877); others are ignored.
    void OnConferenceSubscriptionEvent(const Msg::CSignalBaseEvent& event);

    int32_t GetState() const { return m_state; }
    // The line the signal interface reserved for the subscription; 0 before.
    int32_t GetSubscriptionSessionId() const { return m_sessionId; }
    const Utils::CArray<CConferenceParticipant>& GetParticipants() const { return m_participants; }
    const CConferenceResource& GetConferenceResource() const { return m_resource; }
    const CConference& GetConference() const { return m_conference; }
    bool IsParticipantCapped() const { return m_participantCap; }

private:
    // ConferenceSubscriptionManager.cpp
    void OnSubscribeResponse(const Msg::CSignalSubscribeResponseEvent& response);
    void OnConferenceNotificationEvent(const Msg::CSignalRemoteNotificationEvent& notification);
    // Counts a "terminated" NOTIFY; false once the attempts are used up.
    bool OnSubscriptionTerminated();
    void OnResubscribeTimer();

    // ConferenceInfoProcessing.cpp
    void ProcessConferenceInfo(const SipEvents::CConference_type& info);
    void ProcessFullNotification(const SipEvents::CConference_type& info);
    void ProcessPartialNotification(const SipEvents::CConference_type& info);
    // Whether the user changed the list (a deletion or a disconnection
    // removes only a known participant).
    bool ProcessPartialUser(const SipEvents::CUser_type& user);
    int AddParticipantToList(const SipEvents::CUser_type& user);
    void UpdateParticipantMedia(CConferenceParticipant& participant, const SipEvents::CEndpoint_type& endpoint) const;
    bool RemoveParticipant(const SipEvents::CUser_type& user);
    void UpdateAccess(int32_t passcodeType, const Utils::CStringW& uri, const Utils::CStringW& password);
    Utils::CStringW UserPart(const Utils::CStringW& address) const;
    int FindParticipantById(const Utils::CStringW& participantId) const;

    int32_t m_sessionId = 0;
    int32_t m_expiry = kExpirySeconds;
    int32_t m_state = STATE_IDLE;
    ISignalInterface* m_signalInterface;
    int32_t m_conferenceId;
    Utils::CStringW m_ownUser;
    IConferenceSubscriptionObserver* m_observer = nullptr;
    Utils::CStringW m_package{L"conference"};
    Utils::CStringW m_targetUri;
    CConferenceResource m_resource;
    CConference m_conference;
    Utils::CArray<CConferenceParticipant> m_participants{10, 10};
    int32_t m_failedAttempts = 0;
    Utils::CArray<CUserIdentity> m_ownIdentities;
    int32_t m_maximumAttempts = kMaximumAttempts;
    int32_t m_namingMode;
    bool m_participantCap = false;
    bool m_capReported = false;
    Msg::CTimerMessage m_resubscribeTimer;
};

} // namespace Control
