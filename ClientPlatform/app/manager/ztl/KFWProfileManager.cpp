// Control::CKFWProfileManager: the configuration-profile subscription and
// the reload, status-report and restart commands of its NOTIFYs.
#include "manager/ztl/KFWProfileManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/events/KFWProfileEvent.h"
#include "message/ApplicationMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

// Keeps one outbound subscription open and turns the NOTIFYs that arrive on it into requests to
// the rest of the client. StartSubscription sends the SUBSCRIBE, OnSignalSubscriptionResponse
// settles its outcome, and OnSignalNotification parses a NOTIFY body and hands it on as a reload,
// a status report or a restart. The registration state ties these together: it decides whether a
// NOTIFY is accepted and whether a response answers a subscribe or an unsubscribe. Reloads and
// restarts are only asked for here, by messages sent through the message manager.
constexpr int kProfileLog = Utils::LOG_CAT_ZTL;
constexpr const wchar_t* kProfileManagerName = L"kfwprofile";
constexpr unsigned kProfileSubscribeSeconds = 32;
constexpr int kEventSeverity = 5;

} // namespace

// Both pointers are held raw and never deleted here, so the objects must outlive this manager.
// Configuration() dereferences its pointer unchecked, which is why a null argument is replaced at
// construction; a null adaptor stays null and is tested before use.
CKFWProfileManager::CKFWProfileManager(int ownerId, IKFWProfileDataAdaptor* dataAdaptor,
                                       Config::CConfigurationManager* configuration)
    : CSubscriptionMgrPort(ownerId),
      m_pConfiguration(configuration ? configuration : Config::CConfigurationManager::GetInstance()),
      m_pDataAdaptor(dataAdaptor)
{
}

void CKFWProfileManager::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"Qelto Profile Resubscription Timer",
                               GetOwnerId());
}

void CKFWProfileManager::StartSubscription()
{
    Utils::Log()->LogDebug(kProfileLog, L"StartSubscription().\n");
    // Set before the SUBSCRIBE goes out, because OnSignalNotification turns away events in any
    // state but active or unregistering.
    SetRegistrationState(eRS_REGISTERED_ACTIVE);
    // Kept in a member so that EndSubscription unsubscribes the same account even if the setting
    // changes in between.
    m_sUserName = Configuration().GetStringValue(Config::Param::SipUserAccount, Utils::CStringW());
    // Zero means no duration has been chosen yet. A non-zero value survives later calls, so the
    // minimum a 423 response brought is used again instead of the configured one: after a 423 with
    // minExpires 172800, the next call asks for 172800, not 86400.
    if (m_nSubscriptionDuration == 0)
        m_nSubscriptionDuration =
            Configuration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    StopSubscribeTimer();
    if (!Subscribe(m_sUserName, kPackage, m_nSubscriptionDuration, -1, -1)) {
        Utils::Log()->LogWarning(kProfileLog, L"Unable to subscribe for KFW profile indication.\n");
        PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_ENDED);
    } else {
        // Limits the wait for an answer; the response handler and EndSubscription both stop it.
        InitSubscribeTimer(TIMER_SUBSCRIBE, L"kfw-subscribe-timer", kProfileSubscribeSeconds);
        StartSubscribeTimer();
    }
    if (GetOutboundSubscriptionCount() > 0)
        Utils::Log()->LogDebug(kProfileLog, L"Registered(): KFWProfileControl session ID= %d.\n",
                               GetOutboundSubscriptionInfo(0)->line);
}

