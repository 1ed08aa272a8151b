// Outbound TLS connections of the SIP transport against openssl s_server on
// loopback, with certificates the test makes: a trusted server, a server
// whose certificate names another host (its data held back until the failure
// is accepted), a server that never handshakes, and stops during the
// handshake.
#include "adaptor/signal/zhsip/TLSHandshakeHandler.h"
#include "adaptor/signal/zhsip/tests/TransportEventsTesting.h"

#include "core/net/CoreHooks.h"
#include "core/security/SecureNetIf.h"
#include "core/security/SocketFactory.h"
#include "core/security/TLSSocket.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestCaTrust.h"
#include "testing/TlsServerPeer.h"

namespace {

using namespace transporttest;

// The OS name of the handshake thread (15 characters).
const char kHandshakeThread[] = "tTLSHandshakeHa";

class TLSHandshake : public CTransportFixture {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir();
        TestCa::CFolder certs(s_dir->Path());
        certs.Ca("ca", "TestCA");
        certs.Leaf("good", {"good.test", "DNS:good.test"}, "ca");
        certs.Leaf("wrong", {"wrong.test", "DNS:wrong.test"}, "ca");
        ASSERT_TRUE(certs.Ok()) << certs.Error();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        CTransportFixture::SetUp();
        Utils::CCoreHooks::SetCertificateProvider(std::make_shared<TestCa::CTrust>(File("ca.pem")));
        ASSERT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());
        m_adaptor = &AddManager(0, UA_TRANSPORT_TLS);
    }
    void TearDown() override
    {
        CTransportFixture::TearDown();
        CSecureNetIf::GetInstance()->Stop();
        Utils::CCoreHooks::SetCertificateProvider(nullptr);
    }

    static std::string File(const std::string& name) { return s_dir->Path() + "/" + name; }

    // openssl s_server with the certificate, sending back every line it
    // receives reversed; its port.
    int StartServer(TestPeers::CPeerProcess& server, const std::string& cert)
    {
        std::string error;
        const int port = TestPeers::StartTlsServer(server, File(cert + ".pem"), File(cert + ".key"), {}, error);
        if (port == 0)
            ADD_FAILURE() << error;
        return port;
    }

    // The default TLS connection of manager 0 to the port of a server
    // expected to be "good.test"; the handshake starts once the connect
    // completed.
    std::shared_ptr<Utils::CBaseSocket> ConnectTo(int port)
    {
        auto socket = ConnectAndReport(*m_adaptor, 0, L"good.test", port);
        m_context = Transport().GetNetworkContext(0)->GetDefaultContext();
        return socket;
    }

    // Sends a line on the default connection as the user agent does.
    bool SendLine(const std::string& line)
    {
        ZHSIP::sSipTransportInfo destination{};
        std::strcpy(destination.mRemoteAddress, "127.0.0.1");
        destination.mTransport = 515;
        destination.mConnection = m_context;
        return Transport().SendData(line.data(), static_cast<int>(line.size()), &destination, false);
    }

    static bool HandshakeThreadRuns() { return TestThreads::CountOsThreadsNamed(kHandshakeThread) > 0; }

    static TempDir* s_dir;
    CRecordingAdaptor* m_adaptor = nullptr;
    CSocketContext* m_context = nullptr;
};

TempDir* TLSHandshake::s_dir = nullptr;

TEST_F(TLSHandshake, TrustedServerIsReportedConnectedAndItsDataReachesTheUserAgent)
{
    TestPeers::CPeerProcess server;
    const int port = StartServer(server, "good");
    auto socket = ConnectTo(port);

    // Both reports come from the handshake thread, the connected event last.
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return !m_adaptor->SignalEventTypes().empty(); }, 10000ms));
    EXPECT_EQ((std::vector<std::vector<int>>{{socket->GetHandle(), 0, 0}}), ConnectionMessages());
    ASSERT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_SOCKET_CONNECTED}, m_adaptor->SignalEventTypes());
    EXPECT_EQ(2, static_cast<const Msg::CSignalSocketConnected&>(*m_adaptor->SignalEvents()[0]).transport);
    EXPECT_TRUE(m_adaptor->AdaptorEventTypes().empty());

    ASSERT_TRUE(SendLine("hello\n"));
    ASSERT_TRUE(WaitForInputs(1));
    EXPECT_EQ("olleh\n", Inputs()[0].bytes);
    EXPECT_EQ(515, Inputs()[0].protocol);
    EXPECT_EQ(m_context, Inputs()[0].connection);
    EXPECT_TRUE(TestThreads::WaitUntil([] { return !HandshakeThreadRuns(); }, 2000ms));
    EndTransport();
}

