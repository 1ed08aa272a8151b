// The endpoint's bus handler on the default listener and the two server
// waits of the completion.
#include "endpoint/Endpoint.h"

#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"

namespace {

// Configuration categories the endpoint follows.
constexpr int kLoggingCategory = 1;
// These numbers are matched against the configCategory of an update event in
// ProcessConfigurationUpdated; events of other categories are ignored.
constexpr int kFileServerCategory = 17;
constexpr int kSipServerCategory = 26;
// Any other value of the protocol parameter takes the SIP path in HasCallServer.
constexpr int32_t kH323Signaling = 1;

// Whether the station of the configured protocol has a call server to go
// to: the SIP controllers the SIP stack takes (neither 0.0.0.0 nor
// loopback), or the gatekeeper addresses an H.323 station reads from the
// same list, where any address but 0.0.0.0 counts (a gatekeeper on this
// machine among them).
bool HasCallServer(Config::CConfigurationManager& config)
{
    if (config.GetIntValue(Config::Param::SignalingProtocolAllocation, -1) == kH323Signaling)
        return config.HasHostAddress(Config::Param::SipControllerList);
    Utils::CArray<Config::CSipConfigParameter> servers;
    config.GetSipParameters(servers);
    return servers.GetCount() > 0;
}

// Blank entries do not count: a list of two empty strings gives false, while an empty string
// followed by a filled one gives true at the second entry. An empty list gives false.
bool HasListEntry(int32_t number)
{
    Utils::CArray<Utils::CStringW> list;
    Config::CConfigurationManager::GetInstance()->GetParameterList(number, list, false);
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (!list.GetAt(static_cast<int>(i))->IsEmpty())
            return true;
    }
    return false;
}

} // namespace

// Picks the handler by typeId. The casts are unchecked, so a message must carry the typeId that
// belongs to its class; a new case has to keep that pairing.
void CEndpoint::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message || message->category == Msg::MSG_CATEGORY_TIMER)
        return;
    switch (message->typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT: {
        const auto& event = static_cast<const Msg::CLoginStatusEvent&>(*message);
        m_sysLogger.SetUserName(event.userName.GetString());
        // While this is true, changes to the server lists no longer touch the server waits or
        // trigger a configuration request. A later event with registered false turns that reaction
        // on again.
        m_registered = event.registered;
        break;
    }
    case Msg::eMSG_VERSION_INFORMATION_REQUEST:
        ProcessVersionInformationRequest(static_cast<const Msg::CVersionInformationRequest*>(message.get()));
        break;
    case Msg::eMSG_NETWORK_STATUS_EVENT:
        ProcessNetworkStatus(static_cast<const Msg::CNetworkStatusEvent&>(*message).type);
        break;
    case Msg::eMSG_LLDP_EVENT: {
        const auto& event = static_cast<const Msg::CLLDPEvent&>(*message);
        // Only the first event with both values 0 has an effect. The flag then stays set, and
        // UpdateServerWaits opens both waits from that moment, whatever the lists hold.
        if (event.eventType == 0 && event.statusCode == 0 && !m_lldpSeen) {
            m_lldpSeen = true;
            UpdateServerWaits();
        }
        break;
    }
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        ProcessConfigurationUpdated(static_cast<const Msg::CConfigurationUpdatedEvent&>(*message));
        break;
    case Msg::eMSG_SET_SETTINGS_REQUEST:
        ProcessSetSettings(static_cast<const Msg::CSetSettingsRequest&>(*message));
        break;
    default:
        break;
    }
}

void CEndpoint::ProcessNetworkStatus(const Utils::CStringW& type)
{
    // Three texts are acted on, compared exactly; anything else is ignored without a log line.
    if (type == L"ready") {
        Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"OnMessageReceived: received eMSG_NETWORK_STATUS_EVENT, ready\n");
        // The completion runs once per process: a later "ready" (the network
        // came back) only applies the log settings, so no manager is set up
        // twice.
        if (!m_userInterrupt && !m_completed) {
            // Set before the completion is called, so that a further "ready" handled while it is
            // still running cannot start it a second time. It also stays set when the completion
            // fails, so there is no retry.
            m_completed = true;
            if (!m_completion())
                SendStartupStatus(L"started");
            // Set whatever the completion returned. From here on a change of the SIP controller
            // list asks for the endpoint configuration again; changes before this point are
            // covered by the request that follows.
            m_networkReady = true;
            RequestInitialEndpointConfiguration();
        }
        ApplyLogSettings();
    } else if (type == L"updated") {
        Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"OnMessageReceived: received eMSG_NETWORK_STATUS_EVENT, updated\n");
    } else if (type == L"user_interrupt") {
        // This only keeps a completion from starting. One that has already begun is not stopped,
        // and later "ready" events still apply the log settings.
        m_userInterrupt = true;
    }
}

