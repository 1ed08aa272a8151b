// Control::CFeatureManager: construction, Initialize, the message dispatch,
// the deferred CC-info notifications, the pending requests, the
// supervisor-assist record and the feature list's log and event.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/presence/events/CCInfoEvent.h"
#include "manager/session/SessionManager.h"
#include "manager/signal/FeatureRegistry.h"
#include "manager/ztl/AgentPassword.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/PagePersonalMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

namespace Control {
namespace {

constexpr int kManagerLog = Utils::LOG_CAT_ZTL;
// Already in milliseconds and handed to the timer as it is, unlike the configured timeouts, which
// come in seconds and go through TimeoutMs.
constexpr unsigned kSupervisorAssistMs = 2000;
constexpr int32_t kDefaultAppearances = 3;
constexpr int32_t kMaxAppearances = 10;
// While LoginMode has this value, DispatchMessage drops the requests of the feature category and
// FeatureStatusChanged sends nothing.
constexpr int32_t kLoginModeReduced = 2;

// Seconds as a timer's milliseconds; a value the timer refuses (below its
// minimum) stays 0, so the timer never starts.
unsigned TimeoutMs(int32_t seconds)
{
    // 30 becomes 30000, while 0 and -1 become 0. The sign is tested before the cast because -1 as
    // an unsigned number would turn into a huge interval.
    return seconds > 0 ? static_cast<unsigned>(seconds) * 1000U : 0U;
}

} // namespace

// A null configuration falls back to the shared instance. The timers, the supervisor-assist record
// and the deferral array are not set up here but in Initialize.
CFeatureManager::CFeatureManager(int ownerId, const CFeatureRegistry* registry,
                                 Config::CConfigurationManager* configuration)
    : CSubscriptionMgrPort(ownerId),
      m_pConfiguration(configuration ? configuration : Config::CConfigurationManager::GetInstance()),
      m_pFeatureRegistry(registry)
{
    Utils::CStringW model;
    // Only the result code counts: any value but 0 switches KBQ support off, and the text that was
    // read is not looked at.
    if (Configuration().GetParameter(Config::Param::PhoneModelIdentifierShortCode, model, false) != 0) {
        Utils::Log()->LogWarning(kManagerLog,
                                 L"DiscoverKBQsupport: Model identifier could not be retrived form config manager. So "
                                 L"KBQ support is assumed to not supported");
        m_bKBQSupported = false;
    }
}

CFeatureManager::~CFeatureManager() = default;

// Stores the collaborators, sets up the timers and the two owned records, and starts the base
// class last. Without a presence or session manager it returns false before any of that setup,
// though the pointers are already stored by then. In that case m_pSupervisorAssist is not created
// here, which is why the methods that use it test it for null.
bool CFeatureManager::Initialize(IPresenceManager* presence, ISessionManager* sessions,
                                 ISignalInterface* signalInterface, CSessionList* sessionList, int listenerId)
{
    m_pPresenceManager = presence;
    m_pSessionManager = sessions;
    m_pSessionList = sessionList;
    if (!presence || !sessions)
        return false;
    // The adapter can only wrap the concrete CSessionManager. With another implementation of the
    // interface no adapter is made here and m_pFeatureSessions keeps the value it had.
    if (auto* real = dynamic_cast<CSessionManager*>(sessions)) {
        m_pOwnedSessions = std::make_unique<CSessionFeatureSessions>(*real, sessionList);
        m_pFeatureSessions = m_pOwnedSessions.get();
    }
    SendLineAppearances();
    const int owner = GetOwnerId();
    // 355 is read as text: a value that is no number gives -1 s, which no
    // timer accepts.
    const int32_t responseSeconds =
        Configuration().GetStringValue(Config::Param::ZTLFeatureTimeoutValue, Utils::CStringW(L"30")).ToInt();
    m_InvocationResponseTimer.Init(TIMER_INVOCATION_RESPONSE, listenerId, TimeoutMs(responseSeconds),
                                   L"Wait For Feature Invocation Response Timer", owner);
    m_DelayedTeamAlertTimer.Init(TIMER_DELAYED_TEAM_ALERT, listenerId, 0, L"Delayed Team Audible Alert Timer", owner);
    // A missing parameter reads as -1, which TimeoutMs turns into 0, so the periodic check is off
    // unless a positive number of seconds is configured.
    m_FeatureCheckTimer.Init(
        TIMER_FEATURE_CHECK, listenerId,
        TimeoutMs(Configuration().GetIntValue(Config::Param::PeriodicCheckForZTLFeatureTimeout, -1)),
        L"Wait For Feature Invocation Response Timer", owner);
    m_CCInfoResubscriptionTimer.Init(TIMER_CCINFO_RESUBSCRIPTION, listenerId, 0, L"CCInfo Resubscription Timer", owner);
    m_CCInfoDurationTimer.Init(TIMER_CCINFO_DURATION, listenerId, 0, L"CCInfo Total Duration Timer", owner);
    m_pSupervisorAssist = std::make_unique<CSupervisorAssistInfo>();
    m_pSupervisorAssist->timer.Init(TIMER_SUPERVISOR_ASSIST, listenerId, kSupervisorAssistMs,
                                    L"Kavelte Supervisor Assist Timer", owner);
    {
        // Deferral is on from the start: the array exists before the base class is initialized, so
        // IsDeferringNotifications() is already true by then. It ends with the first complete
        // endpoint configuration event.
        ZH_LOCK_SCOPE(m_DeferredLock);
        m_pDeferredNotifyArray = std::make_unique<std::vector<Msg::MessagePtr>>();
    }
    return CSubscriptionMgr::Initialize(signalInterface, listenerId);
}

// Initialize does not set up this timer, so this call has to come before the timer can deliver the
// TIMER_RESUBSCRIPTION that DispatchMessage handles.
void CFeatureManager::InitializeResubscriptionTimer()
{
    ZH_LOCK_SCOPE(m_Lock);
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"ZTL Resubscription Timer", GetOwnerId());
}

