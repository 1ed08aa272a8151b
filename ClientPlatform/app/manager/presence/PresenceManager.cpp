// Control::CPresenceManager: the actors, the staged start, the actors'
// answers, the capability data and the shutdown.
#include "manager/presence/PresenceManager.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceDynamicListSubscriber.h"
#include "manager/presence/PresenceListSubscriber.h"
#include "manager/presence/PresenceSubscriber.h"
#include "manager/presence/SelfPresenceSubscriber.h"
#include "manager/presence/WatcherInfoSubscriber.h"
#include "message/LoginMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalSubscriptionEvents.h"

#include <initializer_list>
#include <set>

namespace Control {
namespace {

using RS = CSubscriptionMgr::eRegistrationState;

// The connection stages reported started or failed and not yet completed,
// shared by every presence manager.
std::set<int32_t>& ReportedStages()
{
    // One set serves the whole process, so a completion reported through one manager can use up a
    // stage that another manager inserted.
    static std::set<int32_t> stages;
    return stages;
}

// Only these three codes count as success. Callers treat any other answer, a 1xx or 3xx included,
// as a failure of the stage.
bool IsSuccess(int32_t code)
{
    return code == 200 || code == 202 || code == 204;
}

// The dotted IPv4 address of a service URI's host ("sip:host:port;..."),
// or the host text when it does not resolve.
Utils::CStringW DottedAddressOf(const Utils::CStringW& uri)
{
    // Cuts the URI down step by step: "sip:user@host:5060;lr" becomes "user@host:5060;lr", then
    // "user@host:5060", then "host:5060", and that last text goes to CHostAddress.
    Utils::CStringW text = uri;
    for (const wchar_t* scheme : {L"sips:", L"sip:"})
        if (text.Find(scheme) == 0) {
            text = text.Mid(static_cast<int>(wcslen(scheme)));
            break;
        }
    // Parameters go before the search for "@", so an "@" inside a parameter cannot be taken for
    // the end of the user part.
    const int parameters = text.Find(L';');
    if (parameters >= 0)
        text = text.Left(parameters);
    const int at = text.Find(L'@');
    if (at >= 0)
        text = text.Mid(at + 1);
    Utils::CHostAddress host(text);
    host.Resolve();
    return host.GetAddress();
}

} // namespace

// The on-the-phone setting is read once here, so a later configuration change does not reach
// m_automaticOnThePhone. No actor exists before Initialize, which is why the methods test their
// actor pointers.
CPresenceManager::CPresenceManager(int ownerId, IPresenceManagerContext* context)
    : m_ownerId(ownerId), m_context(context),
      m_automaticOnThePhone(Config::CConfigurationManager::GetInstance()->GetBoolValue(
          Config::Param::EnableAutomaticOnThePhonePresence, false))
{
}

// Defined here and not in the header, because the header only forward-declares the subscriber
// classes and unique_ptr needs the complete types to delete them.
CPresenceManager::~CPresenceManager() = default;

bool CPresenceManager::Initialize(ISignalInterface* signalInterface, int listenerId, void*)
{
    // m_current is a plain pointer into one of the owned subscribers. It is cleared first because
    // a second Initialize destroys the old subscribers below and would leave it dangling.
    m_current = nullptr;
    m_signal = signalInterface;
    m_listenerId = listenerId;
    m_contacts = std::make_unique<CPresenceSubscriber>(m_ownerId, this);
    m_contacts->Initialize(signalInterface, listenerId);
    m_dynamicList = std::make_unique<CPresenceDynamicListSubscriber>(m_ownerId, this);
    m_dynamicList->Initialize(signalInterface, listenerId);
    m_list = std::make_unique<CPresenceListSubscriber>(m_ownerId, this);
    m_list->Initialize(signalInterface, listenerId);
    m_watcherInfo = std::make_unique<CWatcherInfoSubscriber>(m_ownerId, this);
    m_watcherInfo->Initialize(signalInterface, listenerId);
    m_publisher = std::make_unique<CPresencePublisher>(m_ownerId, this, m_context);
    m_publisher->Initialize(signalInterface, listenerId);
    m_self = std::make_unique<CSelfPresenceSubscriber>(m_ownerId, this);
    m_self->Initialize(signalInterface, listenerId);
    // A master given before Initialize reached no actor; this passes the stored one to the actors
    // just made.
    SetMaster(m_master);
    return true;
}

void CPresenceManager::SetMaster(IFeatureMaster* master)
{
    m_master = master;
    for (CSubscriptionMgr* actor : std::initializer_list<CSubscriptionMgr*>{
             m_contacts.get(), m_dynamicList.get(), m_list.get(), m_watcherInfo.get(), m_publisher.get(), m_self.get()})
        if (actor)
            actor->SetMaster(master);
}

// The contact source is reset through m_current, so whichever of the contact and list subscribers
// is not current keeps its state. The publisher is left alone; the restarting callers prepare it
// themselves with InitPublication or SetActive.
void CPresenceManager::ResetStageSubscribers()
{
    if (m_self)
        m_self->ResetSubscriptions();
    if (m_current)
        m_current->ResetSubscriptions();
    if (m_watcherInfo)
        m_watcherInfo->ResetSubscriptions();
    if (m_dynamicList)
        m_dynamicList->ResetSubscriptions();
}

// The argument names the stage that has just finished, and the next one is started. With m_stage
// at 0, ContinueSubscription(0) moves it to 1, starts self presence and reports CONN_SELF as
// started, or as failed if the start is refused.
void CPresenceManager::ContinueSubscription(int stage)
{
    // Makes repeated answers harmless: a second success for PUBLISH still passes stage 0, but
    // m_stage is already 1, so nothing is started twice.
    if (m_stage >= STAGE_DONE || m_stage != stage) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"ContinueSubscription(): This stage was already done. Nothing to do.");
        return;
    }
    // The counter moves before the start and stays there even if the start fails. The same stage
    // can then begin again only after a restart has set m_stage back.
    m_stage = stage + 1;
    bool started = false;
    // Stage numbers and reported connection numbers differ for the last two steps: watcher
    // information is stage 2 but connection 3, the contact list is stage 3 but connection 2. They
    // must not be used for each other.
    int32_t reported = -1;
    switch (m_stage) {
    case STAGE_SELF:
        started = m_self && m_self->StartPresenceSubscription();
        reported = CONN_SELF;
        break;
    case STAGE_WATCHER_INFO:
        if (m_watcherInfo) {
            // The outcome is read from the registration state afterwards; anything but
            // unregistered counts as started.
            m_watcherInfo->StartSubscription();
            started = m_watcherInfo->GetRegistrationState() != RS::eRS_UNREGISTERED;
        }
        reported = CONN_WATCHER_INFO;
        break;
    case STAGE_LIST:
        started = m_current && m_current->StartPresenceSubscription();
        reported = CONN_LIST;
        break;
    // Reached when the list stage has been answered: m_stage is now STAGE_DONE, and there is
    // nothing left to start or report.
    default:
        return;
    }
    PostConnectionStatusUpdate(reported, started ? CONN_STARTED : CONN_FAILED);
}