void CEndpoint::RequestInitialEndpointConfiguration()
{
    // An H.323 station makes no such request; for SIP it is dropped quietly when there is no QPR
    // data adaptor.
    if (IsH323())
        return;
    if (QPR::CQPRDataAdaptor* qpr = Control::CAdaptorManager::GetInstance().GetQPRDataAdaptor())
        qpr->GetInitialEndpointConfiguration();
}

void CEndpoint::ProcessConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"CEndpoint - eMSG_CONFIGURATION_UPDATED_EVENT\n");
    switch (static_cast<int>(event.configCategory)) {
    case kLoggingCategory:
        ApplyLogSettings();
        break;
    case kFileServerCategory:
        // Once registered, the waits are left as they are.
        if (!m_registered)
            UpdateServerWaits();
        break;
    case kSipServerCategory:
        // The category alone is not enough: only a change of the controller list itself counts,
        // and only while not registered. Other parameters of the same category pass without
        // effect.
        if (event.param == Config::Param::SipControllerList && !m_registered) {
            if (m_networkReady)
                RequestInitialEndpointConfiguration();
            UpdateServerWaits();
        }
        break;
    default:
        break;
    }
}

void CEndpoint::ProcessSetSettings(const Msg::CSetSettingsRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"CEndpoint - eMSG_SET_SETTINGS_REQUEST\n");
    // Every entry is looked at, so a name that occurs twice is applied twice, in order: "false"
    // then "true" stops the interface and then starts it if its listener is not running.
    for (unsigned i = 0; i < request.data.GetCount(); ++i) {
        const CParameter& parameter = *request.data.GetAt(static_cast<int>(i));
        if (parameter.name != L"EnableExternalAppInterface")
            continue;
        IExternalAppManager* externalApps = m_extensions.externalApps;
        if (!externalApps) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, L"External Application Interface not available - skipped\n");
            continue;
        }
        // Disabling calls StopInterface without asking whether the listener runs. Enabling is
        // skipped when it already runs, so a repeated "true" does not start a second listener.
        if (!parameter.value.boolValue.Get()) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, L"External Application Interface disabled - stopping it\n");
            externalApps->StopInterface();
        } else if (!externalApps->IsListenerRunning()) {
            if (!externalApps->StartListener()) {
                Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, L"External Application Interface could not be started\n");
            } else {
                // The media manager is handed over after the listener has started but before
                // StartInterface, so the interface has it from its start.
                externalApps->SetMediaManager(&m_mediaManager);
                Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, L"External Application: StartInterface returned %d\n",
                                      externalApps->StartInterface());
            }
        }
    }
}

// Works out both events afresh from the current settings, so a wait can close again when the last
// list entry is removed. Example: LLDP on, no LLDP event yet, both file-server lists empty and one
// usable SIP controller leaves the file-server wait closed and the call-server wait open.
void CEndpoint::UpdateServerWaits()
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // With LLDP off, both waits open even without any server configured, so the completion is not
    // held up.
    const bool lldpOff = config.GetIntValue(Config::Param::LLDPEnabled, 0) == 0;
    if (HasListEntry(Config::Param::FileServerHttpDownloadList) ||
        HasListEntry(Config::Param::FileServerTlsDownloadList) || lldpOff || m_lldpSeen)
        m_fileServerWait.Set();
    else
        m_fileServerWait.Reset();
    if (HasCallServer(config) || lldpOff || m_lldpSeen)
        m_callServerWait.Set();
    else
        m_callServerWait.Reset();
}

bool CEndpoint::WaitForFileServer()
{
    // Returns at once when a server is already known; otherwise it blocks the calling thread for
    // at most kServerWaitMs.
    if (m_fileServerWait.Wait(kServerWaitMs) == Utils::CEvent::WAIT_SIGNALLED)
        return true;
    SendStartupStatus(L"no_file_server");
    Configuration().RestoreDefaultParameterValue(Config::Param::CraftProcedureRestrictions);
    return false;
}

bool CEndpoint::WaitForCallServer()
{
    // Unlike the file-server wait, a timeout here changes no parameter.
    if (m_callServerWait.Wait(kServerWaitMs) == Utils::CEvent::WAIT_SIGNALLED)
        return true;
    SendStartupStatus(L"no_call_server");
    return false;
}