// The result is false whatever DispatchMessage did with the message, so it tells the caller
// nothing about whether the message was used.
bool CFeatureManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    DispatchMessage(message);
    return false;
}

// Sorts by category first and then by type id or by the message's class. Where a cast is used, a
// message of another class gives null and is dropped without a log line. Categories and types not
// named here are ignored.
void CFeatureManager::DispatchMessage(const Msg::CBaseMessage& message)
{
    switch (message.category) {
    case Msg::MSG_CATEGORY_LOGIN:
        // Clears the flag that the device-changed-IP event sets below, so it covers only the time
        // from an address change to the next start of a login.
        if (message.typeId == Msg::eMSG_LOGIN_STARTED_EVENT)
            m_bDeviceChangedIP = false;
        break;
    case Msg::MSG_CATEGORY_SIGNALING_EVENT:
        if (message.typeId == Msg::eMSG_FEATURE_SET_DISCOVERED)
            OnFeatureSetDiscovered(message);
        break;
    case Msg::MSG_CATEGORY_CALL:
        if (message.typeId == Msg::eMSG_SC_DEVICE_CHANGED_IP_EVENT)
            m_bDeviceChangedIP = true;
        break;
    case Msg::MSG_CATEGORY_USER_SETTINGS:
        if (const auto* ringers = dynamic_cast<const Msg::CRingerOnOffListUpdatedEvent*>(&message))
            OnRingerListUpdatedEvent(*ringers);
        else if (const auto* capabilities = dynamic_cast<const Msg::CCapabilitiesUpdatedEvent*>(&message))
            OnCapabilitiesUpdated(*capabilities);
        else if (const auto* status = dynamic_cast<const Msg::CGetAllEndpointConfigurationStatusEvent*>(&message))
            OnGetAllEndpointConfigStatusEvent(*status);
        break;
    case Msg::MSG_CATEGORY_MESSAGE_WAITING:
        if (const auto* indication = dynamic_cast<const Msg::CMessageWaitingIndicationEvent*>(&message))
            UpdateMessageWaitingLamps(*indication);
        break;
    case Msg::MSG_CATEGORY_FEATURE:
        // Read anew for each message, so a change of the login mode applies from the next request
        // on. The break leaves the outer switch, and the requester gets no answer from here.
        if (Configuration().GetIntValue(Config::Param::LoginMode, -1) == kLoginModeReduced)
            break;
        switch (message.typeId) {
        case Msg::eMSG_FEATURES_LIST_REQUEST:
            Utils::Log()->LogInfo(kManagerLog, L"OnMessageReceived: eMSG_FEATURES_LIST_REQUEST.");
            if (const auto* request = dynamic_cast<const Msg::CGetFeatureListRequest*>(&message))
                OnGetFeatureListRequest(*request);
            break;
        case Msg::eMSG_FEATURE_INVOCATION_REQUEST:
            if (const auto* request = dynamic_cast<const Msg::CFeatureInvocationRequest*>(&message))
                OnFeatureInvocationRequest(*request);
            break;
        case Msg::eMSG_CANCEL_FEATURE_INVOCATION_REQUEST:
            OnCancelFeatureInvocationRequest(message);
            break;
        case Msg::eMSG_FEATURE_ACTION_REQUEST:
            if (const auto* request = dynamic_cast<const Msg::CFeatureActionRequest*>(&message))
                OnFeatureActionRequest(*request);
            break;
        case Msg::eMSG_KIVMETR_DEACTIVATION_REQUEST:
            OnKivmetrDeactivationRequest();
            break;
        case Msg::eMSG_REGISTER_FEATURE_REQUEST:
            OnRegisterFeatureRequest(message);
            break;
        default:
            break;
        }
        break;
    case Msg::MSG_CATEGORY_TIMER:
        // A timer message carries the timer's id as its type id, so these ids must be the ones
        // passed to Init.
        if (message.typeId == TIMER_FEATURE_CHECK)
            OnTimeoutForFeatureInvocation();
        else if (message.typeId == TIMER_DELAYED_TEAM_ALERT)
            UpdateTeamButtonRingState(true);
        else if (message.typeId == TIMER_RESUBSCRIPTION)
            OnTimeoutResubscription();
        else if (message.typeId == TIMER_CONFIRMATION)
            OnTimeoutConfirmation();
        else if (message.typeId == TIMER_CCINFO_RESUBSCRIPTION)
            OnTimeoutCCInfoResubscription();
        else if (message.typeId == TIMER_CCINFO_DURATION)
            OnTimeoutCCInfoDurationTimer();
        else if (message.typeId == TIMER_SUPERVISOR_ASSIST)
            OnSupervisorAssistTimeout();
        break;
    case Msg::MSG_CATEGORY_MEDIA_SESSION:
        if (const auto* played = dynamic_cast<const Msg::CPlayAlertResponse*>(&message))
            OnPlayAlertResponse(*played);
        break;
    case Msg::MSG_CATEGORY_ONE_TOUCH_DIAL:
        if (const auto* request = dynamic_cast<const Msg::CSetOneTouchButtonListRequest*>(&message))
            ApplyOneTouchButtons(*request);
        break;
    default:
        break;
    }
}