// The certificate names another host, which the settings let pass: only the
// validation error is reported; the receiver runs, but what the peer sends
// does not reach the user agent until the failure is accepted.
TEST_F(TLSHandshake, ServerOfAnotherNameGivesTheValidationErrorAndIsHeardOnlyOnceAccepted)
{
    TestPeers::CPeerProcess server;
    const int port = StartServer(server, "wrong");
    LogCapture log;
    auto socket = ConnectTo(port);

    ASSERT_TRUE(TestThreads::WaitUntil([this] { return !m_adaptor->AdaptorEventTypes().empty(); }, 10000ms));
    ASSERT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_VALIDATION_ERROR_EVENT}, m_adaptor->AdaptorEventTypes());
    const auto& validation = static_cast<const Msg::CSignalValidationErrorEvent&>(*m_adaptor->AdaptorEvents()[0]);
    EXPECT_EQ(0, validation.targetId);
    EXPECT_EQ(static_cast<int>(SecurityUtils::CTLSSocket::VALIDATION_HOST_NAME), validation.validationError);

    ASSERT_TRUE(SendLine("hello\n"));
    ASSERT_TRUE(
        TestThreads::WaitUntil([&log] { return log.Text().find("is not accepted") != std::string::npos; }, 5000ms));
    EXPECT_TRUE(Inputs().empty());
    EXPECT_TRUE(ConnectionMessages().empty());
    EXPECT_TRUE(m_adaptor->SignalEventTypes().empty());

    // Accepted: the connection is reported ready and heard from now on.
    EXPECT_FALSE(Transport().AcceptValidationError(1, ListenerId()));
    ASSERT_TRUE(Transport().AcceptValidationError(0, ListenerId()));
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return !ConnectionMessages().empty(); }, 5000ms));
    EXPECT_EQ((std::vector<std::vector<int>>{{socket->GetHandle(), 0, 0}}), ConnectionMessages());
    EXPECT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_SOCKET_CONNECTED}, m_adaptor->SignalEventTypes());
    ASSERT_TRUE(SendLine("again\n"));
    ASSERT_TRUE(WaitForInputs(1));
    EXPECT_EQ("niaga\n", Inputs()[0].bytes);
    EXPECT_FALSE(Transport().AcceptValidationError(0, ListenerId()));
    EndTransport();
}

TEST_F(TLSHandshake, ServerThatNeverHandshakesGivesTheNetworkErrorAfterTheReadTimeOut)
{
    CTcpPeer silent; // accepts and says nothing
    const auto start = std::chrono::steady_clock::now();
    ConnectTo(silent.Port());
    ASSERT_TRUE(silent.Accept());

    ASSERT_TRUE(TestThreads::WaitUntil([this] { return !m_adaptor->AdaptorEventTypes().empty(); }, 15000ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9500ms);
    ASSERT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT}, m_adaptor->AdaptorEventTypes());
    const auto& error = static_cast<const Msg::CSignalNetworkErrorEvent&>(*m_adaptor->AdaptorEvents()[0]);
    EXPECT_EQ((std::vector<int>{0, 0, 2, 0}),
              (std::vector<int>{error.targetId, error.errorCode, error.errorType, error.errorDetail}));
    EXPECT_TRUE(ConnectionMessages().empty());
    EXPECT_TRUE(m_adaptor->SignalEventTypes().empty());
}

// Dropping the handler (as a second connect report or the context's end
// does) cuts the handshake short: the thread ends at once, nothing is
// reported, and the context reference comes back.
TEST_F(TLSHandshake, StopDuringTheHandshakeEndsTheThreadAndReportsNothing)
{
    CTcpPeer silent;
    ConnectTo(silent.Port());
    ASSERT_TRUE(silent.Accept());
    ASSERT_TRUE(TestThreads::WaitUntil(HandshakeThreadRuns, 2000ms));
    EXPECT_EQ(2, m_context->GetReferenceCount()); // the network context's and the handler's

    const auto start = std::chrono::steady_clock::now();
    m_context->SetTLSThread(nullptr);
    // Joined, the thread may still be listed for a moment while it leaves.
    EXPECT_TRUE(TestThreads::WaitUntil([] { return !HandshakeThreadRuns(); }, 1000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(1, m_context->GetReferenceCount());

    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_adaptor->AdaptorEventTypes().empty());
    EXPECT_TRUE(ConnectionMessages().empty());
}

TEST_F(TLSHandshake, CleanupDuringTheHandshakeEndsTheThreadWithinAboutATenthOfASecond)
{
    CTcpPeer silent;
    ConnectTo(silent.Port());
    ASSERT_TRUE(silent.Accept());
    ASSERT_TRUE(TestThreads::WaitUntil(HandshakeThreadRuns, 2000ms));

    const auto start = std::chrono::steady_clock::now();
    Transport().Cleanup(0, false);
    ASSERT_TRUE(TestThreads::WaitUntil([] { return !HandshakeThreadRuns(); }, 2000ms));
    // About 100 ms, with a generous factor for loaded machines.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(nullptr, Transport().GetNetworkContext(0)->GetDefaultContext());

    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_adaptor->AdaptorEventTypes().empty());
    EXPECT_TRUE(ConnectionMessages().empty());
}

} // namespace