// Runs the start from PUBLISH. Normally the chain then waits until ProcessPublishResponse sees a
// success and continues. m_registrationState is not touched, so callers set it beforehand.
void CPresenceManager::RestartPresence()
{
    ResetStageSubscribers();
    m_stage = STAGE_PUBLISH;
    if (!m_publisher)
        return;
    PostConnectionStatusUpdate(CONN_PUBLISH, CONN_STARTED);
    m_publisher->InitPublication(m_qeltoEnvironment);
    m_publisher->SendPublish();
    // When this returns false the chain does not wait for the PUBLISH answer. If that answer comes
    // later, m_stage has moved on and the answer does not start self presence a second time.
    if (!m_publisher->IsManualAvailabilityNotOffline())
        ContinueSubscription(STAGE_PUBLISH);
}

// Unlike RestartPresence this sends no PUBLISH itself; it marks the publisher active and goes
// directly to self presence.
void CPresenceManager::RestartSubscriptions()
{
    ResetStageSubscribers();
    if (m_publisher)
        m_publisher->SetActive();
    // Has to be set before the call below, which returns without doing anything unless m_stage
    // equals the stage it is given.
    m_stage = STAGE_PUBLISH;
    m_registrationState = RS::eRS_REGISTERING;
    ContinueSubscription(STAGE_PUBLISH);
}