void CFeatureManager::OnFeatureSetDiscovered(const Msg::CBaseMessage& message)
{
    const auto* event = dynamic_cast<const Msg::CFeatureSetDiscovered*>(&message);
    // With several signaling managers each one's discovery arrives here; only the event of this
    // manager's owner counts.
    if (!event || event->signalingManagerId != GetOwnerId())
        return;
    ZH_LOCK_SCOPE(m_Lock);
    // In this environment only the periodic check is started, and the appearance count below is
    // left alone.
    if (event->qeltoEnvironment) {
        m_FeatureCheckTimer.Start();
        return;
    }
    m_nMaxSessionAppearances = Configuration().GetIntValue(Config::Param::MaxSessionAppearances, kDefaultAppearances);
    // 1 to 10 are accepted. A configured 6 is written back as 6, while 0 or 11 is stored as 3; a
    // missing parameter reads as 3 to begin with.
    const bool usable = m_nMaxSessionAppearances >= 1 && m_nMaxSessionAppearances <= kMaxAppearances;
    Configuration().SetIntParameter(Config::Param::MaxSessionAppearances,
                                    usable ? m_nMaxSessionAppearances : kDefaultAppearances);
    SendLineAppearances();
}

void CFeatureManager::OnCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event)
{
    // Button assignments are applied first and do not rule out the rest: one event can carry
    // buttons and then go on to either the label update or the capability data, never both of
    // these.
    if (event.ztlFeatureButtons.GetCount() > 0)
        ApplyButtonAssignments(event);
    if (event.labelsUpdated.Get())
        UpdatePersonalizeLabels(event);
    else
        InitializeCapsData(event);
}

