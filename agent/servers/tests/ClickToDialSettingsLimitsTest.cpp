// The settings server's limits, with clients in other processes: requests
// split across reads, idle and slow connections closed after the request
// time-out, the bound on the connections served at once (more wait and are
// served later), loopback only, and a connection the system cannot accept
// for want of descriptors.
#include "agent/main/logger/trace/Trace.h"
#include "agent/servers/ClickToDialSettingsConnection.h"
#include "agent/servers/ClickToDialSettingsServer.h"
#include "testing/AppLogFolder.h"
#include "testing/qt/TcpClientPeer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using Connection = ClickToDialSettingsConnection;
using QeltoTest::SendRequest;

constexpr quint16 kPort = ClickToDialSettingsServer::kPort;
const QString kReply = "HTTP/1.1 200 Ok\r\n\r\n{\"countryCode\":\"49\", \"regexp\":\"\", "
                       "\"useOnlyUserRegexp\":false, \"exclusionList\":\"\"}";
// What a loaded machine may add to a time-out.
constexpr int kSlackMs = 4000;

// The sockets this process holds.
int OpenSockets()
{
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        count += std::filesystem::read_symlink(fd.path(), error).string().rfind("socket:", 0) == 0;
    }
    return count;
}

class ClickToDialSettingsLimitsTest : public testing::Test {
protected:
    ClickToDialSettingsServer server{kPort, [](int id) { return id == 305 ? QString("49") : QString(); }};
};

} // namespace

TEST_F(ClickToDialSettingsLimitsTest, ARequestSplitAcrossReadsIsAnswered)
{
    ASSERT_TRUE(server.isListening());
    const struct {
        QStringList pieces;
        QString reply;
    } cases[] = {
        {{"GET /plugin-", "settings HTTP/1.1\\r\\n\\r\\n"}, kReply},
        {{"GET /", "plug", "in-settings", " HTTP/1.1\\r\\nHost: x\\r\\n\\r\\n"}, kReply},
        // A request head that ends without the word is closed at its end.
        {{"GET /other HTTP/1.1\\r\\n", "\\r\\n"}, ""},
    };
    for (const auto& c : cases) {
        const QeltoTest::SentRequest sent = SendRequest(kPort, c.pieces);
        EXPECT_TRUE(sent.closed) << c.pieces.join("|").toStdString();
        EXPECT_EQ(sent.reply, c.reply) << c.pieces.join("|").toStdString();
        EXPECT_LT(sent.ms, Connection::kRequestTimeoutMs) << "closed at the request's end, not by the time-out";
    }
}

TEST_F(ClickToDialSettingsLimitsTest, IdleSlowAndOverlongRequestsAreClosedWithoutAnAnswer)
{
    ASSERT_TRUE(server.isListening());
    const QString overlong = "GET /" + QString(Connection::kMaxRequestBytes, 'x');
    const struct {
        const char* what;
        QStringList pieces;
        int gapMs;
        bool byTimeOut;
    } cases[] = {
        {"idle", {}, 0, true},
        // A byte a second: never whole within the time-out.
        {"slow", {"G", "E", "T", " ", "/", "p", "l", "u", "g", "i", "n"}, 1000, true},
        {"overlong", {overlong}, 0, false},
    };
    for (const auto& c : cases) {
        const QeltoTest::SentRequest sent = SendRequest(kPort, c.pieces, c.gapMs);
        EXPECT_TRUE(sent.closed) << c.what;
        EXPECT_TRUE(sent.reply.isEmpty()) << c.what;
        if (c.byTimeOut) {
            EXPECT_GE(sent.ms, Connection::kRequestTimeoutMs - 500) << c.what;
            EXPECT_LE(sent.ms, Connection::kRequestTimeoutMs + kSlackMs) << c.what;
        } else {
            EXPECT_LT(sent.ms, Connection::kRequestTimeoutMs) << c.what;
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == 0; }, kSlackMs));
}

