#include "manager/network/NetworkWorkers.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/network/AddressText.h"

#include <chrono>

namespace Network {

namespace {

using Utils::Log;

// The speed text of a link mode, or null for a mode outside the table.
const wchar_t* SpeedText(int mode)
{
    switch (mode) {
    case LINK_MODE_DOWN: return L"down";
    case LINK_MODE_10_HALF:
    case LINK_MODE_10_FULL: return L"10 Mbps";
    case LINK_MODE_100_HALF:
    case LINK_MODE_100_FULL: return L"100 Mbps";
    case LINK_MODE_1000: return L"1000 Mbps";
    default: return nullptr;
    }
}

const wchar_t* DuplexText(int mode)
{
    return (mode == LINK_MODE_10_HALF || mode == LINK_MODE_100_HALF) ? L"half duplex" : L"full duplex";
}

// The operational-mode parameter holds 1 where the link reports 0.
void StoreOperationalMode(INetworkSettings& settings, int port, int mode)
{
    settings.SetInt(port == PORT_LAN ? Config::Param::Ethernet1InterfaceCurrentOperationalMode
                                     : Config::Param::Ethernet2InterfaceCurrentOperationalMode,
                    mode == LINK_MODE_DOWN ? LINK_MODE_AUTO : mode);
}

// One port's last reported mode and how many polls in a row differed from it.
struct SLinkWatch {
    int port;
    int reported;
    int differing;
};

void PollLink(SNetworkShared& shared, SLinkWatch& watch)
{
    int mode = 0;
    if (!shared.adaptor->GetLinkStatus(watch.port, mode))
        return;
    if (mode == watch.reported) {
        watch.differing = 0;
        return;
    }
    if (++watch.differing < 2)
        return;
    StoreOperationalMode(shared.settings, watch.port, mode);
    Log()->LogInfo(Utils::LOG_CAT_NETMGR,
                   watch.port == PORT_LAN ? L"Primary Ethernet link status changed from <%d> to <%d>\n"
                                          : L"Secondary Ethernet link status changed from <%d> to <%d>\n",
                   watch.reported, mode);
    SendEthernetStatus(watch.port, mode);
    watch.differing = 0;
    watch.reported = mode;
}

} // namespace

void SleepUnlessStopped(SNetworkShared& shared, const std::atomic<bool>& stop, uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(shared.sleepLock);
    shared.sleepWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&stop] { return stop.load(); });
}

void WaitUntilStopped(SNetworkShared& shared, const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> lock(shared.sleepLock);
    shared.sleepWake.wait(lock, [&stop] { return stop.load(); });
}

void SendNetworkStatusEvent(const wchar_t* type, const Utils::CStringW& data)
{
    Log()->LogDebug(Utils::LOG_CAT_NETMGR, L"Sending Net Status Event Msg. Type = %ls , Data = %ls\n", type,
                    data.GetString());
    Msg::CNetworkStatusEvent event;
    event.type = type;
    event.data = data;
    GetMessageManager()->SendMessage(&event, 0);
}

bool SendEthernetStatus(int port, int mode)
{
    const wchar_t* speed = SpeedText(mode);
    if (!speed) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Eth Status Msg not sent. mode %d is invalid\n", mode);
        return false;
    }
    if (port != PORT_LAN && port != PORT_PC) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Eth Status Msg not sent. port %d is invalid\n", port);
        return false;
    }
    if (port == PORT_LAN) {
        if (mode == LINK_MODE_DOWN)
            Log()->LogError(Utils::LOG_CAT_NETMGR, L".TEL PHY1-301 Ethernet line interface link lost");
        else
            Log()->LogNotice(Utils::LOG_CAT_NETMGR,
                L".TEL PHY1-601 %ls %ls link established on the Ethernet line interface", speed, DuplexText(mode));
    } else {
        if (mode == LINK_MODE_DOWN)
            Log()->LogError(Utils::LOG_CAT_NETMGR, L".TEL PHY2-601 Secondary Ethernet interface link lost");
        else
            Log()->LogNotice(Utils::LOG_CAT_NETMGR,
                L".TEL PHY2-602 %ls %ls link established on the secondary Ethernet interface", speed,
                DuplexText(mode));
    }
    SendNetworkStatusEvent(port == PORT_LAN ? L"lan_ethernet_link" : L"pc_ethernet_link", speed);
    return true;
}