void CFeatureManager::OnRingerListUpdatedEvent(const Msg::CRingerOnOffListUpdatedEvent& event)
{
    ZH_LOCK_SCOPE(m_Lock);
    // Dropped before the new list is looked at, so an event with an empty list leaves null instead
    // of the previous settings. The event is copied because the list is kept after this call. The
    // team buttons are refreshed last, when the new list is in place.
    m_pRingerList.reset();
    if (event.ringerOnOffList.GetCount() > 0)
        m_pRingerList = std::make_unique<Msg::CRingerOnOffListUpdatedEvent>(event);
    RefreshTeamButtons();
}

void CFeatureManager::UpdateMessageWaitingLamps(const Msg::CMessageWaitingIndicationEvent& event)
{
    ZH_LOCK_SCOPE(m_Lock);
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        // The loop does not stop at a match: each button that watches this address gets the new
        // state and its own partial event.
        if (feature.fnu != L"aut-msg-wt" || feature.address != event.messageWaitingAddress)
            continue;
        // Set before the notification, which copies the feature into the event; the other way
        // round listeners would get the old state.
        feature.state = event.messageWaiting ? L"on" : L"off";
        FeatureStatusChanged(&feature);
    }
}

void CFeatureManager::OnRegisterFeatureRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CRegisterFeatureRequest*>(&message);
    // Only requests marked local are handled; others are dropped without a response.
    if (!request || !request->local)
        return;
    ZH_LOCK_SCOPE(m_Lock);
    CBaseFeature feature;
    feature.SetFnu(request->feature.fnu);
    feature.m_nRegistrantListenerId = request->senderId;
    // The origin marks the entry as locally registered, so that CountByOrigin and RemoveByOrigin
    // can tell it from entries of other origins.
    feature.m_nOrigin = CBaseFeature::ORIGIN_LOCAL;
    feature.label = request->feature.label;
    // The full list goes out only if the feature was really added and the registration is active.
    if (AddFeature(feature, MODE_NONE) && GetRegistrationState() == eRS_REGISTERED_ACTIVE)
        FeatureStatusChanged();
}

void CFeatureManager::OnCancelFeatureInvocationRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CCancelFeatureInvocationRequest*>(&message);
    if (!request)
        return;
    ZH_LOCK_SCOPE(m_Lock);
    // The search also takes the request off the pending list, so a second cancel for the same
    // invocation finds nothing and does not reach CancelInvokeFeature again. The request itself
    // lives until this method returns.
    const std::unique_ptr<Msg::CBaseMessage> pending =
        FindPendingRequest(Msg::eMSG_FEATURE_INVOCATION_REQUEST, request->feature.fnu, request->feature.location.Get());
    if (pending)
        CancelInvokeFeature(request->feature.fnu, request->feature.address);
}

