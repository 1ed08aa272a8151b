/*
 * Runs the TLS sockets against real peers on the loopback address: openssl's command-line server
 * and client, a TCP listener that stays silent, and a second socket of the same class. The suite
 * creates its certificates once in a temporary directory; each test then gets a fresh certificate
 * provider and a TLS context built from it. Validation flags and the domain are read at each
 * handshake, so a test may change them between connections. The trusted list goes into the
 * context, so changing it needs another SslInitialize. Refusals are judged by the result and by
 * the reason in the captured log.
 */
#include "core/net/AsyncConnector.h"
#include "core/net/CoreHooks.h"
#include "core/net/SocketListener.h"
#include "core/net/SocketReceiver.h"
#include "core/base/TextConversion.h"
#include "core/net/Winsock.h"
#include "core/security/SecureNetIf.h"
#include "core/security/SecurityUtils.h"
#include "core/security/SocketFactory.h"
#include "core/security/TLSSocket.h"

#include "testing/Bound.h"
#include "testing/LogCapture.h"
#include "testing/PeerProcess.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "testing/TlsServerPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Utils;
using SecurityUtils::CTLSSocket;

namespace {

// A host name longer than one DNS label (63 characters), within the 253 of
// a whole name.
const std::string kLongName = std::string(60, 'a') + "." + std::string(60, 'b') + "." + std::string(60, 'c') + ".test";

// Gives null when the file cannot be opened or holds no PEM certificate; otherwise the caller owns
// the result.
X509* LoadCert(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "r");
    X509* cert = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
    if (f)
        fclose(f);
    return cert;
}

// Certificates from files, with settable checks.
class FileCertificateProvider : public ICertificateProvider {
public:
    bool GetMyCert(EVP_PKEY** key, X509** certificate) override
    {
        // An empty path plays a station without a certificate of its own.
        if (ownCert.empty())
            return false;
        *certificate = LoadCert(ownCert);
        FILE* f = fopen(ownKey.c_str(), "r");
        *key = f ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr) : nullptr;
        if (f)
            fclose(f);
        return *certificate && *key;
    }
    int GetMyCertCount() override { return ownCert.empty() ? 0 : 1; }
    std::vector<X509*> GetTrustedCerts() override
    {
        std::vector<X509*> certs;
        // Loads afresh on each call and keeps the order of the paths.
        for (const std::string& path : trusted)
            certs.push_back(LoadCert(path));
        return certs;
    }
    uint32_t GetValidationFlags() override { return flags; }
    CStringA GetSipDomain() override { return domain; }
    bool IsServerIdentityRequired() override { return identityRequired; }

    std::string ownCert, ownKey;
    std::vector<std::string> trusted;
    // By default both checks must pass, which the "good" certificate does with its DNS entry and
    // its SIP URI.
    uint32_t flags = VALIDATE_HOST_FAILS | VALIDATE_DOMAIN_FAILS;
    // Has to agree with the "sip:example.test" URI of the "good" certificate, or the default
    // domain check would refuse it.
    CStringA domain = "example.test";
    // Counts only when no validation flag is set; the certificate must then name the domain
    // itself.
    bool identityRequired = true;
};

