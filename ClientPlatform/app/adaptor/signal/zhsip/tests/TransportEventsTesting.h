#pragma once
// Test helpers of the SIP transport's socket events and data paths: an
// adaptor that records the signal events and raw messages handed to it, a
// stand-in for the user agent's network input that records every call, a
// bus listener for the connection messages, and a fixture with a transport
// over the program's parameter table.
#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "adaptor/signal/zhsip/SocketContext.h"
#include "adaptor/signal/zhsip/UAAdaptorHelper.h"
#include "adaptor/signal/zhsip/UAEventHandlerObserver.h"
#include "adaptor/signal/zhsip/UANetworkContext.h"
#include "adaptor/signal/zhsip/UANetworkInterface.h"
#include "adaptor/signal/zhsip/UserRecord.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/TCPSocket.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "testing/PeerProcess.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/ResultCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace transporttest {

using namespace std::chrono_literals;

// One adaptor of the transport: its user record, and what reached it as the
// receiver of signal events, as signal observer (the connected events) and
// as raw-trace observer.
class CRecordingAdaptor : public IUAAdaptorHelper, public IUAEventHandlerObserver, public ISipSignalObserver {
public:
    explicit CRecordingAdaptor(int32_t transportType)
    {
        record.transportType = transportType;
        record.serverAddress = Utils::CHostAddress(L"127.0.0.1", 5060);
        record.localAddress.Set(L"127.0.0.1", 0);
    }

    CUserRecord* GetUserRecord() override { return &record; }
    int32_t GetRegistrationState() override { return 0; }
    IUAEventHandlerObserver* GetEventHandlerObserver() override { return this; }

    void OnSipSignalEvent(Msg::CSignalBaseEvent& event) override { Keep(m_adaptorEvents, event); }
    void OnSignalEvent(Msg::CSignalBaseEvent& event) override { Keep(m_signalEvents, event); }
    void OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.push_back(std::string(bytes, static_cast<size_t>(length)) + " > " + peerHost + ":" +
                         std::to_string(peerPort));
    }
    void OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(std::string(text, static_cast<size_t>(length)) + " < " + peerHost + ":" +
                             std::to_string(peerPort));
    }
    ISipSignalObserver* GetSignalObserver() override { return this; }

    // The signal events handed to the adaptor, respectively to its signal
    // observer, in order.
    std::vector<Msg::MessagePtr> AdaptorEvents() const { return Copy(m_adaptorEvents); }
    std::vector<Msg::MessagePtr> SignalEvents() const { return Copy(m_signalEvents); }
    std::vector<int> AdaptorEventTypes() const { return Types(m_adaptorEvents); }
    std::vector<int> SignalEventTypes() const { return Types(m_signalEvents); }
    // The raw messages: bytes, direction and peer.
    std::vector<std::string> SentTrace() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    std::vector<std::string> ReceivedTrace() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    CUserRecord record;

private:
    void Keep(std::vector<Msg::MessagePtr>& events, const Msg::CSignalBaseEvent& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        events.push_back(Msg::MessagePtr(event.Clone()));
    }
    std::vector<Msg::MessagePtr> Copy(const std::vector<Msg::MessagePtr>& events) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return events;
    }
    std::vector<int> Types(const std::vector<Msg::MessagePtr>& events) const
    {
        std::vector<int> types;
        for (const Msg::MessagePtr& event : Copy(events))
            types.push_back(event->typeId);
        return types;
    }

    mutable std::mutex m_mutex;
    std::vector<Msg::MessagePtr> m_adaptorEvents;
    std::vector<Msg::MessagePtr> m_signalEvents;
    std::vector<std::string> m_sent;
    std::vector<std::string> m_received;
};

// One call of the user agent's network input.
struct SInput {
    std::string bytes;
    std::string address;
    int32_t port;
    int32_t protocol;
    void* connection;
};

// The stand-in for the user agent's network input: every call is recorded
// and answered with success.
class CInputRecorder {
public:
    static CInputRecorder& Instance()
    {
        static CInputRecorder recorder;
        return recorder;
    }
    static uint32_t Input(const char* bytes, int32_t length, const ZHSIP::sSipTransportInfo& source)
    {
        CInputRecorder& recorder = Instance();
        std::lock_guard<std::mutex> lock(recorder.m_mutex);
        // The transport ends the bytes with a terminator behind the data.
        recorder.m_terminated = recorder.m_terminated && bytes[length] == '\0';
        recorder.m_inputs.push_back({std::string(bytes, static_cast<size_t>(length)), source.mRemoteAddress,
                                     source.mRemotePort, source.mTransport, source.mConnection});
        return ZHSIP::kSuccessCode;
    }