bool CKFWProfileManager::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    Utils::Log()->LogDebug(kProfileLog, L"OnSignalSubscriptionResponse(response code= %d).\n", event.responseCode);
    StopSubscribeTimer();
    // Must come before the checks of the code: a 200 that answers the unsubscribe would otherwise
    // be posted as ACTIVITY_SUBSCRIBED. A failure code is only logged, and the local subscription
    // is dropped either way.
    if (GetRegistrationState() == eRS_UNREGISTERING) {
        if (event.responseCode > 299)
            Utils::Log()->LogWarning(kProfileLog, L"OnSignalSubscriptionResponse: Unsubscribe has failed.\n");
        OnSubscriptionEnded();
        PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_ENDED);
        return false;
    }
    if (event.responseCode == 200 || event.responseCode == 202) {
        PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_SUBSCRIBED);
        return false;
    }
    // SIP's 423 means the requested interval was too brief. The server's minimum is stored for the
    // next StartSubscription, and unlike other failures the subscription entry and state stay as
    // they are, with no activity event posted.
    if (event.responseCode == 423) {
        m_nSubscriptionDuration = event.minExpires;
        return true;
    }
    Utils::Log()->LogWarning(kProfileLog, L"Subscription failed. Error response code= %d.\n", event.responseCode);
    OnSubscriptionEnded();
    PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_ENDED);
    return true;
}

void CKFWProfileManager::OnSubscriptionEnded()
{
    Utils::Log()->LogDebug(kProfileLog, L"OnSubscriptionEnded().\n");
    // Entry 0 is the one subscription this class works with.
    RemoveOutboundSubscriptionAt(0);
    SetRegistrationState(eRS_UNREGISTERED);
}

void CKFWProfileManager::EndSubscription()
{
    StopSubscribeTimer();
    m_resubscriptionTimer.Stop();
    Utils::Log()->LogDebug(kProfileLog, L"EndSubcription(). Has active subscription= %d\n",
                           GetOutboundSubscriptionCount());
    // With nothing subscribed no response will come, so the end is reported at once. Otherwise a
    // request goes out only if the entry's line is not negative, and a non-zero result from
    // Unsubscribe counts as failure. When it succeeds, ACTIVITY_ENDED is left to the response or
    // to a terminated NOTIFY.
    if (GetOutboundSubscriptionCount() == 0) {
        PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_ENDED);
    } else if (GetOutboundSubscriptionInfo(0)->line >= 0 && Unsubscribe(m_sUserName, kPackage, 0) != 0) {
        Utils::Log()->LogWarning(kProfileLog, L"Unable to unsubscribe for KFW profile update event indication.\n");
        PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_UNSUBSCRIBE_FAILED);
        OnSubscriptionEnded();
    }
    m_bCallStateIdle = true;
    // Lets the handlers recognize the answer to the unsubscribe and still accept the closing
    // NOTIFY.
    SetRegistrationState(eRS_UNREGISTERING);
}

bool CKFWProfileManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    if (message.typeId == Msg::eMSG_CALL_STATE_ACTIVE_EVENT)
        m_bCallStateIdle = false;
    else if (message.typeId == Msg::eMSG_CALL_STATE_IDLE_EVENT)
        m_bCallStateIdle = true;
    return false;
}

