#pragma once
// Shared ground of the transport tests: a line manager that records what the
// transport hands up, the event and data managers started around each test,
// and plain loopback sockets for the peers.
#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SignalBus.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/transport/SIPServer.h"
#include "sipua/transport/UALineManager.h"
#include "sipua/transport/UASettings.h"

#include "testing/PeerProcess.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TransportTesting {

using ZHSIP::ConnectionId;

// One read a receiver handed up.
struct SInput {
    std::string bytes;
    std::string host;
    int32_t port = 0;
    int32_t transport = 0;
    void* connection = nullptr;
    ConnectionId id = 0;
};

class CRecordingLineManager : public ZHSIP::IUALineManager {
public:
    uint32_t InputNetworkBuffer(const char* bytes, int32_t length, const ZHSIP::sSipTransportInfo& source,
                                ConnectionId connection) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_inputs.push_back({std::string(bytes, static_cast<size_t>(length)), source.mRemoteAddress, source.mRemotePort,
                            source.mTransport, source.mConnection, connection});
        return 0;
    }
    void ConnectionClosed(ConnectionId connection) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closed.push_back(connection);
    }
    int32_t AddMessageToQueue(ZHSIP::CSipMessage*) override { return 0; }
    void LineMessageTimeout(ZHSIP::UATransport*) override {}
    void SubscribeTimeout(uint32_t timerId) override { RecordTimer("SubscribeTimeout", timerId); }
    void WaitForInviteResponseTimeout(uint32_t timerId) override
    {
        RecordTimer("WaitForInviteResponseTimeout", timerId);
    }
    void InviteResponseReTxTimeout(uint32_t timerId) override { RecordTimer("InviteResponseReTxTimeout", timerId); }
    bool IsLineSetValid(ZHSIP::CLineSet* lineSet) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_validLineSets.count(lineSet) != 0;
    }

    int32_t LineStateForSend(ZHSIP::CLineSet* lineSet, int32_t lineId) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_validLineSets.count(lineSet) != 0 ? lineSet->LineState(lineId) : ZHSIP::kLineSetGone;
    }

    void AddValidLineSet(ZHSIP::CLineSet* lineSet)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_validLineSets.insert(lineSet);
    }
    std::vector<SInput> Inputs()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_inputs;
    }
    // Everything handed up so far, joined.
    std::string Received()
    {
        std::string all;
        for (const SInput& input : Inputs())
            all += input.bytes;
        return all;
    }
    std::vector<ConnectionId> Closed()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_closed;
    }
    std::vector<std::pair<std::string, uint32_t>> TimerCalls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_timerCalls;
    }

private:
    void RecordTimer(const char* name, uint32_t timerId)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_timerCalls.emplace_back(name, timerId);
    }

    std::mutex m_lock;
    std::vector<SInput> m_inputs;
    std::vector<ConnectionId> m_closed;
    std::vector<std::pair<std::string, uint32_t>> m_timerCalls;
    std::set<ZHSIP::CLineSet*> m_validLineSets;
};

class CRecordingSignalBus : public ZHSIP::ISignalBus {
public:
    void PostSignalFastResponseEvent(int32_t) override {}
    void PostSuspiciousEvent(int32_t, uint8_t) override {}
    void PostSocketConnectionFailed(int32_t owner) override { failedConnections.push_back(owner); }
    std::vector<int32_t> failedConnections;
};

// A server over the recording line manager, with the event and data
// managers running; the server is shut down before they stop.
class CTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DataMgr_Init(0), ZHSIP::kSuccessCode);
        ASSERT_EQ(EventMgr_Init(0), ZHSIP::kSuccessCode);
        m_server = std::make_shared<ZHSIP::CSIPServer>(&m_lines, std::make_shared<ZHSIP::CDefaultUASettings>(), m_bus);
    }
    void TearDown() override
    {
        m_server->Shutdown();
        m_server.reset();
        EventMgr_Shutdown(0);
        DataMgr_Shutdown(0);
    }

    // Starts the server's own sockets on 127.0.0.1 and a free port: the port.
    int StartOnFreePort()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = TestPeers::FreeUdpTcpPort();
            if (m_server->Start("127.0.0.1", port, nullptr) == 0)
                return port;
        }
        ADD_FAILURE() << "no free port to start on";
        return 0;
    }

    CRecordingLineManager m_lines;
    std::shared_ptr<CRecordingSignalBus> m_bus = std::make_shared<CRecordingSignalBus>();
    std::shared_ptr<ZHSIP::CSIPServer> m_server;
};

// ---- loopback peers ----

inline sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket closed with the object.
class CPeerSocket {
public:
    explicit CPeerSocket(int handle = -1) : m_handle(handle) {}
    ~CPeerSocket() { Close(); }
    CPeerSocket(const CPeerSocket&) = delete;
    CPeerSocket& operator=(const CPeerSocket&) = delete;

    int Handle() const { return m_handle; }
    void Close()
    {
        if (m_handle >= 0)
            ::close(m_handle);
        m_handle = -1;
    }
    // A UDP or TCP socket bound to 127.0.0.1 on a port the system picks
    // (TCP: listening): its port.
    int BindLoopback(int type)
    {
        m_handle = ::socket(AF_INET, type, 0);
        sockaddr_in address = Loopback(0);
        if (m_handle < 0 || ::bind(m_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 0;
        if (type == SOCK_STREAM && ::listen(m_handle, 4) != 0)
            return 0;
        socklen_t size = sizeof address;
        ::getsockname(m_handle, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    bool Connect(int port)
    {
        m_handle = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = Loopback(port);
        return m_handle >= 0 && ::connect(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // The next connection of a listening socket, waiting at most 5 s.
    int AcceptWithin() { return Readable() ? ::accept(m_handle, nullptr, nullptr) : -1; }
    // What one read gives within 5 s; empty when nothing came.
    std::string ReceiveWithin()
    {
        char buffer[4096];
        if (!Readable())
            return std::string();
        const ssize_t count = ::recv(m_handle, buffer, sizeof buffer, 0);
        return count > 0 ? std::string(buffer, static_cast<size_t>(count)) : std::string();
    }

private:
    bool Readable()
    {
        pollfd wait{m_handle, POLLIN, 0};
        return ::poll(&wait, 1, 5000) == 1;
    }

    int m_handle;
};

// One datagram from a socket of its own to 127.0.0.1:port.
inline bool SendDatagram(int port, const std::string& bytes)
{
    CPeerSocket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in address = Loopback(port);
    return ::sendto(socket.Handle(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                    sizeof address) == static_cast<ssize_t>(bytes.size());
}

// An address record for SendToNetwork and the socket sends.
inline ZHSIP::sSipTransportInfo Address(const char* host, int32_t port, int32_t transport, void* connection = nullptr)
{
    ZHSIP::sSipTransportInfo address{};
    snprintf(address.mRemoteAddress, sizeof address.mRemoteAddress, "%s", host);
    address.mRemotePort = port;
    address.mTransport = transport;
    address.mConnection = connection;
    return address;
}

} // namespace TransportTesting
