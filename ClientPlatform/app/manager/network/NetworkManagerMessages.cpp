// The network manager's message handling, router search and login handling.
#include "manager/network/NetworkManager.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/network/AddressText.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"

#include <vector>

namespace Network {

namespace {

// The configuration category of the network parameters.
constexpr int kNetworkConfigCategory = 17;

using Utils::Log;

void LogReceived(const char* name)
{
    Log()->LogDebug(Utils::LOG_CAT_NETMGR, "Received %s\n", name);
}

bool IsDhcpDiscoveryRunning(int result)
{
    return result == 2 || result == 4 || result == 11;
}

} // namespace

void CNetworkManager::OnMessageReceived(Msg::MessagePtr message)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized || !message || message->category == Msg::MSG_CATEGORY_TIMER)
        return;
    switch (message->typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT:
        LogReceived("eMSG_LOGIN_STATUS_EVENT");
        ProcessLoginStatusEvent(static_cast<const Msg::CLoginStatusEvent&>(*message));
        break;
    case Msg::eMSG_STARTUP_STATUS_EVENT:
        LogReceived("eMSG_STARTUP_STATUS_EVENT");
        ProcessStartupStatus(static_cast<const Msg::CStartupStatusEvent&>(*message).status);
        break;
    case Msg::eMSG_NETWORK_STATUS_EVENT:
        LogReceived("eMSG_NETWORK_STATUS_EVENT");
        ProcessNetworkStatusEvent(static_cast<const Msg::CNetworkStatusEvent&>(*message));
        break;
    case Msg::eMSG_NETWORK_PING_REQUEST:
        LogReceived("eMSG_NETWORK_PING_EVENT");
        ProcessPingRequest(static_cast<const Msg::CNetworkPingRequest&>(*message));
        break;
    case Msg::eMSG_DOT1X_STATUS_EVENT:
        Process8021xStatus(static_cast<const Msg::CDot1xStatusEvent&>(*message).authenticationStatusCode);
        break;
    case Msg::eMSG_DHCP_DISCOVERY_RESULT_EVENT:
        LogReceived("eMSG_DHCP_DISCOVERY_RESULT_EVENT");
        ProcessDhcpResult(static_cast<const Msg::CDhcpDiscoveryResultEvent&>(*message));
        break;
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        LogReceived("eMSG_CONFIGURATION_UPDATED_EVENT");
        if (static_cast<const Msg::CConfigurationUpdatedEvent&>(*message).configCategory == kNetworkConfigCategory)
            UpdateNetworkConfiguration();
        break;
    default:
        break;
    }
}

void CNetworkManager::ProcessStartupStatus(const Utils::CStringW& status)
{
    if (status != L"start")
        return;
    m_shared->state = NETWORK_STATE_STARTING;
    StartNetwork();
}

void CNetworkManager::ProcessNetworkStatusEvent(const Msg::CNetworkStatusEvent& event)
{
    if (event.type == L"user_interrupt") {
        if (m_userInterrupt) {
            Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Interrupt button press handle pending\n");
        } else {
            m_userInterrupt = true;
            Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Received User interrupt\n");
        }
    } else if (event.type == L"lan_ethernet_link") {
        if (event.data == L"down")
            m_shared->lanLinkEvent.Reset();
        else
            m_shared->lanLinkEvent.Set();
    }
}

void CNetworkManager::ProcessPingRequest(const Msg::CNetworkPingRequest& request)
{
    if (request.numAttempts == 0) {
        m_shared->stopPing = true;
        m_shared->WakeSleepers();
        m_pingThread.End(kThreadEndWaitMs);
        AnswerPingAtOnce(request);
        return;
    }
    if (!m_pingThread.IsRunning()) {
        m_shared->stopPing = false;
        if (StartWorker(m_pingThread, L"tNetworkPingRequestThread", PingRequest, 10000,
                        std::make_unique<Msg::CNetworkPingRequest>(request)))
            return;
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Cannot start PingRequest thread.\n");
    }
    AnswerPingAtOnce(request);
}

void CNetworkManager::AnswerPingAtOnce(const Msg::CNetworkPingRequest& request)
{
    Msg::CNetworkPingResponse response;
    response.remoteAddress = request.remoteAddress;
    response.numSent = 0;
    response.numReceived = 0;
    m_listener.SendResponse(&request, &response);
}

void CNetworkManager::Process8021xStatus(int code)
{
    if (code == 0 || code == 7)
        Log()->LogInfo(Utils::LOG_CAT_8021X, L"CNetworkManager::Process8021xStatusEvent SUCCESS(%d)\n", code);
    else if (code == 1)
        Log()->LogInfo(Utils::LOG_CAT_8021X, L"CNetworkManager::Process8021xStatusEvent FAILED\n");
}

