// The bridge's workers: the launcher's command rule, and the HTTP worker's
// GET against a plain HTTP server, a hostile one and a TLS 1.2 server on
// loopback.
#include "agent/bridge/application/Workers.h"
#include "testing/AppLogFolder.h"
#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TlsServerPeer.h"

#include <QFile>
#include <QTest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(LaunchCommandTest, ArgumentsAndScriptTable)
{
    struct Case {
        const char* path;
        const char* text;
        const char* program;
        QStringList arguments;
    };
    const Case cases[] = {
        {"/usr/bin/app", "\"a b\" \"c\"", "/usr/bin/app", {"a b", "c"}},
        {"/usr/bin/app", "  \"a b\"\"c\"\t", "/usr/bin/app", {"a b", "c"}},
        {"/usr/bin/app", "a b c", "/usr/bin/app", {"a b c"}},
        {"/usr/bin/app", "", "/usr/bin/app", {""}},
        {"/usr/bin/app", "\"", "/usr/bin/app", {"\""}},
        {"/usr/bin/app", "\"a\" b", "/usr/bin/app", {"\"a\" b"}},
        {"/opt/my tools/run.vbs", "x", "powershell", {"&'/opt/my tools/run.vbs'", "x"}},
        {"/opt/tools/run.vbe", "x", "powershell", {"/opt/tools/run.vbe", "x"}},
        {"/opt/it's mine/run.vbs", "x", "powershell", {"&'/opt/it''s mine/run.vbs'", "x"}},
        {"/opt/my tools/run.VBS", "x", "/opt/my tools/run.VBS", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " | " << c.text);
        const LaunchCommand command = BuildLaunchCommand(c.path, c.text);
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.arguments, c.arguments);
    }
}

class HttpWorkerTest : public ::testing::Test {
protected:
    // Runs one worker on its thread until it has finished and is deleted;
    // the log lines it wrote.
    static std::string RunWorker(const std::string& url)
    {
        const size_t before = AppLogFolder::Text().size();
        auto* worker = new SendHttpRequestWorker(QString::fromStdString(url));
        // The worker's signals reach this thread queued.
        QObject receiver;
        bool finished = false;
        bool destroyed = false;
        QObject::connect(
            worker, &SendHttpRequestWorker::finished, &receiver, [&finished] { finished = true; },
            Qt::QueuedConnection);
        QObject::connect(
            worker, &QObject::destroyed, &receiver, [&destroyed] { destroyed = true; }, Qt::QueuedConnection);
        StartWorker(worker, QThread::TimeCriticalPriority);
        EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&destroyed] { return destroyed; }, 20000));
        return AppLogFolder::Text().substr(before);
    }
};

TEST_F(HttpWorkerTest, GetReachesTheServer)
{
    TestPeers::CHttpServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    server.Put("ping", "pong");
    const std::string log = RunWorker(server.Url("/ping?x=1"));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"http GET /ping?x=1"});
    EXPECT_EQ(log.find("Http reply error"), std::string::npos) << log;

    // A refused connection is logged once; the worker still ends.
    const std::string refused = RunWorker("http://127.0.0.1:" + std::to_string(TestPeers::FreePort()) + "/");
    EXPECT_NE(refused.find("Http reply error: Connection refused"), std::string::npos) << refused;
}

// A hostile server's answer without end, plain or as gzip that inflates a
// thousandfold: refused where its bytes are read, and the worker ends.
TEST_F(HttpWorkerTest, AnAnswerWithoutEndIsRefused)
{
    TestPeers::CHttpServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const long long most = 1024 * 1024 + TestPeers::SocketReceiveBufferMax() + 1024 * 1024;
    for (const char* answer : {"endless", "gzip"}) {
        SCOPED_TRACE(answer);
        server.Script(answer, {answer});
        const std::string log = RunWorker(server.Url(std::string("/") + answer));
        EXPECT_NE(log.find("Http reply refused"), std::string::npos) << log;
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.BodyBytesSent(answer) >= 0; }, 20000));
        EXPECT_LT(server.BodyBytesSent(answer), most) << "bytes sent";
    }
}

TEST_F(HttpWorkerTest, TlsServersAnswerWithTheDefaultConfiguration)
{
    // A throw-away self-signed certificate, made by the openssl program.
    TempDir dir;
    const std::string cert = dir.Path() + "/server.pem";
    const std::string key = dir.Path() + "/server.key";
    ASSERT_TRUE(TestPeers::RunQuiet("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                                    key + " -out " + cert));
    TestPeers::CHttpServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error, cert, key)) << error;
    server.Put("secure", "yes");

    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(cert)));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const std::string log = RunWorker(server.Url("/secure", "https"));
    QSslConfiguration::setDefaultConfiguration(saved);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"https GET /secure"});
    EXPECT_EQ(log.find("Http reply error"), std::string::npos) << log;

    // A server that speaks TLS 1.2 only, answering with a file.
    const std::string answer = dir.Path() + "/ping.http";
    TestFiles::WriteFileText(answer, "HTTP/1.0 200 ok\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\npong");
    TestPeers::CPeerProcess tls12;
    // The server starts in the answer's folder.
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int port = TestPeers::StartTlsServer(tls12, cert, key, {"-tls1_2"}, error, true);
    std::filesystem::current_path(folder);
    ASSERT_NE(port, 0) << error;
    QSslConfiguration::setDefaultConfiguration(trusting);
    const std::string answered = RunWorker("https://127.0.0.1:" + std::to_string(port) + "/ping.http");
    QSslConfiguration::setDefaultConfiguration(saved);
    EXPECT_NE(answered.find("SendHttpRequestWorker::doWork"), std::string::npos) << answered;
    EXPECT_EQ(answered.find("Http reply error"), std::string::npos) << answered;
}

} // namespace
