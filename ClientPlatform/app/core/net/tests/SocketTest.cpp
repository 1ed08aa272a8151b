#include "core/net/AsyncConnector.h"
#include "core/net/CoreHooks.h"
#include "core/net/SocketFactory.h"
#include "core/net/SocketListener.h"
#include "core/net/SocketReceiver.h"
#include "core/net/TCPSocket.h"
#include "core/net/UDPSocket.h"
#include "core/net/Winsock.h"

#include "testing/Bound.h"
#include "testing/LogCapture.h"
#include "testing/PeerProcess.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Utils;

namespace {

const auto kSocketWait = std::chrono::seconds(5);

// Records what a receiver or listener reports; waits are bounded.
class Recorder : public ISocketReceiverObserver, public ISocketListenerObserver {
public:
    struct Data {
        std::string bytes;
        std::string source;
        uint16_t port;
        bool terminated;
    };

    void OnSocketDataReceived(const std::shared_ptr<CBaseSocket>&, char* data, int length, const char* source,
                              uint16_t port) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data.push_back({std::string(data, static_cast<size_t>(length)), source, port, data[length] == '\0'});
        m_changed.notify_all();
    }
    void OnSocketClosed(const std::shared_ptr<CBaseSocket>&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_closed;
        m_changed.notify_all();
    }
    void OnConnectionReceived(const std::shared_ptr<CBaseSocket>& socket) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.push_back(socket);
        m_changed.notify_all();
    }

    bool WaitData(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kSocketWait, [&] { return m_data.size() >= count; });
    }
    bool WaitClosed()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kSocketWait, [&] { return m_closed > 0; });
    }
    bool WaitConnection(size_t count = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kSocketWait, [&] { return m_connections.size() >= count; });
    }
    Data DataAt(size_t i)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_data.at(i);
    }
    int Closed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }
    std::shared_ptr<CBaseSocket> Connection()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connections.front();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Data> m_data;
    std::vector<std::shared_ptr<CBaseSocket>> m_connections;
    int m_closed = 0;
};

int IntOption(int fd, int level, int option)
{
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(fd, level, option, &value, &length);
    return value;
}

} // namespace

TEST(SocketTest, UdpDatagramsReachTheReceiverWithTheirSource)
{
    auto server = std::make_shared<CUDPSocket>();
    ASSERT_GE(server->Create("127.0.0.1", 0), 0);
    Recorder recorder;
    CSocketReceiver receiver(server, &recorder, L"tTestUdpReceiver");
    ASSERT_EQ(receiver.Start(), 0);

    CUDPSocket client;
    EXPECT_EQ(client.Send("x", 1), -1) << "no destination recorded yet";
    EXPECT_FALSE(client.Connect("127.0.0.1", server->GetLocalPort())) << "not created";
    ASSERT_GE(client.Create(nullptr, 0), 0);
    ASSERT_TRUE(client.Connect("127.0.0.1", server->GetLocalPort()));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.Send("hello", 5), 5);
    EXPECT_EQ(client.SendTo("127.0.0.1", server->GetLocalPort(), "again", 5), 5);
    EXPECT_EQ(client.SendTo("127.0.0.1", 0, "x", 1), -1);

    ASSERT_TRUE(recorder.WaitData(2));
    Recorder::Data first = recorder.DataAt(0);
    EXPECT_EQ(first.bytes, "hello");
    EXPECT_TRUE(first.terminated);
    EXPECT_EQ(first.source, "127.0.0.1");
    EXPECT_EQ(ntohs(first.port), client.GetLocalPort());
    EXPECT_EQ(recorder.DataAt(1).bytes, "again");
}

TEST(SocketTest, CreateTriesThePortsOfTheRangeInOrder)
{
    CUDPSocket taken;
    ASSERT_GE(taken.Create("127.0.0.1", 0), 0);
    int port = taken.GetLocalPort();
    CUDPSocket next;
    // The first port of the range is in use: the next free one is taken.
    ASSERT_GE(next.Create("127.0.0.1", port, port + 20 <= 65535 ? port + 20 : 65535), 0);
    EXPECT_GT(next.GetLocalPort(), port);
    CUDPSocket none;
    EXPECT_EQ(none.Create("127.0.0.1", port, port), -1);
    EXPECT_EQ(none.Create("127.0.0.1", 10, 5), -1);
    EXPECT_EQ(none.Create("no-address", 0), -1);
}

