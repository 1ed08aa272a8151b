/*
 * Stands in for everything the RAS client calls out to, so that its tests run on loopback with one
 * process. The host answers the client's questions (ports, route, QoS, encryption) from public
 * fields that a test sets beforehand, and keeps what the client hands it, such as sockets, flows
 * and the server address. The observer turns each notification into a line of text and answers
 * from two switches. Records can be written while the test thread reads, so they sit behind
 * mutexes or are atomic; the client's own signalling lock is separate, and tests take it around
 * direct calls to the client.
 */
#pragma once
// The station around the RAS client in its tests: a host with a gatekeeper
// agent listing the test gatekeeper, the loopback route and a RAS port
// range of the test's, and an observer that records what it is told. The
// later H.323 signal manager plays both parts in the product.
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/TCPSocket.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/station/StationInfo.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"

#include <arpa/inet.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace RASTest {

class CTestRASHost : public H323::IRASHost {
public:
    CTestRASHost()
    {
        // The store is made here in the body, where the configuration it takes is already
        // constructed and has its parameter table and log directory.
        TestConfig::LoadParameterTable(m_config);
        m_config.SetLogDirectory(Utils::NarrowToWide(m_logs.Path().c_str()));
        station = std::make_unique<H323Control::CStationInfo>(m_config);
    }
    com::qelto::sip::ZHSyncLock& SignalLock() override { return m_lock; }
    H323::CGKAgent* GatekeeperAgent() override { return &agent; }
    // The destination is ignored: every test gatekeeper is on loopback.
    Utils::CStringW LocalAddressTowards(const Utils::CStringW&, int) override { return L"127.0.0.1"; }
    bool RasPortRange(uint16_t& first, uint16_t& last) override
    {
        first = firstRasPort;
        last = lastRasPort;
        return true;
    }
    void SignallingQoS(int& priority, int& dscp) override
    {
        priority = 6;
        dscp = signallingDscp;
    }
    bool SignalChannelEncryptionEnabled() override { return encryption; }
    int StartupRegistrationMode() override { return -1; }
    bool IsUserOnCall() override { return false; }
    // The dialing rules put the prefix in front of a number.
    Utils::CStringW ApplyDialingRules(const Utils::CStringW& number) override
    {
        // An empty prefix leaves the number as it is; with a prefix of 9, the number 1000 becomes
        // 91000.
        return Utils::CStringW(dialingPrefix) + number;
    }
    uint16_t CallSignallingPort() override { return 1720; }
    void SetServerAddress(const char* address, uint16_t port) override
    {
        std::lock_guard<std::mutex> lock(m_record);
        serverAddress = std::string(address) + ":" + std::to_string(port);
    }
    // This call and the next two leave no record, so a test cannot tell whether they were made.
    void CloseSignalingChannel(int, int) override {}
    void SetSecuritySession(H323::ICryptoSession*) override {}
    void ResetSequenceNumber() override {}
    void StopVideo() override { ++videoStops; }
    void ResetMediaSignalling() override
    {
        // Counted before the hook runs, so the hook already sees the new number. The hook runs
        // inside the client's call, which lets a test look at the client's state at the very
        // moment of the reset.
        ++mediaSignallingResets;
        if (onMediaSignallingReset)
            onMediaSignallingReset();
    }
    H323Control::CStationInfo* StationData() override { return station.get(); }
    void RecordSignallingFlowQoS(uint32_t localAddress, uint16_t localPort, uint32_t serverAddress, uint16_t serverPort,
                                 uint32_t protocol, const H323::QoSInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_record);
        // The values follow the member order of SignallingFlow. Several neighbours share a type,
        // so reordering the struct would swap them without a compile error.
        signallingFlows.push_back(
            {localAddress, localPort, serverAddress, serverPort, protocol, info.priority, info.dscp});
    }
    bool TtsPortRange(uint16_t& first, uint16_t& last) override
    {
        // Both ends belong to the range: a test sets first and last to the same port to leave the
        // client just that one.
        first = firstTtsPort;
        last = lastTtsPort;
        return true;
    }
    // The server's connection the channel holds; closing it is what the
    // server sees when the station drops it.
    void SetSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket) override
    {
        std::lock_guard<std::mutex> lock(m_record);
        signalingSocket = std::move(socket);
        // Raised after the socket is stored and never lowered, so 2 means two connections were
        // taken in all, even if one has since been replaced or closed.
        ++socketsTaken;
    }
    void CloseSignalingSocket() override
    {
        std::lock_guard<std::mutex> lock(m_record);
        // Without a socket this does nothing, so repeated closes are harmless.
        if (signalingSocket)
            signalingSocket->Close();
        signalingSocket.reset();
    }

    // Lists the gatekeeper at 127.0.0.1:port as the current address.
    void ListGatekeeper(uint16_t port) { agent.AddAddress(Gatekeeper(port), H323::CGKID::Primary(), true); }
    // Lists 127.0.0.<n>:port as a further address of the primary server.
    void ListGatekeeperAt(uint8_t n, uint16_t port)
    {
        agent.AddAddress(Gatekeeper(port, n), H323::CGKID::Primary(), false);
    }
    static H323::CGKAddress Gatekeeper(uint16_t port, uint8_t n = 1)
    {
        H323::CGKAddress address;
        address.addressText.Format(L"127.0.0.%d", int(n));
        address.ipAddress = htonl(INADDR_LOOPBACK - 1 + n);
        address.port = port;
        return address;
    }

    H323::CGKAgent agent;
    // The RAS range and the TTS range adjoin without overlapping, 100 and 250 ports.
    uint16_t firstRasPort = 20000;
    uint16_t lastRasPort = 20099;
    uint16_t firstTtsPort = 20100;
    uint16_t lastTtsPort = 20349;
    std::shared_ptr<Utils::CTCPSocket> signalingSocket;
    // Atomic because tests poll it while the client's threads take connections.
    std::atomic<int> socketsTaken{0};
    // The H.245 side's video ended, its negotiation reset.
    std::atomic<int> videoStops{0};
    std::atomic<int> mediaSignallingResets{0};
    // Runs at each reset, on the caller's thread.
    std::function<void()> onMediaSignallingReset;
    std::atomic<bool> encryption{false};
    int signallingDscp = 34;
    // The RAS flows' QoS records handed to the H.245 side, in turn.
    struct SignallingFlow {
        uint32_t localAddress;
        uint16_t localPort;
        uint32_t serverAddress;
        uint16_t serverPort;
        uint32_t protocol;
        int priority;
        int dscp;
    };
    std::vector<SignallingFlow> signallingFlows;
    // Only the pointer is kept, so a test's prefix must outlive the host; a literal does.
    const wchar_t* dialingPrefix = L"";
    std::string serverAddress;
    // The station data store the download fills.
    std::unique_ptr<H323Control::CStationInfo> station;