void CFeatureManager::OnKivmetrDeactivationRequest()
{
    ZH_LOCK_SCOPE(m_Lock);
    m_pKivmetrRequest.reset();
}

void CFeatureManager::OnGetFeatureListRequest(const Msg::CGetFeatureListRequest& request)
{
    ZH_LOCK_SCOPE(m_Lock);
    Msg::CGetFeatureListResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    response.reason = Config::ResultCodeToText(0);
    // The list is copied under the lock, so the response shows one consistent state even if
    // features change right afterwards.
    response.list.Set(ListRecord("full"));
    GetMessageManager()->SendToSender(&response);
}

// Switches the deferral of CC-info notifications. An incomplete event turns it on and keeps what
// is already gathered; a complete one turns it off and hands the gathered notifications on in the
// order they arrived. A second complete event finds no array and does nothing.
void CFeatureManager::OnGetAllEndpointConfigStatusEvent(const Msg::CGetAllEndpointConfigurationStatusEvent& event)
{
    Utils::Log()->LogInfo(kManagerLog, L"CFeatureManager::OnGetAllEndpointConfigStatusEvent[%d]",
                          event.isComplete ? 1 : 0);
    ZH_LOCK_SCOPE(m_DeferredLock);
    if (!event.isComplete) {
        if (!m_pDeferredNotifyArray) {
            Utils::Log()->LogInfo(
                kManagerLog, L"CFeatureManager::OnGetAllEndpointConfigStatusEvent() Create m_pDeferredNotifyArray");
            m_pDeferredNotifyArray = std::make_unique<std::vector<Msg::MessagePtr>>();
        }
        return;
    }
    Utils::Log()->LogInfo(kManagerLog,
                          L"CFeatureManager::OnGetAllEndpointConfigStatusEvent QPR done, process NOTIFYs.");
    if (!m_pDeferredNotifyArray) {
        Utils::Log()->LogInfo(
            kManagerLog, L"CFeatureManager::OnGetAllEndpointConfigStatusEvent m_pDeferredNotifyArray already NULL.");
        return;
    }
    // Moving the array out leaves the member null, so deferral is already off while the held
    // notifications are processed. The lock stays held through the loop, so
    // IsDeferringNotifications on another thread waits until all of them are done.
    const std::unique_ptr<std::vector<Msg::MessagePtr>> deferred = std::move(m_pDeferredNotifyArray);
    for (const Msg::MessagePtr& notification : *deferred) {
        Utils::Log()->LogInfo(kManagerLog, L"<<<<<<<<< CFeatureManager::OnGetAllEndpointConfigStatusEvent: processing "
                                           L"deferred CCInfo NOTIFY");
        OnAgentStatusNotification(*notification);
    }
}

bool CFeatureManager::IsDeferringNotifications() const
{
    ZH_LOCK_SCOPE(m_DeferredLock);
    return m_pDeferredNotifyArray != nullptr;
}

bool CFeatureManager::IsSupervisorAssistPending(const Utils::CStringW& dialogId) const
{
    ZH_LOCK_SCOPE(m_Lock);
    // All three conditions are needed: the dialog id can still be stored after the timer has run
    // out, and then the request no longer counts as pending.
    return m_pSupervisorAssist && m_pSupervisorAssist->dialogId == dialogId && m_pSupervisorAssist->timer.IsActive();
}

// On false the output is left untouched. True means only that the record exists; the reference in
// it can still be empty.
bool CFeatureManager::GetSupervisorAssistReference(Utils::CStringW& reference) const
{
    ZH_LOCK_SCOPE(m_Lock);
    if (!m_pSupervisorAssist)
        return false;
    reference = m_pSupervisorAssist->reference;
    return true;
}