void CNetworkManager::ProcessDhcpResult(const Msg::CDhcpDiscoveryResultEvent& event)
{
    m_lastDhcpResult = event.statusCode;
    Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"DHCP result=%d\n", m_lastDhcpResult);
    if (m_lastDhcpResult != kDhcpConflict)
        return;
    m_shared->adaptor->SetIPAddress(L"0.0.0.0", L"255.255.255.0");
    SendNetworkStatusEvent(L"dhcp_conflict", Utils::CStringW());
    // A stop ends the pause early; the reset is then left out, the manager
    // going away anyway.
    SleepUnlessStopped(*m_shared, m_shared->stopping, m_shared->timings.dhcpConflictPauseMs);
    if (m_shared->stopping.load())
        return;
    m_shared->state = NETWORK_STATE_STARTING;
    Log()->LogError(Utils::LOG_CAT_NETMGR, L"\nDHCP Conflict rebooting\n");
    Log()->LogError(Utils::LOG_CAT_NETMGR, L".TEL RESET-301 Resetting to obtain new configuration parameters");
    RebootPhone();
}

void CNetworkManager::RebootPhone()
{
    if (m_userInterrupt)
        return;
    Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Reboot phone.\n");
    Msg::CShutdownRequest request;
    GetMessageManager()->SendMessage(&request, 0);
}

void CNetworkManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    if (!event.registered)
        return;
    int vlanInUse = 0;
    bool tagging = false;
    if (!m_settings.GetInt(Config::Param::VlanIdInUse, vlanInUse) ||
        !m_settings.GetBool(Config::Param::LayerQosTaggingStatus, tagging)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get VLAN ID params\n");
        return;
    }
    Log()->LogDebug(Utils::LOG_CAT_NETMGR, L"\n ProcessLoginStatusEvent() CONFIG_VLAN_ID_IN_USE=%d\n", vlanInUse);
    if (tagging) {
        if (m_settings.SetInt(Config::Param::VlanIdInitValue, vlanInUse))
            Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Set initial VLAN ID to %d on login in\n", vlanInUse);
        else
            Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set initial VLAN ID\n");
    } else if (m_settings.RestoreDefault(Config::Param::VlanIdInitValue)) {
        Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Restored initial VLAN ID to default\n");
    } else {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to restore default initial VLAN ID\n");
    }

    Utils::CStringW configured, mask, router, local, routers;
    m_settings.GetText(Config::Param::OwnIPAddress, configured);
    m_settings.GetText(Config::Param::SubnetMask, mask);
    if (!m_settings.GetText(Config::Param::RouterInUse, router))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get Router in use\n");
    m_shared->adaptor->GetLocalIPAddress(local);
    Log()->LogDebug(Utils::LOG_CAT_NETMGR, L"Values for future use =%ls, sIp=%ls\"%ls\".\n", configured.GetString(),
                    local.GetString(), mask.GetString());
    if (!m_settings.SetText(Config::Param::ReUseIPAddress, local))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set ReUseIPaddress\n");
    if (!m_settings.SetText(Config::Param::ReUseSubnetMask, mask))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set ReUsesubnetmask\n");
    if (!m_settings.GetText(Config::Param::DefaultGatewayAddressList, routers))
        Log()->LogError(Utils::LOG_CAT_NETMGR,
                        L"ProcessLoginStatusEvent(): Unable to get gateway list from Config Mgr.\n");
    else if (!m_settings.SetText(Config::Param::ReUseRoutersList, routers))
        Log()->LogError(Utils::LOG_CAT_NETMGR,
                        L"ProcessLoginStatusEvent(): Unable to set re use gateway list from Config Mgr.\n");
    if (!m_settings.SetText(Config::Param::ReUseRouterInUse, router))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set ReUseRouterinuse.\n");
    if (!m_settings.SetBool(Config::Param::ReUseLayerQosTaggingStatus, tagging))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set eCONFIG_RE_USE_LAYER_QOS_TAGGING_STATUS.\n");
    if (!m_settings.SetText(Config::Param::VlanList, L""))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set VLANLIST to NULL.\n");
}