// Test certificates: a CA, servers it signs (the right name, a wrong name, a
// long name, expired, not yet valid), a self-signed server nobody trusts, and
// the station's own certificate.
class TlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As the process does at start: a write to a closed connection must
        // fail, not end the process.
        ASSERT_TRUE(InitializeWinsock());
        s_dir = new TempDir();
        TestCa::CFolder certs(s_dir->Path());
        // The CA comes first because the leaf certificates are signed with it.
        certs.Ca("ca", "TestCA");
        // Holds one entry for each kind of check: a host name, an address and a SIP domain.
        const std::string good = "DNS:good.test,IP:127.0.0.1,URI:sip:example.test";
        const long day = 86400;
        certs.Leaf("long", {"long.test", "DNS:" + kLongName}, "ca");
        certs.Leaf("good", {"good.test", good}, "ca");
        certs.Leaf("wrong", {"wrong.test", "DNS:wrong.test"}, "ca");
        // Carries the right names, so only the missing chain to a trusted certificate can refuse
        // it.
        certs.SelfSigned("untrusted", {"good.test", "DNS:good.test,IP:127.0.0.1"});
        certs.Leaf("station", {"station.test", "DNS:station.test"}, "ca");
        // The times are offsets from now in seconds: valid from -172800 to -86400, so it ended a
        // day ago.
        certs.Leaf("expired", {"good.test", "DNS:good.test", -2 * day, -day}, "ca");
        // Becomes valid in 86400 seconds. Its names are those of the good certificate, so only the
        // time can refuse it.
        certs.Leaf("future", {"good.test", good, day, 30 * day}, "ca");
        ASSERT_TRUE(certs.Ok()) << certs.Error();
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        // A new provider for each test keeps changed flags, lists and paths from reaching the next
        // one.
        provider = std::make_shared<FileCertificateProvider>();
        provider->ownCert = File("station.pem");
        provider->ownKey = File("station.key");
        provider->trusted = {File("ca.pem")};
        CCoreHooks::SetCertificateProvider(provider);
        // Comes after the provider is installed, because the context takes the own and the trusted
        // certificates from it.
        ASSERT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());
    }
    void TearDown() override
    {
        // Both are process-wide, so they are undone here: first the context, then the provider it
        // was built from.
        CSecureNetIf::GetInstance()->Stop();
        CCoreHooks::SetCertificateProvider(nullptr);
    }

    static std::string File(const std::string& name) { return s_dir->Path() + "/" + name; }

    // openssl s_server with a certificate, echoing every line reversed; its
    // port. `extra` arguments are added to its command line.
    int StartServer(TestPeers::CPeerProcess& server, const std::string& cert,
                    const std::vector<std::string>& extra = {})
    {
        std::string error;
        const int port = TestPeers::StartTlsServer(server, File(cert + ".pem"), File(cert + ".key"), extra, error);
        // A failed start only records a failure and returns 0; the test goes on, and its
        // connection then fails too.
        if (port == 0)
            ADD_FAILURE() << error;
        return port;
    }

    std::shared_ptr<CTLSSocket> NewSocket(const wchar_t* serverName)
    {
        // The cast also shows that the factory made a TLS socket and not a plain one.
        auto socket = std::dynamic_pointer_cast<CTLSSocket>(
            SecurityUtils::CSocketFactory::GetInstance()->CreateSocket(SOCKET_TYPE_TLS));
        EXPECT_NE(socket, nullptr);
        EXPECT_GE(socket->Create("127.0.0.1", 0), 0);
        // With null the expected name stays unset, and the host check falls back to the remote
        // address.
        if (serverName)
            socket->SetServerName(serverName);
        return socket;
    }

    // Reads until `expected` bytes arrived (bounded).
    static std::string ReadSome(CTLSSocket& socket, size_t expected)
    {
        std::string text;
        char buffer[256];
        // The bound makes a missing answer end as a short text, which the caller's comparison
        // reports, instead of a hanging test.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (text.size() < expected && std::chrono::steady_clock::now() < end) {
            // After the handshake a read does not block, so -1 is normal while the answer is on
            // its way. Real errors are retried as well, until the time is up.
            int n = socket.Receive(buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return text;
    }

    static TempDir* s_dir;
    std::shared_ptr<FileCertificateProvider> provider;
    LogCapture log;
};

TempDir* TlsTest::s_dir = nullptr;

} // namespace

TEST_F(TlsTest, TrustedServerConnectsAndCarriesData)
{
    TestPeers::CPeerProcess server;
    int port = StartServer(server, "good");
    auto socket = NewSocket(L"good.test");
    ASSERT_TRUE(socket->Connect("127.0.0.1", port));
    EXPECT_TRUE(socket->IsConnected());
    // Zero means that no check was merely let pass: host and domain both matched.
    EXPECT_EQ(socket->GetValidationResult(), 0u);
    EXPECT_EQ(socket->Send("hello\n", 6), 6);
    // The server reverses each line but leaves the newline at its end.
    EXPECT_EQ(ReadSome(*socket, 6), "olleh\n");
    socket->Close();
    EXPECT_FALSE(socket->IsValid());
    // The closed socket is refused before any session is touched.
    EXPECT_EQ(socket->Send("x", 1), -1);
}