// Chooses the contact source, then takes one of two ways: if usable capability data is already
// known, the stages restart at once; otherwise the data is requested and
// ProcessCapabilitiesUpdatedEvent carries on when it arrives.
void CPresenceManager::StartSubscription(bool qeltoEnvironment)
{
    m_started = true;
    // An active manager keeps its subscriptions, and the new environment argument is not stored. A
    // caller that wants a real restart must change the state first, as RestartAfter481 does.
    if (m_registrationState == RS::eRS_REGISTERED_ACTIVE) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"StartSubscription() was called in eRS_REGISTERED_ACTIVE state. Return.");
        return;
    }
    m_qeltoEnvironment = qeltoEnvironment;
    // Done before m_current is reassigned, so the subscriber used until now is the one that gets
    // reset.
    ResetStageSubscribers();
    if (m_publisher)
        m_publisher->InitPublication(qeltoEnvironment);
    m_registrationState = RS::eRS_REGISTERING;
    if (qeltoEnvironment) {
        // The list subscriber is only selected here and starts as the last stage. In the other
        // branch the contact subscriber starts immediately, outside the staged order, and m_stage
        // keeps its value.
        m_current = m_list.get();
        m_stage = STAGE_PUBLISH;
    } else {
        m_current = m_contacts.get();
        if (!m_contacts) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"presence subscriber is null.");
            return;
        }
        m_contacts->StartPresenceSubscription();
    }
    // From here on capability events and server actions are accepted. The early return for a
    // missing contact subscriber leaves the id unchanged.
    m_activeManagerId = m_ownerId;
    PostSubscriptionActivity(CSubscriptionMgr::ACTIVITY_SUBSCRIBED);
    if (m_environmentDetermined && m_identityDataAllowsPresence) {
        // With a presence server the order is PUBLISH, then self presence. Without one, self
        // presence comes first and the PUBLISH follows while m_stage waits at STAGE_SELF.
        if (m_presenceServerAvailable)
            RestartPresence();
        else
            RestartSubscriptions();
        return;
    }
    Msg::CRemoteDataDownloadRequest request;
    request.senderId = m_listenerId;
    request.type.Add(L"EndpointInfo");
    request.type.Add(L"ServerCapabilities");
    GetMessageManager()->SendMessage(&request, 0);
}