int EthernetLinkMonitor(void* argument)
{
    const std::unique_ptr<SWorkerArgs> args(static_cast<SWorkerArgs*>(argument));
    SNetworkShared& shared = *args->shared;
    SLinkWatch lan{PORT_LAN, LINK_MODE_DOWN, 0};
    SLinkWatch pc{PORT_PC, LINK_MODE_DOWN, 0};
    for (SLinkWatch* watch : {&lan, &pc}) {
        shared.adaptor->GetLinkStatus(watch->port, watch->reported);
        SendEthernetStatus(watch->port, watch->reported);
        StoreOperationalMode(shared.settings, watch->port, watch->reported);
    }
    // Links that cannot change are not polled: the thread waits for its
    // stop without waking.
    if (!shared.adaptor->LinkStatusCanChange()) {
        WaitUntilStopped(shared, shared.stopLinkMonitor);
        return 0;
    }
    while (!shared.stopLinkMonitor.load()) {
        PollLink(shared, lan);
        PollLink(shared, pc);
        SleepUnlessStopped(shared, shared.stopLinkMonitor, shared.timings.linkPollMs);
    }
    return 0;
}

bool ValidateLocalAddress(SNetworkShared& shared, const Utils::CStringW& address, const Utils::CStringW& mask,
                          const Utils::CStringW& router)
{
    const uint32_t ip = HostOrderAddress(address);
    const uint32_t subnet = HostOrderAddress(mask);
    const uint32_t gateway = HostOrderAddress(router);
    if (!Utils::IsValidHostAddress(ip, subnet)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Local IP address is illegal: %ls.\n", address.GetString());
        SendNetworkStatusEvent(L"bad_ip", address);
        return false;
    }
    if (!Utils::IsValidHostAddress(gateway, subnet)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Local Router address is illegal: %ls\n", router.GetString());
        SendNetworkStatusEvent(L"bad_router", router);
        return false;
    }
    if (!Utils::IsValidSubnetMask(subnet)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Local Subnet mask is illegal: %ls\n", mask.GetString());
        SendNetworkStatusEvent(L"bad_subnet", mask);
        return false;
    }
    if (gateway != 0 && !Utils::IsSameSubnet(ip, gateway, subnet)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR,
                        L"Phone's configured IP address and router address are not on the same subnet.\n");
        SendNetworkStatusEvent(L"Program_new_router_address", Utils::CStringW());
        shared.settings.RestoreDefault(Config::Param::CraftProcedureRestrictions);
        return false;
    }
    if (!shared.adaptor->IsAddressFree(address)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L" %hs %hs Terminating use of %ls - conflict detected \n", ".TEL",
                        "IPADD-301", address.GetString());
        SendNetworkStatusEvent(L"address_conflict", address);
        shared.settings.RestoreDefault(Config::Param::CraftProcedureRestrictions);
        return false;
    }
    return true;
}

int NetworkStartup(void* argument)
{
    const std::unique_ptr<SWorkerArgs> args(static_cast<SWorkerArgs*>(argument));
    SNetworkShared& shared = *args->shared;
    shared.state = NETWORK_STATE_STARTING;
    shared.lanLinkEvent.Wait(0);
    // A stop sets the event to release this wait: no "ready" then.
    if (shared.stopStartup.load())
        return 0;

    if (shared.testAdaptorMode) {
        Utils::CStringW address, mask, routers;
        shared.settings.GetText(Config::Param::OwnIPAddress, address);
        shared.settings.GetText(Config::Param::SubnetMask, mask);
        shared.settings.GetText(Config::Param::DefaultGatewayAddressList, routers);
        const std::vector<Utils::CStringW> gateways = SplitList(routers);
        if (!ValidateLocalAddress(shared, address, mask, gateways.empty() ? Utils::CStringW() : gateways.front()))
            return 0;
    }
    shared.state = NETWORK_STATE_READY;
    Utils::CStringW local;
    shared.adaptor->GetLocalIPAddress(local);
    if (!shared.settings.SetText(Config::Param::OwnIPAddress, local))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set IP address to eCONFIG_OWN_IP_ADDRESS\n");
    SendNetworkStatusEvent(L"ready", local);
    return 0;
}

int PingRequest(void* argument)
{
    const std::unique_ptr<SWorkerArgs> args(static_cast<SWorkerArgs*>(argument));
    SNetworkShared& shared = *args->shared;
    const Msg::CNetworkPingRequest& request = *args->pingRequest;
    int received = 0;
    bool stopped = false;
    for (int attempt = 0; attempt < request.numAttempts && !stopped; ++attempt) {
        int roundTrip = 0;
        if (shared.adaptor->Ping(request.remoteAddress, shared.timings.pingTimeoutMs, roundTrip))
            ++received;
        else
            roundTrip = -1;
        SleepUnlessStopped(shared, shared.stopPing, shared.timings.pingIntervalMs);
        Msg::CNetworkPingEvent event;
        event.remoteAddress = request.remoteAddress;
        event.echoRTT = roundTrip;
        GetMessageManager()->SendMessage(&event, 0);
        stopped = shared.stopPing.load();
    }
    if (stopped)
        return 0;
    Msg::CNetworkPingResponse response;
    response.remoteAddress = request.remoteAddress;
    response.numSent = request.numAttempts;
    response.numReceived = received;
    response.SetRequestInfo(&request);
    GetMessageManager()->SendToSender(&response);
    return 0;
}

} // namespace Network