TEST_F(TlsTest, AsynchronousConnectThenHandshake)
{
    TestPeers::CPeerProcess server;
    int port = StartServer(server, "good");
    std::mutex mutex;
    std::condition_variable changed;
    // Stays -1 until an event arrives, so the wait below can tell the two apart even if the event
    // comes first.
    int eventType = -1;
    // The event comes from the connector while this thread waits, hence the mutex around the
    // shared value.
    CCoreHooks::SetConnectionEventPoster([&](int, int, int, int type) {
        std::lock_guard<std::mutex> lock(mutex);
        eventType = type;
        changed.notify_all();
    });
    auto socket = NewSocket(L"good.test");
    ASSERT_TRUE(CAsyncConnector::GetInstance()->AsyncConnect(socket, "127.0.0.1", port, 1, 2, 30));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return eventType >= 0; }));
    }
    EXPECT_EQ(eventType, CCoreHooks::SOCKET_EVENT_CONNECTED);
    // As the handshake thread does: bounded reads during the handshake.
    socket->SetReceiveTimeout(10000);
    // The connector has only brought TCP up; the TLS handshake and the certificate checks run
    // here, on this thread.
    ASSERT_TRUE(socket->FinishConnect());
    socket->SetReceiveTimeout(0);
    EXPECT_EQ(socket->Send("abc\n", 4), 4);
    EXPECT_EQ(ReadSome(*socket, 4), "cba\n");
    // The poster refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    CCoreHooks::SetConnectionEventPoster(nullptr);
    CAsyncConnector::ReleaseInstance();
}

TEST_F(TlsTest, UntrustedOrWrongNameServersAreRefusedWithTheReason)
{
    // Each row leaves one reason for refusal: a chain nobody vouches for under the right name, a
    // trusted chain with the wrong host name, and a trusted chain that does not name the domain.
    struct Case {
        const char* cert;
        uint32_t flags;
        const char* reason;
    } cases[] = {
        {"untrusted", ICertificateProvider::VALIDATE_HOST_FAILS, "certificate verification failed"},
        {"wrong", ICertificateProvider::VALIDATE_HOST_FAILS, "does not match the host 'good.test'"},
        // No validation flag: the server must prove the SIP domain.
        {"wrong", 0, "does not match the SIP domain 'example.test'"},
    };
    for (const Case& c : cases) {
        provider->flags = c.flags;
        TestPeers::CPeerProcess server;
        int port = StartServer(server, c.cert);
        auto socket = NewSocket(L"good.test");
        EXPECT_FALSE(socket->Connect("127.0.0.1", port)) << c.cert;
        // The handshake fails after TCP has connected, so FinishConnect has to close the socket
        // itself.
        EXPECT_FALSE(socket->IsValid()) << "a refused socket is closed";
        // The log gathers the messages of all rows, which works because each row expects a
        // different text.
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
    }
}

TEST_F(TlsTest, CertificateOutsideItsValidityIsRefusedUnlessTheClockIsKnownWrong)
{
    // From start-up the system clock counts: nothing has to set it first.
    ASSERT_TRUE(CSecurityUtils::GetInstance()->IsClockInitialized());
    // Only the host is checked: the expired certificate names no SIP domain, so the domain check
    // would refuse it whatever the clock says.
    provider->flags = ICertificateProvider::VALIDATE_HOST_FAILS;
    struct Case {
        const char* cert;
        const char* reason;
    } cases[] = {
        {"expired", "certificate has expired"},
        {"future", "certificate is not yet valid"},
    };
    for (const Case& c : cases) {
        TestPeers::CPeerProcess server;
        int port = StartServer(server, c.cert);
        EXPECT_FALSE(NewSocket(L"good.test")->Connect("127.0.0.1", port)) << c.cert;
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
        // The second connection goes to the same server with the same certificate, so only the
        // flag can explain the different result.
        CSecurityUtils::GetInstance()->SetClockInitialized(false);
        EXPECT_TRUE(NewSocket(L"good.test")->Connect("127.0.0.1", port)) << c.cert;
        // The flag is process-wide. The checks in this loop do not leave the test early, so it is
        // set back even when one of them fails.
        CSecurityUtils::GetInstance()->SetClockInitialized(true);
    }
}