// The data may be spread over several events. Each part sets its own flag, and the checks near the
// end let the start proceed once the identity and server flags are both set.
void CPresenceManager::ProcessCapabilitiesUpdatedEvent(const Msg::CCapabilitiesUpdatedEvent& event)
{
    if (m_activeManagerId == -1 || !IsOwnerActive())
        return;
    // The other identities are read only when the event carries InstantMsgUserID. If that value is
    // set but empty, the identity flag is switched off again.
    if (m_publisher && event.InstantMsgUserID.IsSet()) {
        m_publisher->SetIMAddress(event.InstantMsgUserID.Get());
        m_identityDataAllowsPresence = !event.InstantMsgUserID.Get().IsEmpty();
        // Identities add up over successive events; ValidatePAIURI compares server actions with
        // this list. A duplicate costs only an extra comparison.
        for (const Utils::COptional<Utils::CStringW>* identity :
             {&event.shortFormUserID, &event.longFormUserID, &event.E164UserID})
            if (identity->IsSet() && !identity->Get().IsEmpty())
                m_localIdentities.Add(identity->Get());
        for (unsigned i = 0; i < event.otherIdentities.GetCount(); ++i)
            m_localIdentities.Add(event.otherIdentities.GetAt(static_cast<int>(i))->value);
    }
    // An event without presence services does not clear the flag. It is set before the code below,
    // which hands it to the actors and to SetPresenceServerInUse.
    if (event.presenceServices.GetCount() > 0)
        m_presenceServerAvailable = true;
    const CProxyServer* proxy = event.proxyServices.GetAt(0);
    // The first non-empty proxy version decides, and later events skip this block until Terminate
    // clears m_environmentDetermined. A version without "vzr" determines the environment but does
    // not set m_serversDataAllowsPresence.
    if (!m_environmentDetermined && proxy && !proxy->serviceVersion.IsEmpty()) {
        m_environmentDetermined = true;
        if (proxy->serviceVersion.Find(L"vzr") >= 0) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE,
                                  L"CPresenceManager::ProcessCapabilitiesUpdatedEvent, env is eQELTO_VZR..");
            SetPresenceServerInUse(&event.presenceServices);
            if (m_self)
                m_self->SetPresenceServerAvailable(m_presenceServerAvailable);
            if (m_current)
                m_current->SetPresenceServerAvailable(m_presenceServerAvailable);
            if (m_watcherInfo)
                m_watcherInfo->SetPresenceServerAvailable(m_presenceServerAvailable);
            if (m_publisher)
                m_publisher->SetPresenceServerComponentAvailable(m_presenceServerAvailable);
            m_serversDataAllowsPresence = true;
        }
        if (m_publisher) {
            m_publisher->InitPublication(m_qeltoEnvironment);
            PublishInitialState();
        }
    }
    // The stage test keeps later capability events from starting the chain again once it has left
    // STAGE_PUBLISH.
    if (!m_identityDataAllowsPresence || !m_serversDataAllowsPresence || m_stage != STAGE_PUBLISH ||
        (m_registrationState != RS::eRS_REGISTERING && m_registrationState != RS::eRS_REGISTERED_ACTIVE))
        return;
    if (m_publisher)
        m_publisher->SetActive();
    if (!m_presenceServerAvailable || !m_publisher) {
        ContinueSubscription(STAGE_PUBLISH);
        return;
    }
    PostConnectionStatusUpdate(CONN_PUBLISH, CONN_STARTED);
    // A second capability event may arrive before the PUBLISH is answered; the flag stops it from
    // posting the sync again. A consumed PUBLISH answer or Terminate clears it.
    if (!m_syncPosted) {
        m_publisher->PostPresenceSync();
        m_syncPosted = true;
    }
    if (!m_publisher->IsManualAvailabilityNotOffline())
        ContinueSubscription(STAGE_PUBLISH);
}

// A negative continueWith reports the completed stage without moving the chain.
void CPresenceManager::StageAnswered(int32_t connectionStage, int32_t code, int continueWith)
{
    if (IsSuccess(code)) {
        PostConnectionStatusUpdate(connectionStage, CONN_COMPLETED);
        if (continueWith >= 0)
            ContinueSubscription(continueWith);
        return;
    }
    PostConnectionStatusUpdate(connectionStage, CONN_FAILED, code);
    // In SIP, 481 means the peer no longer knows the dialog, so the subscriptions are rebuilt from
    // the beginning.
    if (code == 481)
        RestartAfter481();
}

void CPresenceManager::RestartAfter481()
{
    // Without this, StartSubscription would return early for a manager that is still registered
    // active.
    m_registrationState = RS::eRS_UNREGISTERED;
    StartSubscription(m_qeltoEnvironment);
}

// The answer is offered to the actors in turn and the first to take it ends the search. m_current
// is reported as CONN_LIST even when it is the contact subscriber.
bool CPresenceManager::ProcessSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    const int32_t code = event.responseCode;
    if (m_current && m_current->OnSubscriptionResponseFilter(event)) {
        StageAnswered(CONN_LIST, code, STAGE_LIST);
        return true;
    }
    if (m_watcherInfo && m_watcherInfo->OnSubscriptionResponseFilter(event)) {
        StageAnswered(CONN_WATCHER_INFO, code, STAGE_WATCHER_INFO);
        return true;
    }
    if (m_self && m_self->OnSubscriptionResponseFilter(event)) {
        // The publisher learns the result first, because StageAnswered may start the next stage or
        // restart everything.
        ProcessSelfSubscriptionResult(event);
        // Without a presence server, -1 holds the chain at STAGE_SELF until the local presence is
        // known and, where needed, published.
        StageAnswered(CONN_SELF, code, m_presenceServerAvailable ? STAGE_SELF : -1);
        return true;
    }
    // Reached when the contact subscriber runs beside the current one. Its answer belongs to no
    // stage, so no connection status is posted.
    if (m_contacts && m_current != m_contacts.get())
        return m_contacts->OnSubscriptionResponseFilter(event);
    return false;
}

