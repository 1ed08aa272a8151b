#include "manager/network/NetworkManager.h"

#include "core/base/LogCategories.h"
#include "core/params/ParameterNumbers.h"
#include "manager/network/ConfigNetworkSettings.h"

#include "core/base/Logger.h"
#include "manager/message/MessageCategory.h"
#include "manager/network/LinuxNetworkAdaptor.h"
#include "manager/network/TestNetworkAdaptor.h"

#include <mutex>

namespace Network {

namespace {

using Utils::Log;

std::mutex s_instanceLock;
CNetworkManager* s_instance = nullptr;

} // namespace

CNetworkManager* CNetworkManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance)
        s_instance = new CNetworkManager(CConfigNetworkSettings::GetInstance());
    return s_instance;
}

void CNetworkManager::ReleaseInstance()
{
    CNetworkManager* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_instanceLock);
        instance = s_instance;
        s_instance = nullptr;
    }
    delete instance;
}

CNetworkManager::CNetworkManager(INetworkSettings& settings) : m_settings(settings)
{
}

CNetworkManager::~CNetworkManager()
{
    Stop();
}

void CNetworkManager::SetAdaptor(std::unique_ptr<INetworkAdaptor> adaptor)
{
    ZH_LOCK_SCOPE(m_lock);
    m_pendingAdaptor = std::move(adaptor);
}

std::shared_ptr<INetworkAdaptor> CNetworkManager::Adaptor() const
{
    const std::shared_ptr<SNetworkShared> shared = std::atomic_load(&m_shared);
    return shared ? shared->adaptor : nullptr;
}

int CNetworkManager::GetState() const
{
    const std::shared_ptr<SNetworkShared> shared = std::atomic_load(&m_shared);
    return shared ? shared->state.load() : NETWORK_STATE_STOPPED;
}

bool CNetworkManager::Initialize()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_initialized)
        return true;
    // A given adaptor first, else the one of a failed earlier attempt.
    std::shared_ptr<INetworkAdaptor> adaptor = m_pendingAdaptor ? std::move(m_pendingAdaptor) : Adaptor();
    if (!adaptor) {
        if (m_testAdaptorMode)
            adaptor = std::make_shared<CTestNetworkAdaptor>();
        else
            adaptor = std::make_shared<CLinuxNetworkAdaptor>();
    }
    auto shared = std::make_shared<SNetworkShared>(adaptor, m_settings, m_timings, m_testAdaptorMode);
    std::atomic_store(&m_shared, shared);
    if (!InitializeConfiguration(*adaptor)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Failed to init Network Manager config.\n");
        return false;
    }

    m_listener.SetName(L"tNetworkManager");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_NETWORK,
                         Msg::MSG_CATEGORY_DHCP, Msg::MSG_CATEGORY_LOGIN})
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kThreadPriority);
    if (m_listener.Start() != 0) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Cannot start the tNetworkManager listener.\n");
        return false;
    }
    shared->lanLinkEvent.Reset();
    if (!StartWorker(m_linkMonitorThread, L"tEthLinkMonitorThread", EthernetLinkMonitor, 50000)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Cannot start EthernetLinkMonitor thread.\n");
        return false;
    }
    m_initialized = true;
    shared->state = NETWORK_STATE_INITIALIZED;
    return true;
}

bool CNetworkManager::StartWorker(Utils::CThread& thread, const wchar_t* name, Utils::CThread::ThreadRoutine routine,
                                  uint32_t stackSize, std::unique_ptr<Msg::CNetworkPingRequest> pingRequest)
{
    auto* args = new SWorkerArgs{std::atomic_load(&m_shared), std::move(pingRequest)};
    if (thread.Start(name, routine, args, kThreadPriority, stackSize) == 0)
        return true;
    // The routine never ran, so the arguments are still ours.
    delete args;
    return false;
}

bool CNetworkManager::InitializeConfiguration(INetworkAdaptor& adaptor)
{
    if (!adaptor.Initialize())
        return false;
    ApplyMtuSize(adaptor);
    int value = 0;
    if (!m_settings.GetInt(Config::Param::VlanId, value)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get VLAN ID.\n");
        return false;
    }
    if (!m_settings.GetInt(Config::Param::Layer2QosMode, value)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get NVL2Q.\n");
        return false;
    }
    SetVlanStatusConfigParameters();
    if (!m_settings.SetText(Config::Param::RouterInUse, L"0.0.0.0")) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set Router in use.\n");
        return false;
    }
    Utils::CStringW hardwareAddress(L"00:00:00:00:00:00");
    adaptor.GetHardwareAddress(hardwareAddress);
    if (!m_settings.SetText(Config::Param::OwnMacAddress, hardwareAddress)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set our MAC address.\n");
        return false;
    }
    if (!m_settings.SetBool(Config::Param::SupportGigabit, adaptor.SupportsGigabit())) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set Gigabit support param\n");
        return false;
    }
    if (m_settings.GetBoolOr(Config::Param::DebugDevToolsEnabled, false)) {
        if (!adaptor.StartTelnetServer(true)) {
            Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to start telnet server\n");
            return false;
        }
        Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"telnet server started\n");
    }
    return ApplyEthernetLinkModes(adaptor);
}