TEST_F(TlsTest, LongServerNamesAreSentAndCheckedWhole)
{
    // The server shows the matching certificate only for the whole name as
    // name indication; any other name gets a certificate of another host.
    provider->flags = ICertificateProvider::VALIDATE_HOST_FAILS;
    TestPeers::CPeerProcess server;
    // With -servername the server switches to the second certificate on an exact match. A
    // shortened name would get the "wrong" certificate, which the host check refuses.
    int port = StartServer(server, "wrong",
                           {"-servername", kLongName, "-cert2", File("long.pem"), "-key2", File("long.key")});
    auto socket = NewSocket(Utils::NarrowToWide(kLongName.c_str()).GetString());
    EXPECT_EQ(std::string(socket->GetServerName().GetString()), kLongName);
    ASSERT_TRUE(socket->Connect("127.0.0.1", port));
    EXPECT_EQ(socket->Send("hello\n", 6), 6);
    EXPECT_EQ(ReadSome(*socket, 6), "olleh\n");

    // Longer than any DNS name: refused before anything is sent.
    std::string tooLong = kLongName + "." + std::string(70, 'd');
    ASSERT_GT(tooLong.size(), 253u);
    EXPECT_FALSE(NewSocket(Utils::NarrowToWide(tooLong.c_str()).GetString())->Connect("127.0.0.1", port));
    EXPECT_TRUE(log.Contains("is longer than 253 bytes"));
}

TEST_F(TlsTest, ClosingWakesAHandshakeThatGetsNoAnswer)
{
    // A peer that accepts the connection and never answers.
    auto silent = std::make_shared<CTCPSocket>();
    // Nobody calls accept, but the system still completes the TCP connection from the backlog. The
    // client therefore gets as far as its handshake and then waits.
    ASSERT_GE(silent->Listen(0), 0);
    auto socket = NewSocket(L"good.test");
    ASSERT_GE(socket->Create("127.0.0.1", 0), 0);
    socket->SetReceiveTimeout(10000);
    auto start = std::chrono::steady_clock::now();
    // By then the handshake holds the session lock, so Close takes the path that breaks the
    // connection before it waits for the lock.
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        socket->Close();
    });
    EXPECT_FALSE(socket->Connect("127.0.0.1", silent->GetLocalPort()));
    // Joined before the checks, so that Close has finished when the socket's state is looked at.
    closer.join();
    // Five seconds lie below the 10000 ms handshake time-out, so passing shows that Close ended
    // the handshake.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(socket->IsValid());
}

