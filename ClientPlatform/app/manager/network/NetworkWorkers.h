#pragma once
// What the network manager shares with its worker threads ("tEthLinkMonitorThread",
// "tNetworkStartupThread", "tNetworkPingRequestThread"), and the routines
// those threads run. A thread holds the shared state by shared ownership,
// so one that outlives a timed-out stop never touches freed memory; the
// workers never take the manager's lock.
#include "core/base/Event.h"
#include "manager/network/NetworkAdaptor.h"
#include "manager/network/NetworkSettings.h"
#include "message/NetworkMessages.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Network {

enum eNetworkState : int {
    NETWORK_STATE_STOPPED = 0,
    NETWORK_STATE_INITIALIZED = 1,
    NETWORK_STATE_STARTING = 2,
    NETWORK_STATE_READY = 4,
};

// Waits of the manager and its workers, in milliseconds.
struct SNetworkTimings {
    uint32_t linkPollMs = 1000;            // between two polls of the links
    uint32_t pingIntervalMs = 1000;        // after each echo of a ping run
    int pingTimeoutMs = 1000;              // for each echo's reply
    uint32_t dhcpConflictPauseMs = 10000;  // before the reset after a DHCP conflict
};

struct SNetworkShared {
    SNetworkShared(std::shared_ptr<INetworkAdaptor> adaptorIn, INetworkSettings& settingsIn,
                   const SNetworkTimings& timingsIn, bool testAdaptorModeIn)
        : adaptor(std::move(adaptorIn)), settings(settingsIn), timings(timingsIn),
          testAdaptorMode(testAdaptorModeIn)
    {
    }

    const std::shared_ptr<INetworkAdaptor> adaptor;
    INetworkSettings& settings;  // lives as long as the process
    const SNetworkTimings timings;
    const bool testAdaptorMode;

    std::atomic<int> state{NETWORK_STATE_STOPPED};
    Utils::CEvent lanLinkEvent;  // set while the LAN port is reported up
    std::atomic<bool> stopStartup{false};
    std::atomic<bool> stopLinkMonitor{false};
    std::atomic<bool> stopPing{false};
    std::atomic<bool> stopping{false};  // the manager stops: waits end early

    // Wakes the workers' waits after a stop flag above was set.
    void WakeSleepers()
    {
        // Taken once, so that a waiter that has just read its flag is
        // already waiting when the notification comes.
        {
            std::lock_guard<std::mutex> lock(sleepLock);
        }
        sleepWake.notify_all();
    }
    std::mutex sleepLock;
    std::condition_variable sleepWake;
};

// The arguments of a worker thread; the routine deletes them.
struct SWorkerArgs {
    std::shared_ptr<SNetworkShared> shared;
    std::unique_ptr<Msg::CNetworkPingRequest> pingRequest;  // the ping thread's request
};

int EthernetLinkMonitor(void* args);
int NetworkStartup(void* args);
int PingRequest(void* args);

// Sleeps the given time, returning early once `stop` is set (and the
// setter woke the sleepers); the second form waits for that alone.
void SleepUnlessStopped(SNetworkShared& shared, const std::atomic<bool>& stop, uint32_t milliseconds);
void WaitUntilStopped(SNetworkShared& shared, const std::atomic<bool>& stop);

// Broadcasts a network status event with the type and data texts.
void SendNetworkStatusEvent(const wchar_t* type, const Utils::CStringW& data);
// Reports a port's link mode: false (logged) for a mode outside the speed
// table (0 and 2 to 6) or a port other than 1 and 0.
bool SendEthernetStatus(int port, int mode);
// The static address, mask and router of test-adaptor mode; false (with its
// status event) when they do not fit together or the address is taken.
bool ValidateLocalAddress(SNetworkShared& shared, const Utils::CStringW& address, const Utils::CStringW& mask,
                          const Utils::CStringW& router);

} // namespace Network