// Takes the first matching invocation request out of the list and passes ownership to the caller,
// or returns null. An empty name matches any request. Callers such as
// OnCancelFeatureInvocationRequest already hold m_Lock, so the lock has to allow the same thread
// in again.
std::unique_ptr<Msg::CBaseMessage> CFeatureManager::FindPendingRequest(int typeId, const Utils::CStringW& name,
                                                                       int32_t location)
{
    ZH_LOCK_SCOPE(m_Lock);
    for (auto it = m_PendingRequests.begin(); it != m_PendingRequests.end(); ++it) {
        const auto* request = dynamic_cast<const Msg::CFeatureInvocationRequest*>(it->get());
        if ((*it)->typeId != typeId || !request)
            continue;
        const CFeature& feature = request->feature;
        if (!name.IsEmpty() && feature.fnu != name)
            continue;
        // The location matters for "pub" only, and -1 means any. A search for "pub" at 5 skips one
        // at 3, while a search for "team" at 5 takes the first "team" wherever it is.
        if (name == L"pub" && location != -1 && feature.location.Get() != location)
            continue;
        // Moved out before the erase, which would otherwise destroy the request. The erase also
        // invalidates the iterator, so the loop must not go on after it.
        std::unique_ptr<Msg::CBaseMessage> taken = std::move(*it);
        m_PendingRequests.erase(it);
        return taken;
    }
    return nullptr;
}

void CFeatureManager::DropPendingStatsRequest()
{
    ZH_LOCK_SCOPE(m_Lock);
    if (!m_pPendingStatsRequest)
        return;
    const CFeature& held = m_pPendingStatsRequest->feature;
    // The returned request is discarded on purpose, which destroys it. The reset has to come after
    // this call, because `held` refers into the object that it deletes.
    FindPendingRequest(Msg::eMSG_FEATURE_INVOCATION_REQUEST, held.fnu, held.location.Get());
    m_pPendingStatsRequest.reset();
}

void CFeatureManager::SendSupervisorAssistStatus(int32_t resultCode)
{
    ZH_LOCK_SCOPE(m_Lock);
    if (!m_pSupervisorAssist)
        return;
    // Stopping the timer and emptying the dialog id end the pending state, so
    // IsSupervisorAssistPending no longer reports that dialog. The status event below is sent
    // whether or not the timer was still running.
    if (m_pSupervisorAssist->timer.IsActive()) {
        m_pSupervisorAssist->timer.Stop();
        m_pSupervisorAssist->dialogId.Empty();
    }
    // Maps result codes to status values: 21 gives 4 and 47 gives 7. A result that is not in the
    // table leaves the status as the event was built with it, and the event still goes out.
    static const struct {
        int32_t result;
        int32_t status;
    } kStatuses[] = {{21, 4}, {22, 5}, {23, 6}, {47, 7}, {48, 8}, {49, 9}};
    Msg::CFeatureStatusEvent event;
    event.fnu = L"pub";
    event.pubType = L"assist";
    event.address = m_pSupervisorAssist->reference;
    for (const auto& entry : kStatuses)
        if (entry.result == resultCode)
            event.status = entry.status;
    GetMessageManager()->SendMessage(&event, 0);
}

void CFeatureManager::LogAvailableFeatures() const
{
    // Tested before the lock is taken, so at lower log levels the call costs neither the lock nor
    // the building of strings.
    if (Utils::Log()->GetLogLevel() < 7)
        return;
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kManagerLog, L"Available Features: {");
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        const CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        if (feature.attributeList.GetCount() == 0) {
            Utils::Log()->LogDebug(kManagerLog, L"Feature[%d]: FNU= %ls, State= %ls, Arguments= {n/a}, Session Id= %d.",
                                   static_cast<int>(i), feature.fnu.GetString(), feature.state.GetString(),
                                   feature.m_nSessionId);
            continue;
        }
        Utils::CStringW arguments;
        for (unsigned k = 0; k < feature.attributeList.GetCount(); ++k) {
            const CFeatureAttribute& attribute = *feature.attributeList.GetAt(static_cast<int>(k));
            // Gives "name=value" pairs parted by semicolons, such as "a=1;b=2", with none at the
            // start. The text goes through LoggableUri before it is written to the log.
            arguments += (k > 0 ? L";" : L"") + attribute.name + L"=" + attribute.value.Get();
        }
        Utils::Log()->LogDebug(kManagerLog, L"Feature[%d]: FNU= %ls, State= %ls, Arguments= %ls, Session ID= %d.",
                               static_cast<int>(i), feature.fnu.GetString(), feature.state.GetString(),
                               Utils::LoggableUri(arguments).GetString(), feature.m_nSessionId);
    }
    Utils::Log()->LogDebug(kManagerLog, L"}");
}