void CPresenceManager::ProcessSelfSubscriptionResult(const Msg::CSignalSubscribeResponseEvent& event)
{
    if (!m_publisher)
        return;
    const int32_t code = event.responseCode;
    // Tested before the code: an answer with expiry 0 counts as unsubscribed whatever its response
    // code.
    if (event.expires == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Presence unsubscribed successfully");
        m_publisher->SetSelfSubscriptionState(CPresencePublisher::SELF_UNSUBSCRIBED);
        return;
    }
    if (IsSuccess(code)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Presence subscribed successfully");
        m_publisher->SetSelfSubscriptionState(CPresencePublisher::SELF_SUBSCRIBED);
        m_publisher->PostPresenceConnectionStatus(true);
        if (m_publisher->GetVoicePresenceState() == 15 || m_publisher->GetRetryAfterTimer().IsStarted()) {
            // The state is set before the PUBLISH is requested.
            PublishInitialState();
            m_publisher->SendPublish();
        }
        return;
    }
    m_publisher->SetSelfSubscriptionState(CPresencePublisher::SELF_FAILED);
    if (code == 408 || code == 500) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 code == 408 ? L"Presence Subscription unsuccesful: SIP/2.0 408 Request timeout"
                                             : L"Presence Subscription unsuccesful: SIP/2.0 500 Server Internal "
                                               L"Error: Destination Unreachable");
        if (IsOwnerActive())
            m_publisher->PostPresenceConnectionStatus(false);
    } else if (code != 423) {
        // A 423, SIP's Interval Too Brief, has set SELF_FAILED like the others but writes no log
        // line here.
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"Presence Subscription unsuccesful: reasoncode %d", code);
    }
}

// The publisher's verdict alone decides the return value. The watcher-information subscriber is
// shown the answer in either case, and its result is not used.
bool CPresenceManager::ProcessPublishResponse(const Msg::CSignalPublishResponseEvent& event)
{
    const bool consumed = m_publisher && m_publisher->OnSignalPublishResponseEvent(event);
    if (consumed) {
        const int32_t code = event.responseCode;
        if (IsSuccess(code)) {
            PostConnectionStatusUpdate(CONN_PUBLISH, CONN_COMPLETED);
            // The same success ends different stages: with a presence server it moves 0 to 1, and
            // without one it moves 1 to 2, because self presence had already been started.
            if (m_stage == STAGE_PUBLISH && m_presenceServerAvailable)
                ContinueSubscription(STAGE_PUBLISH);
            else if (m_stage == STAGE_SELF && !m_presenceServerAvailable)
                ContinueSubscription(STAGE_SELF);
        } else {
            PostConnectionStatusUpdate(CONN_PUBLISH, CONN_FAILED, code);
            if (code == 481)
                RestartAfter481();
        }
        m_syncPosted = false;
    }
    if (m_watcherInfo)
        m_watcherInfo->OnSignalPublishResponseEvent(event);
    return consumed;
}

