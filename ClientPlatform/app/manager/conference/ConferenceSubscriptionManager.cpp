// The subscription's life: SUBSCRIBE and un-SUBSCRIBE, the answer, and the
// first steps of every NOTIFY (the subscription state, the body and its
// reading); ConferenceInfoProcessing.cpp applies what a body says.
#include "manager/conference/ConferenceSubscriptionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/conference/ConferenceSubscriptionObserver.h"
#include "manager/presence/events/conference/ConferenceEvent.h"
#include "manager/signal/ISignalInterface.h"
#include "message/SignalEventTypes.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {

namespace {

// The desk-phone family and four of its models whose conference view holds
// at most kParticipantCap participants.
const wchar_t* const kSubscriptionCappedModels[] = {L"Q4x1", L"Q410", L"Q420", L"Q430", L"Q450"};

// The whole model code has to equal an entry; a longer code that merely begins with one is not
// capped.
bool IsCappedModel(const Utils::CStringW& model)
{
    for (const wchar_t* capped : kSubscriptionCappedModels)
        if (model == capped)
            return true;
    return false;
}

// Both 0 and 2 let the state move on, for subscribing and for unsubscribing alike.
bool SubscriptionAccepted(int32_t result)
{
    return result == 0 || result == 2;
}

} // namespace

CConferenceSubscriptionManager::CConferenceSubscriptionManager(ISignalInterface* signalInterface,
                                                               int32_t conferenceId,
                                                               const Utils::CArray<CUserIdentity>& ownIdentities,
                                                               int32_t namingMode, int listenerId)
    : m_signalInterface(signalInterface),
      m_conferenceId(conferenceId),
      m_ownIdentities(ownIdentities),
      m_namingMode(namingMode)
{
    // Read once, so a model setting changed later does not affect this object.
    m_participantCap = IsCappedModel(Config::CConfigurationManager::GetInstance()->GetStringValue(
        Config::Param::PhoneModelIdentifierShortCode, Utils::CStringW()));
    // The callback captures this, so the timer must not outlive the object; the destructor stops
    // it through EndSubscription. Nothing is started here: only a terminated subscription starts
    // the timer.
    m_resubscribeTimer.InitCallback([this] { OnResubscribeTimer(); }, listenerId, kResubscribeDelayMs,
                                    L"Conference Resubscription Timer", conferenceId);
}

CConferenceSubscriptionManager::~CConferenceSubscriptionManager()
{
    EndSubscription();
}

// True means that a subscription is under way, not that this call began one. A caller with a new
// resource needs RestartSubscription, because outside STATE_IDLE the resource passed here is
// ignored.
bool CConferenceSubscriptionManager::StartSubscription(const CConferenceResource& resource,
                                                       const Utils::CStringW& ownUser)
{
    // Runs before the state check, so the user can be updated during a subscription. An empty
    // value keeps the earlier user, which RestartSubscription and the timer rely on.
    if (!ownUser.IsEmpty())
        m_ownUser = ownUser;
    if (m_state != STATE_IDLE)
        return true;
    m_resource = resource;
    // The moderator address wins when both are present; the participant address is used only when
    // the other is empty.
    m_targetUri =
        resource.moderatorConferenceURI.IsEmpty() ? resource.participantConferenceURI : resource.moderatorConferenceURI;
    // Keeps the id of an earlier subscription from being carried into the new one.
    m_sessionId = 0;
    // A target such as "conf12" is refused here and "conf12@host" passes. The state is still idle,
    // so a later call with a better resource can succeed.
    if (!m_targetUri.Contains(L"@")) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: StartSubscription: Conference URI does not include a valid identifier. "
                              L"URI= %ls.\n",
                              m_conferenceId, m_targetUri.GetString());
        return false;
    }
    if (!m_signalInterface)
        return false;
    const int32_t result = m_signalInterface->StartSubscription(m_targetUri, m_package, m_expiry, m_sessionId,
                                                                Utils::CStringW(), Utils::CStringW(), Utils::CStringW());
    if (!SubscriptionAccepted(result))
        return false;
    // Set only after the request was accepted. A refused one leaves the state idle and the way
    // open for another try.
    m_state = STATE_SUBSCRIBING;
    return true;
}

bool CConferenceSubscriptionManager::EndSubscription()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: EndSubscription. Subscription state= %d\n",
                          m_conferenceId, m_state);
    // Comes before the state check on purpose: while a re-subscription is waiting, the state is
    // already idle, and returning first would let the timer subscribe again after the end.
    m_resubscribeTimer.Stop();
    if (m_state == STATE_IDLE || m_state == STATE_ENDING)
        return true;
    // Without a signal interface the value 1 stands for a refusal, so the state goes straight to
    // idle instead of waiting in STATE_ENDING.
    const int32_t result =
        m_signalInterface ? m_signalInterface->StartUnsubscription(m_targetUri, m_package, m_sessionId) : 1;
    m_state = SubscriptionAccepted(result) ? STATE_ENDING : STATE_IDLE;
    return true;
}

