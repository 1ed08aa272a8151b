#pragma once
// Network::CNetworkManager: the core's owner of the workstation's network
// view. It holds the network adaptor, watches the links of the LAN and PC
// ports ("tEthLinkMonitorThread": a change is reported once it has lasted two
// polls), decides during start-up when the network is "ready"
// ("tNetworkStartupThread": once the LAN port was reported up, with the local
// address, which it also stores), answers ping requests
// ("tNetworkPingRequestThread"), and reacts on its listener
// "tNetworkManager" to login, start-up, network status, ping, port
// authentication, DHCP and configuration-change messages. Other parts of the
// core ask it for addresses and names; it passes these questions to the
// adaptor without its lock.
//
// Log lines go to the "NETMGR" category, port-authentication lines to "8021X".
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/network/NetworkAdaptor.h"
#include "manager/network/NetworkSettings.h"
#include "manager/network/NetworkWorkers.h"

#include <memory>

namespace Msg {
class CConfigurationUpdatedEvent;
class CDhcpDiscoveryResultEvent;
class CLoginStatusEvent;
class CNetworkPingRequest;
class CNetworkStatusEvent;
}

namespace Network {

class CNetworkManager : public IMessageListenerObserver {
public:
    static constexpr int kThreadPriority = 210;
    static constexpr uint32_t kThreadEndWaitMs = 5000;
    // The last DHCP result before any arrived.
    static constexpr int kNoDhcpResult = 10001;
    static constexpr int kDhcpConflict = 14;

    // The process-wide manager over the process's network settings, created
    // on first use with no adaptor; ReleaseInstance deletes it.
    static CNetworkManager* GetInstance();
    static void ReleaseInstance();

    explicit CNetworkManager(INetworkSettings& settings);
    ~CNetworkManager() override;
    CNetworkManager(const CNetworkManager&) = delete;
    CNetworkManager& operator=(const CNetworkManager&) = delete;

    // Before Initialize: the adaptor to use in place of the one Initialize
    // would make, the test-adaptor mode (the test adaptor, and validation of
    // the configured static address before "ready"), and the waits.
    // Test seam: without an adaptor set, Initialize makes the system's
    // (CLinuxNetworkAdaptor), or the test adaptor in test-adaptor mode;
    // network_tests give their own.
    void SetAdaptor(std::unique_ptr<INetworkAdaptor> adaptor);
    void SetTestAdaptorMode(bool on) { m_testAdaptorMode = on; }
    void SetTimings(const SNetworkTimings& timings) { m_timings = timings; }

    // Makes the adaptor when none was given (the Linux adaptor, or the test
    // adaptor in test-adaptor mode), initialises it and the network
    // parameters, starts the listener and the link monitor. True when
    // initialised (also when it already was).
    bool Initialize();
    // Starts the start-up thread unless it runs. False without an adaptor or
    // when the thread cannot start.
    bool StartNetwork();
    // Ends the listener and the threads, drops the adaptor; state stopped.
    bool Stop();

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // Questions passed to the adaptor; false without one.
    bool GetLocalIPAddress(Utils::CStringW& address);
    bool DetermineLocalIPAddress(Utils::CStringW& target, int port, Utils::CStringW& address);
    bool GetDnsServer(Utils::CStringW& address);
    bool GetFullyQualifiedHostName(Utils::CStringW& name);
    bool GetHostName(Utils::CStringW& name);
    bool GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& address,
                                              wchar_t separator);
    bool GetNetworkAdaptorNames(INetworkAdaptor::NameList& names);

    int GetState() const;
    int GetListenerId() const { return m_listener.GetListenerId(); }

private:
    // The adaptor in use, or null; safe from any thread.
    std::shared_ptr<INetworkAdaptor> Adaptor() const;

    bool InitializeConfiguration(INetworkAdaptor& adaptor);
    bool ApplyEthernetLinkModes(INetworkAdaptor& adaptor);
    bool ApplyMtuSize(INetworkAdaptor& adaptor);
    void SetVlanStatusConfigParameters();
    bool StartWorker(Utils::CThread& thread, const wchar_t* name, Utils::CThread::ThreadRoutine routine,
                     uint32_t stackSize, std::unique_ptr<Msg::CNetworkPingRequest> pingRequest = nullptr);

    // Message handling, with the lock held.
    void ProcessStartupStatus(const Utils::CStringW& status);
    void ProcessNetworkStatusEvent(const Msg::CNetworkStatusEvent& event);
    void ProcessPingRequest(const Msg::CNetworkPingRequest& request);
    void AnswerPingAtOnce(const Msg::CNetworkPingRequest& request);
    void Process8021xStatus(int code);
    void ProcessDhcpResult(const Msg::CDhcpDiscoveryResultEvent& event);
    void RebootPhone();
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);
    void UpdateNetworkConfiguration();
    bool FindRouter(INetworkAdaptor& adaptor);
    bool ContactLocalHost(INetworkAdaptor& adaptor, const Utils::CStringW& host);
    // Installs the router as the default route and stores it as the router in use.
    bool UseRouter(INetworkAdaptor& adaptor, const Utils::CStringW& router);

    CMessageListener m_listener;
    mutable com::qelto::sip::ZHSyncLock m_lock;
    INetworkSettings& m_settings;
    std::shared_ptr<SNetworkShared> m_shared;  // null until Initialize
    std::unique_ptr<INetworkAdaptor> m_pendingAdaptor;
    bool m_initialized = false;
    Utils::CThread m_startupThread;
    Utils::CThread m_linkMonitorThread;
    Utils::CThread m_pingThread;
    int m_lastDhcpResult = kNoDhcpResult;
    bool m_userInterrupt = false;
    bool m_testAdaptorMode = false;
    SNetworkTimings m_timings;
};

} // namespace Network