// The match is exact. This set is not the one CBaseFeatureList::FindPublication knows:
// "logout-ovr" and "stroke-cnt" are missing here, while "sip-sobsrv" is here but has no
// counterpart lookup there. A new type has to be considered in both places.
bool CFeatureManager::IsCCInfoPubType(const Utils::CStringW& pubType)
{
    static const wchar_t* const kTypes[] = {L"auto-in", L"manual-in", L"after-call", L"aux-work",  L"kiv-display",
                                            L"q-calls", L"work-code", L"assist",     L"sip-sobsrv"};
    for (const wchar_t* type : kTypes)
        if (pubType == type)
            return true;
    return false;
}

// An exact match against a fixed table; a name that is not in it counts as having no destination,
// so a new feature of this kind must be added here.
bool CFeatureManager::IsDestinationFeature(const Utils::CStringW& name)
{
    static const wchar_t* const kNames[] = {
        L"sac",      L"call-forwarding-all", L"call-forwarding-busy-no-answer", L"enhanced-call-forwarding", L"team",
        L"autodial", L"aut-msg-wt"};
    for (const wchar_t* entry : kNames)
        if (name == entry)
            return true;
    return false;
}

bool CFeatureManager::HasQueueStatsFeature() const
{
    ZH_LOCK_SCOPE(m_Lock);
    // The display flag counts on its own, so the answer can be true with no "q-calls" entry in the
    // list.
    return m_FeatureList.FindByPubType(L"q-calls") != nullptr || m_bKivmetrDisplayActive;
}

::CFeatureList CFeatureManager::ListRecord(const char* kind) const
{
    ::CFeatureList list;
    // Takes no lock itself, so callers must hold m_Lock while the list is walked. Each entry
    // passes through WithheldAgentPassword first, as does the single feature in
    // FeatureStatusChanged; a new path that sends features out needs the same step.
    list.state = kind;
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i)
        list.feature.Add(WithheldAgentPassword(*m_FeatureList.GetAt(static_cast<int>(i))));
    return list;
}

// With a feature it sends a "partial" list holding just that one, without a feature the "full"
// list. Callers must finish changing the feature first, since the event takes its state at this
// moment.
void CFeatureManager::FeatureStatusChanged(const CBaseFeature* feature, bool serverDown)
{
    ZH_LOCK_SCOPE(m_Lock);
    if (Configuration().GetIntValue(Config::Param::LoginMode, -1) == kLoginModeReduced)
        return;
    Utils::Log()->LogDebug(kManagerLog, L"FeatureStatusChanged().");
    Msg::CFeatureListEvent event;
    event.serverDown = serverDown;
    if (feature) {
        event.list.state = L"partial";
        event.list.feature.Add(WithheldAgentPassword(*feature));
        if (feature->fnu == L"one-touch-recording")
            event.vosmekSessionId = feature->m_nSessionId;
    } else {
        event.list = ListRecord("full");
    }
    // Tested here so that the event is serialized only when the text will be logged.
    if (Utils::Log()->GetLogLevel() > 6)
        Utils::Log()->LogDebug(kManagerLog, L"FeatureStatusChanged: %ls.", event.SerializeForLog().GetString());
    GetMessageManager()->SendMessage(&event, 0);
    // Comes after the list event, so the held statistics go out behind the feature list. In the
    // reduced login mode the early return skips this step too.
    SendHeldStatsEvent();
}

} // namespace Control