void CPresenceManager::ProcessLocalUserPresence(const CPresenceData& data, bool report)
{
    int32_t manual = -1;
    for (unsigned i = 0; i < data.channelData.GetCount(); ++i) {
        const CPresenceElement& element = *data.channelData.GetAt(static_cast<int>(i));
        // The first matching element decides. Retention 2 counts as no manual state: state 3 with
        // retention 2 gives -1, while state 3 with another retention gives 3.
        if (element.channel == 0 && element.contact == L"Manual Disposition") {
            manual = element.retention == 2 ? -1 : element.state;
            break;
        }
    }
    bool publishCheck = false;
    if (manual == -1 && m_publisher) {
        if (data.personData.IsSet())
            m_publisher->SetPresence(data.personData.Get().state, 5, false);
        publishCheck = true;
    } else if (manual == 1) {
        // Without a presence server, manual state 1 skips the PUBLISH and goes on to watcher
        // information directly.
        if (!m_presenceServerAvailable && m_stage == STAGE_SELF)
            ContinueSubscription(STAGE_SELF);
    } else {
        publishCheck = true;
    }
    // For the other states the chain stays at STAGE_SELF; the answer to this PUBLISH moves it on.
    if (publishCheck && !m_presenceServerAvailable && m_stage == STAGE_SELF && m_publisher) {
        PostConnectionStatusUpdate(CONN_PUBLISH, CONN_STARTED);
        m_publisher->SendPublish();
    }
    if (report) {
        Msg::CSelfPresenceEvent event;
        event.targetId = m_ownerId;
        // Carries the manual state, -1 if there is none, and not the person state handed to the
        // publisher above.
        event.state = manual;
        GetMessageManager()->SendMessage(&event, 0);
    }
}

void CPresenceManager::PublishInitialState()
{
    if (!m_publisher)
        return;
    // A call takes precedence over the phone lock: with both present the state is 4, and the lock
    // is not looked at. The lock alone gives 2, neither gives 0.
    int32_t state = m_context && m_context->HasCallOrConferenceSession() ? 4 : 0;
    if (state == 0 &&
        Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::PhoneLockState, 0) != 0) {
        m_publisher->ApplyPresenceAction(1);
        state = 2;
    }
    m_publisher->SetPresence(state, 6, false);
}

void CPresenceManager::SetPresenceServerInUse(const Utils::CArray<CProxyServer>* servers)
{
    // Declared outside the block because servers may point to it until the end of the method.
    Utils::CArray<CProxyServer> configured;
    if (!m_presenceServerAvailable && (!servers || servers->GetCount() == 0)) {
        const Utils::CStringW list =
            Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::PresenceServerList, L"");
        int start = 0;
        // Splits at commas and drops blank entries: "a, b,," yields "a" and "b". The last entry
        // needs no comma, since end then becomes the length and the next start lies beyond it.
        while (start < list.GetLength()) {
            int end = list.Find(L',', start);
            if (end < 0)
                end = list.GetLength();
            CProxyServer server;
            server.serviceURI = list.Mid(start, end - start);
            server.serviceURI.Trim();
            if (!server.serviceURI.IsEmpty())
                configured.Add(server);
            start = end + 1;
        }
        servers = &configured;
    }
    // Leaves the stored server address as it was.
    if (!servers || servers->GetCount() == 0) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"SetPresenceServerInUse: the presence server list is empty.");
        return;
    }
    // Only the first server of the list is used.
    const Utils::CStringW dotted = DottedAddressOf(servers->GetAt(0)->serviceURI);
    if (dotted.IsEmpty() || dotted == L"0.0.0.0")
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"SetPresenceServerInUse: no valid presence server address is available.");
    Config::CConfigurationManager::GetInstance()->SetParameter(Config::Param::PresenceServerInUse, dotted, false, true);
    Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"SetPresenceServerInUse: presence server in use = %ls",
                          dotted.GetString());
}

void CPresenceManager::OnSubscriberActive(int)
{
    // One active subscriber of any kind is enough to make the whole manager active.
    m_registrationState = RS::eRS_REGISTERED_ACTIVE;
}

void CPresenceManager::OnSubscriberEnded(int)
{
    // An interim value: if this was the last actor to end, the check below replaces it with
    // unregistered.
    m_registrationState = RS::eRS_REGISTERED_INACTIVE;
    CheckForCompleteShutdown();
}

void CPresenceManager::OnListSubscriptionUnsupported()
{
    // The contact subscriber takes over the list stage. As it is now m_current,
    // ProcessSubscriptionResponse reports its answers as CONN_LIST.
    m_current = m_contacts.get();
    if (m_contacts)
        m_contacts->StartPresenceSubscription();
}