private:
    // Declared before the configuration that logs into it, so the directory is there first and
    // goes last.
    TempDir m_logs;
    Config::CConfigurationManager m_config;
    com::qelto::sip::ZHSyncLock m_lock;
    // Guards the records only. It is apart from m_lock so that recording does not depend on
    // whether the caller holds the signalling lock.
    std::mutex m_record;
};

// Tests compare these texts literally, so changing a wording here breaks the tests that look for
// it.
class CTestRASObserver : public H323::IRASObserver {
public:
    bool ReceivedGatekeeperID(const H323::CGKID& identifier) override
    {
        // Recorded before the answer, so a refused identifier is seen as well.
        Record("gatekeeper id " + identifier.Printable());
        return acceptGatekeeper;
    }
    void ReceivedLoadBalancedServerAddress(const H323::CGKAddress& address, const H323::CGKID&) override
    {
        Record("server " + std::to_string(address.port));
    }
    void RASDiscoveryDone() override { Record("discovery done"); }
    void RegistrationCancelled() override { Record("cancelled"); }
    void UnregistrationReceived(int code, bool reRegister) override
    {
        Record("unregistered " + std::to_string(code) + (reRegister ? " re-register" : ""));
    }
    void ReceivedGatekeeperList(const asn1per::Value&) override { Record("gatekeeper list"); }
    void SetTTSInUse(bool inUse) override { Record(inUse ? "TTS" : "no TTS"); }
    void ReceivedQoSInfo(int count, const H323::SQoSParameter* parameters) override
    {
        // Only the first parameter is recorded, and it is read whatever the count, so the pointer
        // must lead to at least one.
        Record("qos " + std::to_string(count) + " type " + std::to_string(parameters->type) + " dscp " +
               std::to_string(parameters->dscp));
    }
    bool RegistrationDone(bool withSetup) override
    {
        // The text tells what the client reported; the answer comes from channelSetUp and does not
        // depend on it.
        Record(withSetup ? "done with setup" : "done");
        return channelSetUp;
    }
    void RegistrationDoneWaitForConnection() override { Record("done, waiting for the server"); }
    void AdmissionDone(bool withSetup) override { Record(withSetup ? "admitted with setup" : "admitted"); }
    bool AdmissionFailed(bool noMatch, int code) override
    {
        Record("admission failed " + std::to_string(code) + (noMatch ? " other module" : ""));
        return false;
    }
    void NextAdmission() override { Record("next admission"); }
    void RestartPrimaryServerSearch() override { Record("primary server search"); }
    bool RASKeepaliveFailed(int code, bool moduleMatch) override
    {
        // A matching module leaves no suffix, so a test waiting for "keep-alive failed 16" is not
        // satisfied by a failure of another module.
        Record("keep-alive failed " + std::to_string(code) + (moduleMatch ? "" : " other module"));
        return false;
    }
    void ReceivedSignalingRecoveryAlgorithm(int version) override
    {
        Record("recovery algorithm " + std::to_string(version));
    }
    void ReceivedSignalingRecoveryParameter(const H323::SSignalingRecoveryParameters* p) override
    {
        Record("recovery parameters " + std::to_string(p->presence) + "," + std::to_string(p->tcpKeepAliveOption) +
               "," + std::to_string(p->keepAliveTime) + "," + std::to_string(p->keepAliveThird) + "," +
               std::to_string(p->keepAliveInterval) + "," + std::to_string(p->primarySearchTime));
    }
    bool ReceivedCallStateInfo(bool serverHasCall) override
    {
        Record(serverHasCall ? "server has a call" : "no call on the server");
        return true;
    }
    void RASKeepAliveDone(bool match, bool, bool, const H323::CGKAddress& source) override
    {
        Record(std::string(match ? "keep-alive done from " : "keep-alive of another module from ") +
               Utils::WideToNarrow(source.addressText).GetString());
    }

    std::vector<std::string> Events() const
    {
        // Hands out a copy, so the caller can walk it while further events are recorded.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    // Matches the whole text: "done with setup" does not count as "done".
    bool Saw(const std::string& event) const { return Count(event) > 0; }
    size_t Count(const std::string& event) const
    {
        size_t count = 0;
        // Events takes the lock itself; taking it here as well would deadlock, as the mutex is not
        // recursive.
        for (const std::string& e : Events())
            count += e == event ? 1 : 0;
        return count;
    }

    // Atomic so that a test can switch the answer while the client's threads are asking.
    std::atomic<bool> acceptGatekeeper{true};
    // What RegistrationDone answers: the signalling channel was set up.
    std::atomic<bool> channelSetUp{true};

private:
    void Record(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(event);
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
};

// The password as the core holds it: scrambled.
inline Utils::CStringW ScrambledPassword(const wchar_t* clear)
{
    // ScrambleText works in place, so it gets a copy and the caller's clear text stays as it was.
    Utils::CStringW password(clear);
    Utils::ScrambleText(password);
    return password;
}

} // namespace RASTest