TEST_F(TlsTest, SilentPeersFailTheHandshakeAndTheSendWithinTheirTimeOuts)
{
    // A peer that accepts the connection and never answers the handshake.
    auto silent = std::make_shared<CTCPSocket>();
    ASSERT_GE(silent->Listen(0), 0);
    auto socket = NewSocket(L"good.test");
    // Must be set before Connect, since the handshake reads the value once when it begins.
    socket->SetHandshakeTimeout(200);
    {
        // If the time-out did not work, closing the socket would end the handshake instead of
        // leaving the test hanging.
        CBound bound(std::chrono::seconds(10), [&] { socket->Close(); });
        EXPECT_FALSE(socket->Connect("127.0.0.1", silent->GetLocalPort()));
    }
    // Closing the refused socket must not overwrite the error that tells the caller why it failed.
    EXPECT_EQ(socket->GetLastError(), ETIMEDOUT);
    EXPECT_TRUE(log.Contains("TLS handshake with 127.0.0.1:" + std::to_string(silent->GetLocalPort()) +
                             " timed out after 200 ms"));
    EXPECT_FALSE(socket->IsValid());

    // A peer that completes the handshake, then reads nothing; small buffers
    // on both sides fill at once.
    provider->flags = ICertificateProvider::VALIDATE_HOST_FAILS;
    int port = 0;
    int listening = TestPeers::BindLoopback(SOCK_STREAM, 0, &port);
    int small = 4096;
    // Set on the listening socket before listen, because the accepted connection inherits it and
    // the TCP window is agreed while connecting.
    setsockopt(listening, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_EQ(listen(listening, 1), 0);
    auto peer = std::make_shared<CTLSSocket>();
    // Both sides of the handshake have to run at once, so the server side gets its own thread.
    std::thread server([&] {
        int fd = accept(listening, nullptr, nullptr);
        if (fd < 0)
            return;
        // Does not handshake yet; the Send after it does, and only then can the other side's
        // Connect return true.
        peer->AttachAccepted(fd);
        peer->Send("hi", 2);  // handshakes as the server first
    });
    auto sender = NewSocket(L"station.test");
    bool connected = sender->Connect("127.0.0.1", port);
    // Joined before the assertion: leaving the test with a running thread object would end the
    // process.
    server.join();
    ASSERT_TRUE(connected);
    setsockopt(sender->GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    sender->SetSendTimeout(200);
    // A hundred rounds offer 6553600 bytes, far more than the small buffers take, so a send must
    // get stuck.
    std::vector<char> chunk(65536, 'x');
    int result = 0;
    {
        CBound bound(std::chrono::seconds(10), [&] { sender->Close(); });
        // Sends that still fit in the buffers succeed; the loop stops at the first failure and
        // keeps its result.
        for (int i = 0; i < 100 && result >= 0; ++i)
            result = sender->Send(chunk.data(), static_cast<int>(chunk.size()));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sender->GetLastError(), ETIMEDOUT);
    EXPECT_TRUE(log.Contains("took no data for 200 ms"));
    // A timed-out send closes the socket, because part of a record may be on its way and the
    // session could not go on with other data.
    EXPECT_FALSE(sender->IsValid());
    close(listening);
}

TEST_F(TlsTest, ChecksLetPassAreRecorded)
{
    TestPeers::CPeerProcess server;
    int port = StartServer(server, "wrong");
    // The certificate names neither the host nor the domain, but with the recording flags each
    // mismatch only sets its bit.
    provider->flags = ICertificateProvider::VALIDATE_HOST_RECORDS | ICertificateProvider::VALIDATE_DOMAIN_RECORDS;
    auto socket = NewSocket(L"good.test");
    ASSERT_TRUE(socket->Connect("127.0.0.1", port));
    // Both bits are expected, 1 | 2 = 3: a recorded host mismatch must not keep the domain from
    // being checked.
    EXPECT_EQ(socket->GetValidationResult(), CTLSSocket::VALIDATION_HOST_NAME | CTLSSocket::VALIDATION_SIP_DOMAIN);
}

TEST_F(TlsTest, AcceptedConnectionsHandshakeWithTheOwnCertificate)
{
    auto listening = std::dynamic_pointer_cast<CTLSSocket>(
        SecurityUtils::CSocketFactory::GetInstance()->CreateSocket(SOCKET_TYPE_TLS));
    listening->SetServerSocket(true);
    ASSERT_GE(listening->Create("127.0.0.1", 0), 0);

    struct Observer : ISocketListenerObserver, ISocketReceiverObserver {
        void OnConnectionReceived(const std::shared_ptr<CBaseSocket>& socket) override
        {
            // Starting the receiver leads to the first read, and that read runs the server's
            // handshake.
            receiver.reset(new CSocketReceiver(socket, this, L"tTestTlsInbound"));
            receiver->Start();
        }
        void OnSocketDataReceived(const std::shared_ptr<CBaseSocket>& socket, char* data, int length, const char*,
                                  uint16_t) override
        {
            // The test thread reads the text in its wait condition, so it is changed under the
            // same mutex.
            std::lock_guard<std::mutex> lock(mutex);
            received.append(data, static_cast<size_t>(length));
            socket->Send("pong\n", 5);
            changed.notify_all();
        }
        void OnSocketClosed(const std::shared_ptr<CBaseSocket>&) override {}
        std::unique_ptr<CSocketReceiver> receiver;
        std::mutex mutex;
        std::condition_variable changed;
        std::string received;
    } observer;
    CSocketListener listener;
    listener.SetName(L"tTestTlsListener");
    listener.SetSocket(listening);
    listener.SetObserver(&observer);
    // Connections taken by the listener must be TLS sockets too, so it gets the factory that can
    // make them.
    listener.SetSocketFactory(SecurityUtils::CSocketFactory::GetInstance());
    ASSERT_EQ(listener.Start(), 0);

    // The temporary stream closes at the end of this statement, so the line is in the file before
    // the client starts.
    std::ofstream(File("ping.txt")) << "ping\n";
    TestPeers::CPeerProcess client;
    std::string error;
    // The client ends the connection if our certificate does not lead to the CA or does not name
    // station.test, so any answer it prints shows that both held.
    ASSERT_TRUE(client.Start({"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(listening->GetLocalPort()),
                              "-CAfile", File("ca.pem"), "-verify_return_error", "-verify_hostname", "station.test",
                              "-quiet"},
                             error, File("client.out"), File("ping.txt")))
        << error;
    {
        std::unique_lock<std::mutex> lock(observer.mutex);
        // Searches the gathered text, since data may arrive in pieces, and is tested first in case
        // it came before the wait.
        ASSERT_TRUE(observer.changed.wait_for(lock, std::chrono::seconds(5),
                                              [&] { return observer.received.find("ping\n") != std::string::npos; }));
    }
    // The client verified our certificate and got the answer.
    for (int i = 0; i < 500 && TestFiles::ReadFileText(File("client.out")).find("pong") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(TestFiles::ReadFileText(File("client.out")).find("pong"), std::string::npos);
    client.Stop();
    listener.Stop();
    // Reset after the listener has stopped, so no new connection can put another receiver in its
    // place.
    observer.receiver.reset();
}

TEST_F(TlsTest, NoPrivateKeyReachesTheLog)
{
    // Context built with the own key, a connection made and one refused.
    TestPeers::CPeerProcess server;
    // The server's certificate is valid for good.test only, so the second connection is refused
    // and its failure messages are searched as well.
    int port = StartServer(server, "good");
    ASSERT_TRUE(NewSocket(L"good.test")->Connect("127.0.0.1", port));
    provider->flags = ICertificateProvider::VALIDATE_HOST_FAILS;
    EXPECT_FALSE(NewSocket(L"other.test")->Connect("127.0.0.1", port));
    // Taken after both connections, so it covers the context, the success and the refusal.
    std::string text = log.Text();
    EXPECT_EQ(text.find("PRIVATE KEY"), std::string::npos);
    for (const char* key : {"station.key", "good.key", "ca.key"}) {
        std::istringstream lines(TestFiles::ReadFileText(File(key)));
        std::string line;
        while (std::getline(lines, line)) {
            // Skips the PEM header and footer and lines of 16 characters or fewer, which might
            // turn up in a log by chance; the other lines are key material.
            if (line.find("-----") == std::string::npos && line.size() > 16) {
                EXPECT_EQ(text.find(line), std::string::npos) << key;
            }
        }
    }
}

// Without a trusted certificate the context trusts the system's CA
// certificates (here a test CA in the locations the environment gives
// OpenSSL, so no real system certificate is read) and warns once; a list,
// once it exists, takes over. Stop releases the context, and without one no
// TLS connection is made.
TEST_F(TlsTest, WithoutTrustedCertificatesTheSystemCasAreTrustedUntilAListExists)
{
    TempDir noSystemCas;
    ScopedEnv caFile("SSL_CERT_FILE", File("ca.pem").c_str());
    // An empty directory, so the CA file above is the only source of system certificates.
    ScopedEnv caDir("SSL_CERT_DIR", noSystemCas.Path().c_str());
    provider->flags = ICertificateProvider::VALIDATE_HOST_FAILS;
    // Starts a server for each call, so a refused connection cannot affect the next one.
    const auto connects = [this](const char* cert) {
        TestPeers::CPeerProcess server;
        const int port = StartServer(server, cert);
        return NewSocket(L"good.test")->Connect("127.0.0.1", port);
    };
    const auto warnings = [this] {
        return TestText::CountOf(log.Text(), "the system's CA certificates are trusted until there is one");
    };

    provider->trusted.clear();
    // The changed list takes effect only here, when the context is built again.
    ASSERT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());
    ASSERT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());  // a reload, as after new certificates
    // One warning for two builds: repeating a reload with the list still empty stays quiet.
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(connects("good"));
    // Trusting the system's certificates still means verifying: a self-signed server outside them
    // is refused.
    EXPECT_FALSE(connects("untrusted"));
    EXPECT_TRUE(log.Contains("certificate verification failed"));

    // A self-signed certificate vouches for itself once it is in the list.
    provider->trusted = {File("untrusted.pem")};
    ASSERT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());
    // The good server is signed by the CA that the environment still offers, so a refusal shows
    // that the list replaces the system's certificates rather than adding to them.
    EXPECT_FALSE(connects("good"));
    EXPECT_TRUE(connects("untrusted"));
    EXPECT_EQ(warnings(), 1u);

    EXPECT_TRUE(CSecureNetIf::GetInstance()->Stop());
    // The null result is what ClientHandshake turns into a failed connection on the next line.
    EXPECT_EQ(CSecureNetIf::GetInstance()->AcquireContext(), nullptr);
    EXPECT_FALSE(connects("untrusted"));
}