TEST(SocketTest, ClosingTheSocketWakesItsReceiverWhichEnds)
{
    auto udp = std::make_shared<CUDPSocket>();
    ASSERT_GE(udp->Create("127.0.0.1", 0), 0);
    auto listening = std::make_shared<CTCPSocket>();
    ASSERT_GE(listening->Listen(0), 0);
    auto tcp = std::make_shared<CTCPSocket>();
    ASSERT_GE(tcp->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(tcp->Connect("127.0.0.1", listening->GetLocalPort()));

    for (const std::shared_ptr<CBaseSocket>& socket :
         {std::shared_ptr<CBaseSocket>(udp), std::shared_ptr<CBaseSocket>(tcp)}) {
        Recorder recorder;
        CSocketReceiver receiver(socket, &recorder, L"tTestCloseWakes");
        ASSERT_EQ(receiver.Start(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        socket->Close();
        EXPECT_TRUE(recorder.WaitClosed()) << socket->GetType();
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return !receiver.IsRunning(); }, kSocketWait)) << socket->GetType();
        EXPECT_FALSE(socket->IsValid());
    }
}

TEST(SocketTest, StreamEndedByThePeerInOrderOrByAReset)
{
    for (const bool reset : {false, true}) {
        auto listening = std::make_shared<CTCPSocket>();
        ASSERT_GE(listening->Listen(0), 0);
        CTCPSocket client;
        ASSERT_GE(client.Create("127.0.0.1", 0), 0);
        ASSERT_TRUE(client.Connect("127.0.0.1", listening->GetLocalPort()));
        const int peer = listening->Accept();
        ASSERT_GE(peer, 0);
        if (reset) {
            const linger abort {1, 0};
            setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(peer);
        char byte = 0;
        EXPECT_EQ(client.Receive(&byte, 1), -1) << reset;
        EXPECT_EQ(client.GetLastError(), ECONNRESET) << reset;
        EXPECT_EQ(client.EndedByPeer(), !reset);
    }
}

TEST(SocketTest, EndingTheReceiverLeavesItsSocketOpen)
{
    auto socket = std::make_shared<CUDPSocket>();
    ASSERT_GE(socket->Create("127.0.0.1", 0), 0);
    Recorder recorder;
    CSocketReceiver receiver(socket, &recorder, L"tTestEnd");
    ASSERT_EQ(receiver.Start(), 0);
    EXPECT_TRUE(receiver.End(5000));
    EXPECT_FALSE(receiver.IsRunning());
    EXPECT_TRUE(socket->IsValid());
    EXPECT_EQ(recorder.Closed(), 0);
    // A new run reads the same socket.
    ASSERT_EQ(receiver.Start(), 0);
    CUDPSocket client;
    ASSERT_GE(client.Create("127.0.0.1", 0), 0);
    client.SendTo("127.0.0.1", socket->GetLocalPort(), "x", 1);
    EXPECT_TRUE(recorder.WaitData(1));
}

namespace {

// A TCP socket listening on a free loopback port, its connections handed
// to `accepted` by a started listener.
bool StartListening(const std::shared_ptr<CTCPSocket>& listening, CSocketListener& listener, Recorder& accepted)
{
    listening->SetServerSocket(true);
    if (listening->Create("127.0.0.1", 0) < 0)
        return false;
    listener.SetName(L"tTestListener");
    listener.SetSocket(listening);
    listener.SetObserver(&accepted);
    listener.SetSocketFactory(CSocketFactory::GetInstance());
    return listener.Start() == 0;
}

} // namespace

TEST(SocketTest, TcpListenerHandsOverConnectionsThatCarryData)
{
    auto listening = std::make_shared<CTCPSocket>();
    Recorder accepted;
    CSocketListener listener;
    ASSERT_TRUE(StartListening(listening, listener, accepted));

    auto client = std::make_shared<CTCPSocket>();
    EXPECT_EQ(client->Send("x", 1), -1) << "not connected";
    ASSERT_GE(client->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(client->Connect("127.0.0.1", listening->GetLocalPort()));
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->GetRemotePort(), listening->GetLocalPort());
    ASSERT_TRUE(accepted.WaitConnection());
    std::shared_ptr<CBaseSocket> connection = accepted.Connection();
    EXPECT_EQ(connection->GetType(), SOCKET_TYPE_TCP);
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetRemotePort(), client->GetLocalPort());

    Recorder data;
    CSocketReceiver receiver(connection, &data, L"tTestTcpReceiver");
    ASSERT_EQ(receiver.Start(), 0);
    EXPECT_EQ(client->Send("REGISTER", 8), 8);
    ASSERT_TRUE(data.WaitData(1));
    EXPECT_EQ(data.DataAt(0).bytes, "REGISTER");
    EXPECT_EQ(data.DataAt(0).source, "127.0.0.1");
    EXPECT_EQ(ntohs(data.DataAt(0).port), client->GetLocalPort());

    // The peer ends the connection: the receiver reports it and ends.
    client->Close();
    EXPECT_TRUE(data.WaitClosed());
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !receiver.IsRunning(); }, kSocketWait));

    listener.Stop();
    EXPECT_FALSE(listener.IsRunning());
    EXPECT_TRUE(listening->IsValid());
}