TEST_F(ClickToDialSettingsLimitsTest, ConnectionsBeyondTheBoundWaitAndAreServedLater)
{
    ASSERT_TRUE(server.isListening());
    const int socketsBefore = OpenSockets();
    // More idle connections than the bound, from another process.
    QeltoTest::HeldConnections idle;
    ASSERT_EQ(idle.Open(kPort, ClickToDialSettingsServer::kMaxConnections + 2),
              ClickToDialSettingsServer::kMaxConnections + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == ClickToDialSettingsServer::kMaxConnections; },
                                kSlackMs));
    // The served ones' time-outs run from about now (they were accepted on
    // this thread just before).
    QElapsedTimer sinceAccepted;
    sinceAccepted.start();
    QTest::qWait(200);
    EXPECT_EQ(server.connectionCount(), ClickToDialSettingsServer::kMaxConnections);
    // The served ones and the one accepted that waits for a place.
    EXPECT_LE(OpenSockets() - socketsBefore, ClickToDialSettingsServer::kMaxConnections + 1);

    // A request behind them is answered once the idle ones time out.
    const QeltoTest::SentRequest sent = SendRequest(kPort, {"GET /plugin-settings HTTP/1.1\\r\\n\\r\\n"});
    EXPECT_EQ(sent.reply, kReply);
    EXPECT_GE(sinceAccepted.elapsed(), Connection::kRequestTimeoutMs - 500) << "answered only after the idle ones went";
    idle.Release();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.connectionCount() == 0; }, Connection::kRequestTimeoutMs + kSlackMs));
}

TEST_F(ClickToDialSettingsLimitsTest, OnlyLoopbackReachesIt)
{
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(SendRequest(kPort, {"GET /plugin-settings\\r\\n\\r\\n"}).reply, kReply);
    // Other addresses of this host, which a server on every address would take.
    for (const char* host : {"127.0.0.2", "::1"}) {
        const QeltoTest::SentRequest sent = SendRequest(kPort, {"GET /plugin-settings\\r\\n\\r\\n"}, 0, host);
        EXPECT_EQ(sent.error, "ConnectionRefusedError") << host;
        EXPECT_TRUE(sent.reply.isEmpty()) << host;
    }
}

TEST_F(ClickToDialSettingsLimitsTest, AConnectionRefusedForWantOfDescriptorsIsLoggedAndAcceptingResumes)
{
    ASSERT_TRUE(server.isListening());
    const size_t before = AppLogFolder::Text().size();
    // The client connects at once; the kernel keeps it queued while this
    // process has no descriptor to accept it with.
    QProcess client;
    client.start("python3", {QString::fromStdString(TestPeers::PeerScript("tcp_client_peer.py")), "send", "--gap", "0",
                             QString::number(kPort), "GET /plugin-settings\\r\\n\\r\\n"});
    ASSERT_TRUE(client.waitForStarted(10000));
    // UndefinedBehaviorSanitizer checks an object's type with a pipe the
    // first time it meets the type, and takes a failed pipe for a bad
    // object: the log line's types are met here, while descriptors are free.
    WEQ_TRACE() << "Descriptors run out";
    // Every descriptor of the process taken; the spare one is let go only
    // while the log is read, between two turns of the event loop.
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    int spare = taken.back();
    taken.pop_back();
    const std::string line = "Settings server for browser extension could not accept a connection: ";
    const bool logged = QTest::qWaitFor(
        [&] {
            close(spare);
            const bool found = AppLogFolder::Text().find(line, before) != std::string::npos;
            spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
            return found;
        },
        20000);
    taken.push_back(spare);
    for (int fd : taken)
        close(fd);
    ASSERT_TRUE(logged) << AppLogFolder::Text().substr(before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 30000));
    const QJsonObject report = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    EXPECT_EQ(report.value("reply").toString(), kReply);
    const std::string log = AppLogFolder::Text().substr(before);
    EXPECT_NE(log.find(" ERR ["), std::string::npos) << log;
}