TEST_F(TlsTest, CertificatesAsPemTexts)
{
    CStringA key, cert;
    ASSERT_EQ(CSecurityUtils::GetInstance()->GetMyCertPEM(key, cert), 0);
    // The certificate is read and converted back to PEM; the text must equal the file to the byte.
    EXPECT_EQ(std::string(cert.GetString()), TestFiles::ReadFileText(File("station.pem")));
    EXPECT_TRUE(key.Contains("PRIVATE KEY"));
    CArray<CStringA> trusted;
    // An old entry shows that the list is emptied first; if it were not, the count below would be
    // 2.
    trusted.Add(CStringA("stale"));
    ASSERT_EQ(CSecurityUtils::GetInstance()->GetTrustedCertsPEM(trusted), 0);
    ASSERT_EQ(trusted.GetCount(), 1u);
    EXPECT_EQ(std::string(trusted.GetAt(0)->GetString()), TestFiles::ReadFileText(File("ca.pem")));
    EXPECT_EQ(CSecurityUtils::GetInstance()->GetMyCertCount(), 1);

    // No reload is needed here: these calls ask the provider each time, not the TLS context.
    provider->ownCert.clear();
    provider->trusted.clear();
    EXPECT_EQ(CSecurityUtils::GetInstance()->GetMyCertPEM(key, cert), 1);
    EXPECT_TRUE(log.Contains("GetMyCert failed"));
    EXPECT_EQ(CSecurityUtils::GetInstance()->GetTrustedCertsPEM(trusted), 1);
    // The list is emptied even when the call reports failure, so the earlier certificate is gone.
    EXPECT_EQ(trusted.GetCount(), 0u);
}