// Returns false for events of another type or outside the two accepted states, and true once the
// event is taken, even if its body is empty, unparsable or names an unknown command.
bool CKFWProfileManager::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    const int32_t state = GetRegistrationState();
    if (event.typeId != Msg::eMSG_SIGNAL_KFW_PROFILE_UPDATE_EVENT ||
        (state != eRS_REGISTERED_ACTIVE && state != eRS_UNREGISTERING))
        return false;
    LogNotification(L"CKFWProfileManager::OnSignalNotification", event);
    // Checked before the body, since a terminated NOTIFY needs none. ACTIVITY_ENDED is posted only
    // while unregistering; when the server ends an active subscription, just the local state is
    // cleared.
    if (event.state == L"terminated") {
        if (state != eRS_REGISTERED_ACTIVE)
            PostSubscriptionActivityEvent(kProfileManagerName, ACTIVITY_ENDED);
        OnSubscriptionEnded();
        return true;
    }
    // Only the first body is read; further ones are ignored.
    if (event.bodies.GetCount() == 0 || event.bodies.GetAt(0)->IsEmpty()) {
        Utils::Log()->LogWarning(kProfileLog, L"OnSignalNotification: A notification with active subscription state "
                                              L"and empty body reported. Ignoring the message.\n");
        return true;
    }
    SipEvents::CKFWProfileEvent body;
    if (!body.parseXML(*event.bodies.GetAt(0))) {
        Utils::Log()->LogWarning(kProfileLog, L"OnSignalNotification: Unable to parse the KFWProfileEvent "
                                              L"notification.\n");
        return true;
    }
    switch (body.GetEventName()) {
    case SipEvents::CKFWProfileEvent::EVENT_RELOAD:
        Utils::Log()->LogInfo(kProfileLog, L"Data re-load is requested.\n");
        RequestReload(body.GetProfileCode());
        break;
    case SipEvents::CKFWProfileEvent::EVENT_REPORT_STATUS:
        Utils::Log()->LogInfo(kProfileLog, L"OnSignalNotification: Data status report is requested.\n");
        if (m_pDataAdaptor)
            m_pDataAdaptor->ReportStatus(
                Configuration().GetStringValue(Config::Param::VirtualIPAddress, Utils::CStringW()), Utils::CStringW(),
                m_sStatusText, m_bCallStateIdle);
        break;
    case SipEvents::CKFWProfileEvent::EVENT_REBOOT:
        Utils::Log()->LogInfo(kProfileLog, L"OnSignalNotification: Reboot is requested.\n");
        RequestReboot();
        break;
    default:
        break;
    }
    return true;
}

// Maps a profile code to data type names. Code 0 gives the broad set: six names with presence
// enabled, five without, as AccessControlList is then left out. Code 4 with presence disabled
// gives an empty list, just as an unsupported code does, but without the warning.
Utils::CArray<Utils::CStringW> CKFWProfileManager::ReloadTypes(int32_t eventCode) const
{
    const bool presence = Configuration().GetIntValue(Config::Param::EnablePresence, 0) != 0;
    Utils::CArray<Utils::CStringW> types;
    switch (eventCode) {
    case 0:
        for (const wchar_t* type : {L"HomeServer", L"ServerCapabilities", L"EndpointInfo", L"DeviceData"})
            types.Add(type);
        if (presence)
            types.Add(L"AccessControlList");
        types.Add(L"ContactsList");
        break;
    case 1:
        types.Add(L"EndpointInfo");
        break;
    case 2:
        types.Add(L"ContactsList");
        break;
    case 3:
        types.Add(L"ProvisionedIMMessages");
        break;
    case 4:
        if (presence)
            types.Add(L"AccessControlList");
        break;
    case 5:
        types.Add(L"MaintenanceData");
        break;
    default:
        Utils::Log()->LogWarning(kProfileLog, L"OnSignalNotification: Unsupported event code. \n");
        break;
    }
    return types;
}

void CKFWProfileManager::RequestReload(int32_t eventCode)
{
    Msg::CRemoteDataDownloadRequest request;
    // An empty list ends the request here, so no download message without types is sent.
    request.type = ReloadTypes(eventCode);
    if (request.type.GetCount() == 0)
        return;
    request.isReload = true;
    request.senderId = GetListenerId();
    GetMessageManager()->SendMessage(&request, 0);
}

void CKFWProfileManager::RequestReboot()
{
    // Read from the configuration, not from the NOTIFY: both log entries name the proxy in use.
    const Utils::CStringW server =
        Configuration().GetStringValue(Config::Param::SipProxyServerInUse, Utils::CStringW());
    Utils::Log()->LogEventAtLevel(kProfileLog, kEventSeverity, 1,
                                  L".TEL RESET-503 Resetting due to command from server %ls", server.GetString());
    // The endpoint restarts the client, never the machine.
    Msg::CShutdownRequest request;
    request.forceLogoff = true;
    request.waitUntilIdle = true;
    request.reboot = true;
    request.clear = false;
    request.priority.Set(100);
    GetMessageManager()->SendMessage(&request, 0);
    Utils::Log()->LogEvent(kProfileLog, 1,
                           L"%ls %ls Unregistered from call server on command from an authorized "
                           L"server %ls ",
                           L".TEL", L"REG-603", server.GetString());
}

} // namespace Control