TEST(SocketTest, AcceptWithoutAFreeDescriptorIsLoggedOnceAndRetried)
{
    LogCapture log;
    auto listening = std::make_shared<CTCPSocket>();
    Recorder accepted;
    CSocketListener listener;
    ASSERT_TRUE(StartListening(listening, listener, accepted));
    // A first connection, accepted while descriptors are free.
    CTCPSocket first;
    ASSERT_GE(first.Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(first.Connect("127.0.0.1", listening->GetLocalPort()));
    ASSERT_TRUE(accepted.WaitConnection());

    // The second connects while every descriptor of the process is taken.
    CTCPSocket second;
    ASSERT_GE(second.Create("127.0.0.1", 0), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    ASSERT_TRUE(second.Connect("127.0.0.1", listening->GetLocalPort()));
    const std::string line = "tTestListener: accept failed, errno = 24. Error message= Too many open files. Retrying";
    const bool logged = TestThreads::WaitUntil([&] { return log.Text().find(line) != std::string::npos; }, kSocketWait);
    for (int fd : taken)
        close(fd);
    ASSERT_TRUE(logged) << log.Text();
    EXPECT_EQ(log.Text().find(line), log.Text().rfind(line)) << "one line for the run of failures";
    // With descriptors again it is accepted.
    EXPECT_TRUE(accepted.WaitConnection(2));
    listener.Stop();
}

TEST(SocketTest, RefusedBlockingConnectGivesFalse)
{
    CTCPSocket probe;
    ASSERT_GE(probe.Create("127.0.0.1", 0), 0);
    int port = probe.GetLocalPort();
    probe.Close(); // nobody listens there now
    CTCPSocket client;
    ASSERT_GE(client.Create("127.0.0.1", 0), 0);
    EXPECT_FALSE(client.Connect("127.0.0.1", port));
    EXPECT_EQ(client.GetLastError(), ECONNREFUSED);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Connect(nullptr, port));
}

TEST(SocketTest, KeepAliveAndQoSMarking)
{
    CTCPSocket socket;
    EXPECT_FALSE(socket.SetKeepAlive(true, 30, 5, 4)) << "no handle";
    EXPECT_FALSE(socket.SetQoS(5, 46)) << "no handle: stored only";
    ASSERT_GE(socket.Create("127.0.0.1", 0), 0);
    // Stored values are applied when the socket opens.
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_IP, IP_TOS), 46 << 2);
    ASSERT_TRUE(socket.SetKeepAlive(true, 30, 5, 4));
    EXPECT_EQ(IntOption(socket.GetHandle(), SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_TCP, TCP_KEEPIDLE), 30);
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_TCP, TCP_KEEPINTVL), 5);
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_TCP, TCP_KEEPCNT), 4);
    // Only the low 16 bits count.
    ASSERT_TRUE(socket.SetKeepAlive(true, 0x10000 + 20, 0, 0));
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_TCP, TCP_KEEPIDLE), 20);
    EXPECT_TRUE(socket.SetKeepAliveCount(5));
    EXPECT_FALSE(socket.SetSynCount(0));

    EXPECT_TRUE(socket.SetQoS(0, 26));
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_IP, IP_TOS), 26 << 2);
    EXPECT_EQ(socket.GetDscp(), 26);
    // No DSCP (-1) takes the marking off.
    EXPECT_TRUE(socket.SetQoS(-1, -1));
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_IP, IP_TOS), 0);

    // The gate can forbid marking: the socket then keeps its default.
    CCoreHooks::SetQoSGate([](int kind) { return kind != CCoreHooks::QOS_KIND_SIGNALLING; });
    CUDPSocket unmarked;
    unmarked.SetQoS(0, 46);
    ASSERT_GE(unmarked.Create("127.0.0.1", 0), 0);
    EXPECT_EQ(IntOption(unmarked.GetHandle(), IPPROTO_IP, IP_TOS), 0);
    CCoreHooks::SetQoSGate(nullptr);
}