// Asks the actors to end but does not wait for them. Each end comes back through
// OnSubscriberEnded, and CheckForCompleteShutdown posts the final event.
void CPresenceManager::EndSubscription()
{
    if (m_registrationState == RS::eRS_UNREGISTERING || m_registrationState == RS::eRS_UNREGISTERED) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"Unregistered: Previously unregistered. Skipping unregistration procedure.");
        PostSubscriptionActivity(CSubscriptionMgr::ACTIVITY_ENDED);
        return;
    }
    // Set before the actors are asked, so that an end reported during these calls is not
    // overwritten afterwards.
    m_registrationState = RS::eRS_UNREGISTERING;
    if (m_watcherInfo)
        m_watcherInfo->EndSubscription();
    if (m_publisher)
        m_publisher->End();
    if (m_self)
        m_self->EndPresenceSubscription();
    if (m_contacts)
        m_contacts->EndPresenceSubscription();
    if (m_list)
        m_list->EndPresenceSubscription();
    if (m_dynamicList)
        m_dynamicList->EndPresenceSubscription();
}

void CPresenceManager::CheckForCompleteShutdown()
{
    // A missing actor counts as finished, so a manager without actors completes at once. The
    // dynamic list is not part of the condition.
    const auto done = [](const CSubscriptionMgr* actor) {
        return !actor || actor->GetRegistrationState() == RS::eRS_UNREGISTERED;
    };
    const bool contacts = done(m_contacts.get()), list = done(m_list.get()), winfo = done(m_watcherInfo.get()),
               publisher = done(m_publisher.get()), self = done(m_self.get());
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"CheckForCompleteShutdown: contact=%d list=%d watcher-info=%d publisher=%d self=%d",
                           contacts, list, winfo, publisher, self);
    if (!(contacts && list && winfo && publisher && self))
        return;
    PostSubscriptionActivity(CSubscriptionMgr::ACTIVITY_ENDED);
    m_registrationState = RS::eRS_UNREGISTERED;
    if (m_restartPending) {
        // Cleared before the restart, so that the next shutdown does not restart presence again.
        // OnPresenceRedirect sets it.
        m_restartPending = false;
        m_registrationState = RS::eRS_REGISTERING;
        RestartPresence();
    }
}

void CPresenceManager::Terminate()
{
    EndSubscription();
    // Makes the next StartSubscription request the capability data again instead of relying on
    // what was known before.
    m_environmentDetermined = false;
    // Covers actors that are already unregistered and may report no further end.
    CheckForCompleteShutdown();
    m_activeManagerId = -1;
    m_started = false;
    m_syncPosted = false;
    PostPresenceDataExpired(m_ownerId, 4);
}

void CPresenceManager::PostSubscriptionActivity(int32_t state)
{
    Msg::CSubscriptionActivityEvent event;
    event.targetId = m_ownerId;
    event.ManagerName = L"presence";
    event.state = state;
    GetMessageManager()->SendMessage(&event, 0);
}

void CPresenceManager::PostConnectionStatusUpdate(int32_t stage, int32_t status, int32_t errorCode)
{
    if (stage == -1 || status == -1)
        return;
    std::set<int32_t>& stages = ReportedStages();
    if (status == CONN_COMPLETED) {
        // A completion is posted only after a start or failure was recorded. When a subscription
        // refresh brings another 200, erase finds nothing and no second event goes out.
        if (stages.erase(stage) == 0)
            return;
    } else {
        // Failures are recorded too, so a later success for that stage is still reported.
        stages.insert(stage);
    }
    Msg::CPresenceConnectionStatusUpdateEvent event;
    event.targetId = m_ownerId;
    event.ConnectionStage = stage;
    event.ConnectionStatus = status;
    if (errorCode != -1)
        event.ErrorCode.Set(errorCode);
    GetMessageManager()->SendMessage(&event, 0);
}

void CPresenceManager::ResetConnectionStages()
{
    // Affects all managers: a completion that follows without a new start or failure is then
    // dropped.
    ReportedStages().clear();
}

} // namespace Control