void CNetworkManager::UpdateNetworkConfiguration()
{
    if (IsDhcpDiscoveryRunning(m_lastDhcpResult)) {
        Log()->LogInfo(Utils::LOG_CAT_NETMGR,
            L"UpdateNetworkConfiguration(): We are still in the middle of DHCP discovery.\t\t\t\t\t\t\t\t\t\t "
            L"So, returning here by setting pending update flag. \n");
        return;
    }
    INetworkAdaptor& adaptor = *m_shared->adaptor;
    Utils::CStringW router;
    if (!m_settings.GetText(Config::Param::RouterInUse, router))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get Router in use.\n");
    ApplyEthernetLinkModes(adaptor);
    int vlanId = 0;
    int tagging = 0;
    const bool haveVlan = m_settings.GetInt(Config::Param::VlanId, vlanId);
    if (!haveVlan)
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get new L2QVLAN.\n");
    const bool haveTagging = m_settings.GetInt(Config::Param::Layer2QosMode, tagging);
    if (!haveTagging)
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get NVL2Q.\n");
    if (haveVlan && haveTagging)
        Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"CheckNewL2Qos(): new VLAN ID=%d. new tagging mode=%d\n", vlanId,
                       tagging);
    Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"L2Q parameters checked.  No reset required.\n");
    SetVlanStatusConfigParameters();

    router.Empty();
    if (!m_settings.GetText(Config::Param::RouterInUse, router))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get IP\n");
    const bool haveRouter = !router.IsEmpty() && HostOrderAddress(router) != 0;
    if (!haveRouter && m_shared->state.load() == NETWORK_STATE_STARTING)
        FindRouter(adaptor);
    ApplyMtuSize(adaptor);
}

bool CNetworkManager::UseRouter(INetworkAdaptor& adaptor, const Utils::CStringW& router)
{
    if (!adaptor.SetDefaultRoute(router, L"0.0.0.0")) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set default route.\n");
        return false;
    }
    if (!m_settings.SetText(Config::Param::RouterInUse, router))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set router in use.\n");
    Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Default router installed.  IP address = %ls\n", router.GetString());
    return true;
}

bool CNetworkManager::FindRouter(INetworkAdaptor& adaptor)
{
    Utils::CStringW list;
    if (!m_settings.GetText(Config::Param::DefaultGatewayAddressList, list)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"FindRouter(): Unable to get gateway list from Config Mgr.\n");
        return false;
    }
    const std::vector<Utils::CStringW> gateways = SplitList(list);
    bool anyGateway = false;
    for (const Utils::CStringW& gateway : gateways)
        anyGateway = anyGateway || HostOrderAddress(gateway) != 0;
    if (!anyGateway)
        return false;
    Utils::CStringW maskText, localText;
    if (!adaptor.GetSubnetMask(maskText)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"FindRouter(): Unable to get subnet mask.\n");
        return false;
    }
    if (!adaptor.GetLocalIPAddress(localText)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"FindRouter(): Unable to get local IP address.\n");
        return false;
    }
    for (const Utils::CStringW& gateway : gateways) {
        if (ContactLocalHost(adaptor, gateway))
            return UseRouter(adaptor, gateway);
    }

    int reuse = 0;
    if (!m_settings.GetInt(Config::Param::ReUse, reuse))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get eCONFIG_RE_USE.\n");
    if (reuse == 1) {
        Utils::CStringW lastRouter(L"0.0.0.0");
        if (!m_settings.GetText(Config::Param::ReUseRouterInUse, lastRouter))
            Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get Router used in last time.\n");
        return UseRouter(adaptor, lastRouter);
    }

    const uint32_t mask = HostOrderAddress(maskText);
    const uint32_t local = HostOrderAddress(localText);
    for (const Utils::CStringW& gateway : gateways) {
        const uint32_t address = HostOrderAddress(gateway);
        if (Utils::IsValidHostAddress(address, mask) && Utils::IsSameSubnet(address, local, mask)) {
            Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"No routers replied to ARP requests\n");
            return UseRouter(adaptor, gateway);
        }
    }

    if (m_settings.GetBoolOr(Config::Param::UseDHCP, false)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Routers address(es) provided are not on the same subnet\n");
        if (!m_settings.SetText(Config::Param::RouterInUse, L"0.0.0.0"))
            Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set router in use to '0.0.0.0'.\n");
    } else {
        SendNetworkStatusEvent(L"subnet_conflict", Utils::CStringW());
        m_settings.RestoreDefault(Config::Param::CraftProcedureRestrictions);
    }
    return false;
}

bool CNetworkManager::ContactLocalHost(INetworkAdaptor& adaptor, const Utils::CStringW& host)
{
    Utils::CStringW maskText, localText;
    if (!adaptor.GetSubnetMask(maskText)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"ContactLocalHost(): Unable to get subnet mask.\n");
        return false;
    }
    if (!adaptor.GetLocalIPAddress(localText)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"ContactLocalHost(): Unable to get local IP address.\n");
        return false;
    }
    const uint32_t address = HostOrderAddress(host);
    const uint32_t mask = HostOrderAddress(maskText);
    if (address == 0 || !Utils::IsValidHostAddress(address, mask) ||
        !Utils::IsSameSubnet(address, HostOrderAddress(localText), mask)) {
        Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"ContactLocalHost(): Host is not on local subnet.\n");
        return false;
    }
    Utils::CStringW reply;
    if (!adaptor.ContactHost(host, reply, 3, 1)) {
        Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"ContactLocalHost(): Local host can not be contacted.\n");
        return false;
    }
    return true;
}

} // namespace Network