TEST(SocketTest, FactoryMakesTheKnownTypes)
{
    CSocketFactory* factory = CSocketFactory::GetInstance();
    EXPECT_EQ(factory->CreateSocket(SOCKET_TYPE_UDP)->GetType(), SOCKET_TYPE_UDP);
    EXPECT_EQ(factory->CreateSocket(SOCKET_TYPE_TCP)->GetType(), SOCKET_TYPE_TCP);
    EXPECT_EQ(factory->CreateSocket(SOCKET_TYPE_IPC)->GetType(), SOCKET_TYPE_IPC);
    EXPECT_EQ(factory->CreateSocket(SOCKET_TYPE_TLS), nullptr);
    EXPECT_EQ(factory->CreateSocket(0), nullptr);
}

TEST(SocketTest, InitializeWinsockIgnoresSigpipe)
{
    ASSERT_TRUE(InitializeWinsock());
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    EXPECT_TRUE(CleanupWinsock());
}

namespace {

// The connection events the connector posts.
class EventSink {
public:
    struct Event {
        int listenerId, targetId, handle, type;
    };
    EventSink()
    {
        CCoreHooks::SetConnectionEventPoster([this](int listenerId, int targetId, int handle, int type) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back({listenerId, targetId, handle, type});
            m_changed.notify_all();
        });
    }
    ~EventSink() { CCoreHooks::SetConnectionEventPoster(nullptr); }