bool CNetworkManager::ApplyEthernetLinkModes(INetworkAdaptor& adaptor)
{
    bool result = true;
    int configured = 0;
    int current = 0;
    if (!m_settings.GetInt(Config::Param::Ethernet1InterfaceStatus, configured)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L" Unable to get config LAN Ethernet link mode.\n");
        return false;
    }
    if (!adaptor.GetLinkMode(PORT_LAN, current)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L" Unable to get current LAN Ethernet link mode.\n");
        return false;
    }
    if ((current != configured || configured == LINK_MODE_DOWN) && !adaptor.SetLinkMode(PORT_LAN, configured)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set current LAN Ethernet link mode %d\n", configured);
        result = false;
    }

    if (!m_settings.GetInt(Config::Param::Ethernet2InterfaceStatus, configured)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L" Unable to get config PC Ethernet link mode.\n");
        return false;
    }
    if (!adaptor.GetLinkMode(PORT_PC, current)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L" Unable to get current PC Ethernet link mode.\n");
        return false;
    }
    if (configured == LINK_MODE_DOWN) {
        if (current == LINK_MODE_DOWN)
            current = LINK_MODE_AUTO;
        else if (current != 7)
            Log()->LogWarning(Utils::LOG_CAT_NETMGR, L".TEL PHY2-401 Secondary Ethernet interface disabled");
    }
    if (current == configured && configured != LINK_MODE_DOWN)
        return result;
    if (!adaptor.SetLinkMode(PORT_PC, configured)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set current PC Ethernet link mode %d\n", configured);
        return false;
    }
    return result;
}

bool CNetworkManager::ApplyMtuSize(INetworkAdaptor& adaptor)
{
    int configured = 0;
    if (!m_settings.GetInt(Config::Param::MTUSize, configured)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get MTU_SIZE from Config Mgr");
        return false;
    }
    int current = 0;
    if (!adaptor.GetMtu(current)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to get MTU_SIZE from selected net interface Mgr");
        return false;
    }
    if (current != configured && !adaptor.SetMtu(configured)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set MTU_SIZE to %d on selected net Interface.\n",
                        configured);
        return false;
    }
    return true;
}

void CNetworkManager::SetVlanStatusConfigParameters()
{
    if (!m_settings.SetBool(Config::Param::LayerQosTaggingStatus, false))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set eCONFIG_LAYER_QOS_TAGGING_STATUS.\n");
    Log()->LogDebug(Utils::LOG_CAT_NETMGR, L"\nSetVlanStatusConfigParameters eCONFIG_VLAN_ID_IN_USE=%d\n", 0);
    if (!m_settings.SetInt(Config::Param::VlanIdInUse, 0))
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Unable to set eCONFIG_VLAN_ID_IN_USE.\n");
}

bool CNetworkManager::StartNetwork()
{
    if (!Adaptor()) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"No Net Adaptor available.\n");
        return false;
    }
    if (m_startupThread.IsRunning()) {
        Log()->LogInfo(Utils::LOG_CAT_NETMGR, L"Thread is running.\n");
        return true;
    }
    if (!StartWorker(m_startupThread, L"tNetworkStartupThread", NetworkStartup, 0)) {
        Log()->LogError(Utils::LOG_CAT_NETMGR, L"Cannot start thread.\n");
        return false;
    }
    return true;
}

bool CNetworkManager::Stop()
{
    // The listener's thread may wait for the lock in a message handler: it
    // is stopped before the lock is taken, so neither waits for the other.
    const std::shared_ptr<SNetworkShared> shared = std::atomic_load(&m_shared);
    if (shared) {
        shared->stopStartup = true;
        shared->stopLinkMonitor = true;
        shared->stopPing = true;
        shared->stopping = true;
        shared->WakeSleepers();
        shared->lanLinkEvent.Set();
    }
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    // A link-down event the listener handled before it stopped may have
    // reset the event after it was set above: set it again, now that
    // nothing resets it, so the start-up thread is released.
    if (shared)
        shared->lanLinkEvent.Set();

    ZH_LOCK_SCOPE(m_lock);
    for (Utils::CThread* thread : {&m_startupThread, &m_linkMonitorThread, &m_pingThread})
        thread->End(kThreadEndWaitMs);
    std::atomic_store(&m_shared, std::shared_ptr<SNetworkShared>());
    m_initialized = false;
    return true;
}

bool CNetworkManager::GetLocalIPAddress(Utils::CStringW& address)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->GetLocalIPAddress(address);
}

bool CNetworkManager::DetermineLocalIPAddress(Utils::CStringW& target, int port, Utils::CStringW& address)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->DetermineLocalIPAddress(target, port, address);
}

bool CNetworkManager::GetDnsServer(Utils::CStringW& address)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->GetDnsServer(address);
}

bool CNetworkManager::GetFullyQualifiedHostName(Utils::CStringW& name)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->GetFullyQualifiedHostName(name);
}

bool CNetworkManager::GetHostName(Utils::CStringW& name)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->GetHostName(name);
}

bool CNetworkManager::GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& address,
                                                           wchar_t separator)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->GetHardwareAddressFromNetworkAdaptor(name, address, separator);
}

bool CNetworkManager::GetNetworkAdaptorNames(INetworkAdaptor::NameList& names)
{
    const std::shared_ptr<INetworkAdaptor> adaptor = Adaptor();
    return adaptor && adaptor->GetNetworkAdaptorNames(names);
}

} // namespace Network