    std::vector<SInput> Inputs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_inputs;
    }
    bool AllTerminated() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_terminated;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inputs.clear();
        m_terminated = true;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SInput> m_inputs;
    bool m_terminated = true;
};

// A loopback TCP server socket of the test: accepts, sends, reads.
class CTcpPeer {
public:
    CTcpPeer()
    {
        m_listen = TestPeers::BindLoopback(SOCK_STREAM, 0, &m_port);
        if (m_listen >= 0)
            ::listen(m_listen, 4);
    }
    ~CTcpPeer()
    {
        CloseConnection();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    CTcpPeer(const CTcpPeer&) = delete;
    CTcpPeer& operator=(const CTcpPeer&) = delete;

    int Port() const { return m_port; }
    // Takes the pending connection (bounded wait): true when there was one.
    bool Accept()
    {
        pollfd ready{m_listen, POLLIN, 0};
        if (::poll(&ready, 1, 5000) != 1)
            return false;
        m_connection = ::accept(m_listen, nullptr, nullptr);
        return m_connection >= 0;
    }
    bool Send(const std::string& text)
    {
        return ::send(m_connection, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // What arrives within the bound, up to `expected` bytes.
    std::string Read(size_t expected, std::chrono::milliseconds bound = 5000ms)
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + bound;
        while (text.size() < expected && std::chrono::steady_clock::now() < end) {
            pollfd ready{m_connection, POLLIN, 0};
            if (::poll(&ready, 1, 20) != 1)
                continue;
            char buffer[512];
            const ssize_t n = ::recv(m_connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }
    // The accepted connection as a socket object of the transport, as a
    // listener thread makes it; the peer no longer holds it.
    std::shared_ptr<Utils::CTCPSocket> HandOver()
    {
        auto socket = std::make_shared<Utils::CTCPSocket>();
        socket->AttachAccepted(m_connection);
        m_connection = -1;
        return socket;
    }
    void CloseConnection()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }

private:
    int m_listen = -1;
    int m_port = 0;
    int m_connection = -1;
};

// A transport over the program's parameter table, with the recording input
// in place of the user agent's and a bus listener for the connection
// messages.
class CTransportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the process does at start: a write to a closed connection must
        // fail, not end the process.
        ASSERT_TRUE(InitializeWinsock());
        const std::string_view document = Config::ParameterSpecDocument();
        ASSERT_TRUE(m_configuration.InitializeFromSpecification(
            Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr));
        ASSERT_EQ(0, m_configuration.SetIntParameter(Config::Param::UseRandomSigPort, 0));
        // Outbound sockets bind from a port that was free a moment ago.
        ASSERT_EQ(0, m_configuration.SetIntParameter(Config::Param::SigPortLow, TestPeers::FreePort()));
        m_transport = std::make_unique<CUANetworkInterface>(m_configuration);
        m_transport->SetNetworkInput(&CInputRecorder::Input);
        CInputRecorder::Instance().Clear();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_NETWORK}));
        GetMessageManager()->AddMessageListener(&m_bus);
        // The connector's reports of completed connects, as the bus would
        // carry them to the adaptor.
        Utils::CCoreHooks::SetConnectionEventPoster([this](int, int targetId, int socketHandle, int eventType) {
            std::lock_guard<std::mutex> lock(m_connectorMutex);
            m_connectorReports.push_back({targetId, socketHandle, eventType});
        });
    }
    void TearDown() override
    {
        m_transport.reset();
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
    }

    CUANetworkInterface& Transport() { return *m_transport; }
    // Ends the transport while the test's peers still hold their ends: a
    // peer closing a connection afterwards reaches no receiver of it. Tests
    // whose connections have receivers end with this.
    void EndTransport() { m_transport.reset(); }
    int ListenerId() const { return m_bus.GetListenerId(); }

    // The adaptor of the id, initialised with the transport.
    CRecordingAdaptor& AddManager(int32_t id, int32_t transportType = UA_TRANSPORT_TCP)
    {
        m_adaptors.push_back(std::make_unique<CRecordingAdaptor>(transportType));
        Transport().Initialize(m_adaptors.back().get(), id);
        return *m_adaptors.back();
    }

    // Connects the default connection of the adaptor's manager to the
    // server (a host name resolved to 127.0.0.1, or that address itself) as
    // the adaptor does: the connect runs asynchronously, and once the
    // connector reports it completed the transport is told. The socket, or
    // null when the connector did not report.
    std::shared_ptr<Utils::CBaseSocket> ConnectAndReport(CRecordingAdaptor& adaptor, int32_t id, const wchar_t* host,
                                                         int port)
    {
        adaptor.record.serverAddress = Utils::CHostAddress(host, static_cast<uint16_t>(port));
        adaptor.record.serverAddress.SetResolvedAddress(L"127.0.0.1");
        Utils::CStringW local(L"0.0.0.0");
        EXPECT_EQ(CUANetworkInterface::CONNECT_IN_PROGRESS, Transport().ConnectToServer(id, ListenerId(), local));
        CSocketContext* context = Transport().GetNetworkContext(id)->GetDefaultContext();
        std::shared_ptr<Utils::CBaseSocket> socket = context ? context->GetSocket() : nullptr;
        if (!socket)
            return nullptr;
        const std::vector<int> completed{id, socket->GetHandle(), Utils::CCoreHooks::SOCKET_EVENT_CONNECTED};
        if (!TestThreads::WaitUntil(
                [this, &completed] {
                    const auto reports = ConnectorReports();
                    return std::find(reports.begin(), reports.end(), completed) != reports.end();
                },
                5000ms)) {
            ADD_FAILURE() << "the connector did not report the connect";
            return nullptr;
        }
        Transport().OnSocketConnected(ListenerId(), socket->GetHandle());
        return socket;
    }

    // Makes the socket the id's default connection; the context stays
    // valid while the network context holds it.
    CSocketContext* SetDefault(int32_t id, std::shared_ptr<Utils::CBaseSocket> socket)
    {
        auto* context = new CSocketContext(std::move(socket), nullptr, nullptr, id);
        Transport().GetNetworkContext(id)->SetDefaultContext(context);
        context->DecrementReference();
        return context;
    }

    // A TCP socket on 127.0.0.1 whose connect to the port was started.
    static std::shared_ptr<Utils::CTCPSocket> StartConnect(int port)
    {
        auto socket = std::make_shared<Utils::CTCPSocket>();
        EXPECT_GE(socket->Create("127.0.0.1", 0), 0);
        EXPECT_TRUE(socket->Connect("127.0.0.1", port, Utils::CBaseSocket::CONNECT_NONBLOCKING));
        return socket;
    }

    // The connection messages posted to this test's listener, as
    // (socket handle, event type, target id).
    std::vector<std::vector<int>> ConnectionMessages() const
    {
        std::vector<std::vector<int>> messages;
        for (const Msg::MessagePtr& message : m_bus.Messages()) {
            if (message->typeId != Msg::eMSG_SOCKET_CONNECTION_EVENT)
                continue;
            const auto& event = static_cast<const Msg::CSocketConnectionEvent&>(*message);
            messages.push_back({event.socketHandle, event.eventType, event.targetId});
        }
        return messages;
    }

    // The connector's reports, as (target id, socket handle, event type).
    std::vector<std::vector<int>> ConnectorReports()
    {
        std::lock_guard<std::mutex> lock(m_connectorMutex);
        return m_connectorReports;
    }

    static std::vector<SInput> Inputs() { return CInputRecorder::Instance().Inputs(); }
    static bool WaitForInputs(size_t count)
    {
        return TestThreads::WaitUntil([count] { return Inputs().size() >= count; }, 5000ms);
    }

    Config::CConfigurationManager m_configuration;
    std::unique_ptr<CUANetworkInterface> m_transport;
    std::vector<std::unique_ptr<CRecordingAdaptor>> m_adaptors;
    bustest::CRecordingListener m_bus;
    std::mutex m_connectorMutex;
    std::vector<std::vector<int>> m_connectorReports;
};

} // namespace transporttest