    bool Wait(size_t count, std::chrono::milliseconds wait = kSocketWait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, wait, [&] { return m_events.size() >= count; });
    }
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// A listening socket with room for one pending connection, which a first
// client takes: the next connect is left hanging.
struct FullBacklog {
    FullBacklog()
    {
        server = TestPeers::BindLoopback(SOCK_STREAM, 0, &port);
        listen(server, 0);
        sockaddr_in sa{};
        CBaseSocket::ToSocketAddress("127.0.0.1", port, sa);
        filler = socket(AF_INET, SOCK_STREAM, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    ~FullBacklog()
    {
        close(filler);
        close(server);
    }
    int server = -1;
    int filler = -1;
    int port = 0;
};

} // namespace

TEST(AsyncConnectorTest, ReportsCompletionAndRefusalWithTheirEventCodes)
{
    EventSink sink;
    CAsyncConnector* connector = CAsyncConnector::GetInstance();
    ASSERT_TRUE(connector->Start());

    auto listening = std::make_shared<CTCPSocket>();
    ASSERT_GE(listening->Listen(0), 0);
    auto good = std::make_shared<CTCPSocket>();
    ASSERT_GE(good->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(connector->AsyncConnect(good, "127.0.0.1", listening->GetLocalPort(), 7, 3, 30));
    ASSERT_TRUE(sink.Wait(1));

    CTCPSocket probe;
    ASSERT_GE(probe.Create("127.0.0.1", 0), 0);
    int closedPort = probe.GetLocalPort();
    probe.Close();
    auto refused = std::make_shared<CTCPSocket>();
    ASSERT_GE(refused->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(connector->AsyncConnect(refused, "127.0.0.1", closedPort, 8, 4, 30));
    ASSERT_TRUE(sink.Wait(2));

    std::vector<EventSink::Event> events = sink.Events();
    EXPECT_EQ(events[0].listenerId, 7);
    EXPECT_EQ(events[0].targetId, 3);
    EXPECT_EQ(events[0].handle, good->GetHandle());
    EXPECT_EQ(events[0].type, CCoreHooks::SOCKET_EVENT_CONNECTED);
    EXPECT_EQ(events[1].listenerId, 8);
    EXPECT_EQ(events[1].type, CCoreHooks::SOCKET_EVENT_CONNECT_FAILED);

    // The completed socket is blocking again and finishes its connect.
    ASSERT_TRUE(good->FinishConnect());
    EXPECT_TRUE(good->IsConnected());
    EXPECT_EQ(good->GetRemotePort(), listening->GetLocalPort());

    // UDP sockets and sockets that were not created are refused.
    auto udp = std::make_shared<CUDPSocket>();
    ASSERT_GE(udp->Create("127.0.0.1", 0), 0);
    EXPECT_FALSE(connector->AsyncConnect(udp, "127.0.0.1", 5060, 1, 1, 30));
    EXPECT_FALSE(connector->AsyncConnect(std::make_shared<CTCPSocket>(), "127.0.0.1", 5060, 1, 1, 30));
    CAsyncConnector::ReleaseInstance();
}

TEST(AsyncConnectorTest, TimeOutWithdrawalAndClose)
{
    EventSink sink;
    CAsyncConnector* connector = CAsyncConnector::GetInstance();
    FullBacklog peer;
    auto closed = std::make_shared<CTCPSocket>();
    ASSERT_GE(closed->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(connector->AsyncConnect(closed, "127.0.0.1", peer.port, 9, 9, 30));
    closed->Close();
    ASSERT_TRUE(sink.Wait(1));
    EXPECT_EQ(sink.Events()[0].listenerId, 9);
    EXPECT_EQ(sink.Events()[0].type, CCoreHooks::SOCKET_EVENT_CONNECT_FAILED);

    auto hanging = std::make_shared<CTCPSocket>();
    ASSERT_GE(hanging->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(connector->AsyncConnect(hanging, "127.0.0.1", peer.port, 1, 2, 1));
    auto withdrawn = std::make_shared<CTCPSocket>();
    ASSERT_GE(withdrawn->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(connector->AsyncConnect(withdrawn, "127.0.0.1", peer.port, 5, 6, 1));
    connector->Remove(withdrawn.get());

    ASSERT_TRUE(sink.Wait(2));
    EXPECT_FALSE(sink.Wait(3, std::chrono::milliseconds(1500)));
    std::vector<EventSink::Event> events = sink.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].listenerId, 1);
    EXPECT_EQ(events[1].type, CCoreHooks::SOCKET_EVENT_CONNECT_FAILED);
    CAsyncConnector::ReleaseInstance();
}

TEST(SocketDeadlineTest, ConnectAndSendToASilentPeerFailWithinTheirTimeOuts)
{
    LogCapture log;
    // Nobody answers the connect: the peer's backlog is full.
    FullBacklog full;
    CTCPSocket connecting;
    ASSERT_GE(connecting.Create("127.0.0.1", 0), 0);
    connecting.SetConnectTimeout(200);
    {
        CBound bound(std::chrono::seconds(10), [&] { connecting.Close(); });
        EXPECT_FALSE(connecting.Connect("127.0.0.1", full.port));
    }
    EXPECT_EQ(connecting.GetLastError(), ETIMEDOUT);
    EXPECT_TRUE(log.Contains("127.0.0.1:" + std::to_string(full.port) + " did not answer within 200 ms"));
    EXPECT_FALSE(connecting.IsValid());

    // A peer that accepts the connection and never reads: small buffers on
    // both sides fill at once.
    int port = 0;
    int silent = TestPeers::BindLoopback(SOCK_STREAM, 0, &port);
    int small = 4096;
    setsockopt(silent, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_EQ(listen(silent, 1), 0);
    CTCPSocket sender;
    ASSERT_GE(sender.Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(sender.Connect("127.0.0.1", port));
    setsockopt(sender.GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    sender.SetSendTimeout(200);
    std::vector<char> chunk(65536, 'x');
    int result = 0;
    {
        CBound bound(std::chrono::seconds(10), [&] { sender.Close(); });
        for (int i = 0; i < 100 && result >= 0; ++i)
            result = sender.Send(chunk.data(), static_cast<int>(chunk.size()));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sender.GetLastError(), ETIMEDOUT);
    EXPECT_TRUE(log.Contains("took no data for 200 ms"));
    EXPECT_FALSE(sender.IsValid()) << "the stream cannot go on";
    close(silent);
}