TEST_F(TlsTest, NameChecksMatchWholeLabelsOnly)
{
    X509* good = LoadCert(File("good.pem"));
    X509* wrong = LoadCert(File("wrong.pem"));
    ASSERT_NE(good, nullptr);
    struct Case {
        X509* cert;
        const char* host;
        bool host_match;
    } hosts[] = {
        {good, "good.test", true},     {good, "GOOD.TEST", true},  {good, "evilgood.test", false},
        {good, "sub.good.test", true},  {good, "127.0.0.1", true}, {good, "127.0.0.2", false},
        {good, "", false},             {wrong, "good.test", false},
    };
    // A host below the certificate's name matches (whole labels); one that
    // merely ends with the same letters does not.
    for (const Case& c : hosts)
        EXPECT_EQ(CSecurityUtils::CertMatchesHost(c.cert, c.host), c.host_match) << c.host;
    // A certificate listing SIP URIs belongs only to their domains.
    EXPECT_TRUE(CSecurityUtils::CertMatchesSipDomain(good, "example.test"));
    EXPECT_TRUE(CSecurityUtils::CertMatchesSipDomain(good, "EXAMPLE.test"));
    // The certificate has a DNS entry for good.test, but it also lists a SIP URI, so DNS entries
    // no longer count for the domain.
    EXPECT_FALSE(CSecurityUtils::CertMatchesSipDomain(good, "good.test"));
    // Without SIP URIs the DNS entries count.
    EXPECT_TRUE(CSecurityUtils::CertMatchesSipDomain(wrong, "wrong.test"));
    // A match needs the same name or a longer one below it; "test" lies above wrong.test, so it
    // does not belong.
    EXPECT_FALSE(CSecurityUtils::CertMatchesSipDomain(wrong, "test"));
    X509_free(good);
    X509_free(wrong);
}