bool CConferenceSubscriptionManager::RestartSubscription(const CConferenceResource& resource)
{
    EndSubscription();
    // EndSubscription may leave STATE_ENDING, in which StartSubscription would return true without
    // subscribing. The restart does not wait for the old subscription's end.
    m_state = STATE_IDLE;
    return StartSubscription(resource, Utils::CStringW());
}

// The type id selects the branch and the cast confirms the class; an event that fails either check
// is dropped silently.
void CConferenceSubscriptionManager::OnConferenceSubscriptionEvent(const Msg::CSignalBaseEvent& event)
{
    if (event.typeId == Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT) {
        if (const auto* response = dynamic_cast<const Msg::CSignalSubscribeResponseEvent*>(&event))
            OnSubscribeResponse(*response);
    } else if (event.typeId == Msg::eMSG_SIGNAL_CONFERENCE_STATE_NOTIFICATION_EVENT) {
        if (const auto* notification = dynamic_cast<const Msg::CSignalRemoteNotificationEvent*>(&event))
            OnConferenceNotificationEvent(*notification);
    }
}

void CConferenceSubscriptionManager::OnSubscribeResponse(const Msg::CSignalSubscribeResponseEvent& response)
{
    // These are the two SIP success codes for a SUBSCRIBE, OK and Accepted. Any other code ends
    // the attempt, and no timer is started for it, unlike after a terminated subscription.
    if (response.responseCode == 200 || response.responseCode == 202) {
        m_state = STATE_ACTIVE;
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: OnConferenceSubscriptionResponseEvent: Failed. SIP error code= %d\n",
                          m_conferenceId, response.responseCode);
    // Set before the observer is called, so that one which subscribes again from its callback is
    // not turned away by the state check.
    m_state = STATE_IDLE;
    if (m_observer)
        m_observer->OnSubscriptionFailed();
}

void CConferenceSubscriptionManager::OnConferenceNotificationEvent(
    const Msg::CSignalRemoteNotificationEvent& notification)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CONF[%d]: OnConferenceNotificationEvent(\n\t line set name= %ls,\n\t line number= %d,\n\t "
                 L"from= %ls,\n\t to= %ls,\n\t state= %ls,\n\t package= %ls).\n",
                 m_conferenceId, notification.lineSetName.GetString(), notification.lineNumber,
                 notification.from.GetString(), notification.to.GetString(), notification.state.GetString(),
                 notification.package.GetString());
    // A terminated state stops the reading only when the attempts are used up. Otherwise the
    // re-subscription is scheduled and a body that came along is still applied.
    if (notification.state == L"terminated" && !OnSubscriptionTerminated())
        return;
    if (notification.bodies.GetCount() == 0) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: OnConferenceNotificationEvent: No attachments available.\n",
                     m_conferenceId);
        return;
    }
    // Only the first body is read; further ones are ignored.
    const Utils::CStringW& body = *notification.bodies.GetAt(0);
    if (body.IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: Notification with active subscription state and empty body reported. Ignoring the "
                     L"message.\n",
                     m_conferenceId);
        return;
    }
    // Any non-empty body clears the count, even one that fails to parse below. The limit therefore
    // applies to terminations with no such body in between.
    m_failedAttempts = 0;
    SipEvents::CRFC4575ConferenceEvent document;
    if (!document.parseXML(body)) {
        // The body may carry pass codes.
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Unable to parse conference notification. Body= %ls\n",
                     m_conferenceId, Utils::RedactXmlForLog(body).GetString());
        return;
    }
    // The document lives only until this method returns, so the two processing methods must copy
    // whatever they keep.
    const SipEvents::CConference_type& info = document.GetConference();
    // Only a document that says "full" replaces the list; partial, deleted
    // and unstated ones change it.
    if (info.state == 0)
        ProcessFullNotification(info);
    else
        ProcessPartialNotification(info);
}

// Returns whether the notification should still be read. If m_maximumAttempts were 3, the first
// two terminations in a row would start the timer and return true, and the third would tell the
// observer and return false.
bool CConferenceSubscriptionManager::OnSubscriptionTerminated()
{
    ++m_failedAttempts;
    // Needed for the retry: the timer calls StartSubscription, which does nothing unless the state
    // is idle.
    m_state = STATE_IDLE;
    if (m_failedAttempts >= m_maximumAttempts) {
        if (m_observer)
            m_observer->OnSubscriptionFailed();
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: OnConferenceNotificationEvent: Maximum number of subscription attempts has "
                              L"been reached. Aborting conference subscription attempts.\n",
                              m_conferenceId);
        return false;
    }
    // A timer that does not start is only logged. The result stays true, so the body is still
    // read, but no retry follows from this termination.
    if (!m_resubscribeTimer.Start())
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CONF[%d]: OnConferenceNotificationEvent: Unable to start the re-subscription timer.\n",
                               m_conferenceId);
    return true;
}

// Subscribes again with the stored resource and user. If a subscription was begun in the meantime,
// the state check in StartSubscription turns this into a no-op.
void CConferenceSubscriptionManager::OnResubscribeTimer()
{
    StartSubscription(m_resource, Utils::CStringW());
}

} // namespace Control
