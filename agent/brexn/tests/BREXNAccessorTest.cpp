// The accessor against the kit's control-manager server: the requests, the
// basic and single sign-on logins, the profiles, cancelling and TLS.
#include "agent/brexn/tests/BrexnTesting.h"
#include "testing/MallocHeld.h"
#include "testing/TestCa.h"

#include <QHostInfo>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace BrexnTest;

class Accessor : public BrexnClientTest {
protected:
    // A single sign-on of two stages: the first token is challenged, the
    // answer to the challenge is taken.
    void ServeTwoStageSignOn()
    {
        tokens->initial = "first-token";
        tokens->answers["the-challenge"] = "answer-token";
        server.AddNegotiateRule(QByteArray("first-token").toBase64().toStdString(),
                                "challenge " + QByteArray("the-challenge").toBase64().toStdString());
        server.AddNegotiateRule(QByteArray("answer-token").toBase64().toStdString(), "ok");
    }
};

// The requests of the server's log, with the query's host item left out.
std::vector<std::string> Requests(const TestPeers::CBrexnServer& server)
{
    const std::string host = "&host=" + (QHostInfo::localHostName() + '.' + QHostInfo::localDomainName()).toStdString();
    std::vector<std::string> requests;
    for (std::string line : server.Requests()) {
        const size_t at = line.find(host);
        requests.push_back(at == std::string::npos ? line + " (no host)" : line.erase(at, host.size()));
    }
    return requests;
}

TEST_F(Accessor, ChecksAndCompletesTheServerAddress)
{
    EXPECT_EQ(adaptor.SetServerAddress(""), 5);
    EXPECT_EQ(adaptor.SetServerAddress("cm.example.test/cm"), 6);
    EXPECT_EQ(accessor->BaseAddress(), "cm.example.test/cm/") << "kept although refused";
    ASSERT_EQ(adaptor.SetServerAddress(QString::fromStdString(server.BaseUrl() + "/")), 0);
    EXPECT_EQ(accessor->BaseAddress().toStdString(), server.BaseUrl() + "/") << "no second slash";
    EXPECT_EQ(adaptor.ConvertErrorCode(205), "SSO authentication required");
    EXPECT_EQ(adaptor.ConvertErrorCode(206), "Current platfrom doesn't support SSO");
    EXPECT_EQ(adaptor.ConvertErrorCode(103), "Unknown error");
    Brexn::BREXNAdaptor fresh;
    EXPECT_EQ(fresh.ConvertErrorCode(0), "Invalid BREXN Accessor");
    EXPECT_EQ(fresh.DownloadConfiguration(), 3);
    EXPECT_EQ(fresh.Init(accessor.get(), nullptr, Folder()), 4);
    EXPECT_EQ(fresh.Init(accessor.get(), &observer, ""), 7);
    EXPECT_EQ(fresh.SetServerAddress("https://x/"), 3) << "a failed Init stores no accessor";
}

TEST_F(Accessor, BasicLoginFetchesTheProfilesWithTheirQueries)
{
    server.AddUser("agent", "Secret-1");
    server.SetProfiles("Profile: Sales&profile=sales\r\n"
                       "\n"
                       "Other line&profile=ignored\n"
                       "Profile: Night shift&profile=night\tshift\r\n");
    adaptor.SetLoginParameters("agent", "Secret-1");
    ASSERT_EQ(adaptor.DownloadConfiguration(), 0);
    ASSERT_TRUE(WaitFor("profiles"));
    EXPECT_EQ(observer.profiles, (QStringList{"sales", "nightshift"}));
    EXPECT_TRUE(observer.Named("finished").isEmpty()) << "the run waits for the choice";
    accessor->startConfigurationDownload("sales");
    EXPECT_EQ(Finished(), 200) << "no package for the profile";
    const std::vector<std::string> requests = Requests(server);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.front(), "https GET /cm/login?version=2&protocol=2.5") << "challenged first";
    EXPECT_EQ(requests.at(requests.size() - 2), "https GET /cm/profiles?version=2&protocol=2.5");
    EXPECT_EQ(requests.back(), "https GET /cm/configuration?profile=sales&version=2&protocol=2.5");
}

TEST_F(Accessor, AWrongPasswordIsOfferedOnce)
{
    server.AddUser("agent", "Secret-1");
    adaptor.SetLoginParameters("agent", "wrong");
    adaptor.DownloadConfiguration();
    EXPECT_EQ(Finished(), 203);
    EXPECT_EQ(Requests(server), std::vector<std::string>(2, "https GET /cm/login?version=2&protocol=2.5"))
        << "the first request and one with the credentials";
    EXPECT_TRUE(observer.Named("profiles").isEmpty());
}

// The login's 401 announces 512 MiB, with the credentials and without:
// the run ends as for any refused login, its body never read (the server
// gets to send no more than the connection's buffers) and the heap stays
// small.
TEST_F(Accessor, AHugeLoginChallengeEndsTheRunAsARefusedLogin)
{
    server.AddUser("agent", "Secret-1");
    adaptor.SetLoginParameters("agent", "wrong");
    server.Script("login", "challenge-huge\nchallenge-huge\n");
    const size_t before = TestHeap::MallocHeld();
    size_t most = before;
    adaptor.DownloadConfiguration();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            most = std::max(most, TestHeap::MallocHeld());
            return !observer.Named("finished").isEmpty();
        },
        kBoundMs));
    EXPECT_EQ(Finished(), 203);
    EXPECT_LT(qint64(most) - qint64(before), 32 * 1024 * 1024) << "the most the heap held meanwhile";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Sent("login") >= 0; }, kBoundMs));
    EXPECT_LT(server.Sent("login"), TestPeers::SocketReceiveBufferMax() + 1024 * 1024) << "bytes sent";
}

TEST_F(Accessor, SingleSignOnRisesThroughBothStages)
{
    ServeTwoStageSignOn();
    server.SetProfiles("Profile: A&profile=a\n");
    adaptor.DownloadConfiguration();
    adaptor.SetAuthenticationMode(1);
    ASSERT_TRUE(WaitFor("profiles")) << observer.events.join(", ").toStdString();
    EXPECT_EQ(tokens->calls, (QStringList{"initial 127.0.0.1", "answer 127.0.0.1 the-challenge"}));
    EXPECT_TRUE(observer.Named("finished").isEmpty());
}

// A server whose sign-in holds for its connection alone (as NTLM's): the
// challenges' connection carries the answer, and the profiles and the
// package go on it without a header.
TEST_F(Accessor, SingleSignOnBoundToItsConnection)
{
    server.BindNegotiateToConnection();
    ServeTwoStageSignOn();
    server.SetProfiles("Profile: A&profile=a\n");
    server.ServeConfiguration("not a zip archive");
    adaptor.SetAuthenticationMode(1);
    adaptor.DownloadConfiguration();
    ASSERT_TRUE(WaitFor("profiles|finished"));
    ASSERT_EQ(observer.events, QStringList{"profiles a"});
    accessor->startConfigurationDownload("a");
    EXPECT_EQ(Finished(), 101) << "the package came (and is no archive)";
}

TEST_F(Accessor, SingleSignOnFailsWhenTheStageDoesNotRise)
{
    tokens->initial = "first-token";
    server.AddNegotiateRule(QByteArray("first-token").toBase64().toStdString(),
                            "challenge " + QByteArray("c").toBase64().toStdString());
    // The answer token is met with the scheme list again.
    tokens->answers["c"] = "answer-token";
    adaptor.SetAuthenticationMode(1);
    adaptor.DownloadConfiguration();
    EXPECT_EQ(Finished(), 204);
    EXPECT_EQ(tokens->calls.size(), 2);

    // No token at all: the request goes again without one and is refused.
    observer.events.clear();
    tokens->initial.clear();
    adaptor.SetAuthenticationMode(1);
    adaptor.DownloadConfiguration();
    EXPECT_EQ(Finished(), 204);
}

TEST_F(Accessor, CancelReportsTheRunningLoginAtOnce)
{
    server.Script("login", "stall");
    for (int mode : {0, 1}) {
        observer.events.clear();
        adaptor.SetAuthenticationMode(mode);
        adaptor.DownloadConfiguration();
        QTest::qWait(50);
        accessor->Cancel();
        EXPECT_EQ(observer.Named("finished"), QStringList{mode == 0 ? "finished 200" : "finished 204"});
    }
    observer.events.clear();
    EXPECT_EQ(adaptor.UploadConfiguration(), 0);
    EXPECT_EQ(observer.events, QStringList{"upload 0"}) << "at once, nothing sent";
}

// A login the server never answers: the request is aborted at its
// deadline, and the run ends with the request error.
TEST_F(Accessor, ASilentServerEndsTheRun)
{
    server.AddUser("agent", "Secret-1");
    adaptor.SetLoginParameters("agent", "Secret-1");
    accessor->SetTimeScale(0.02);
    server.Script("login", "stall");
    adaptor.DownloadConfiguration();
    EXPECT_EQ(Finished(), 200);
    EXPECT_TRUE(Logged("The control manager did not answer in time: " + server.BaseUrl() + "/login"));
}

// A hostile server's package of 256 MiB, announced in its Content-Length,
// and one without end in chunks: the reply is refused where its bytes are
// read, at its headers or at the bound, even while the GUI thread is held
// up (as on a loaded machine) and Qt's HTTP thread goes on; the server gets
// to send little beyond the bound (what the connection's buffers hold),
// and nothing of the package is kept.
TEST_F(Accessor, AHugePackageIsRefusedWhereItsBytesAreRead)
{
    server.AddUser("agent", "Secret-1");
    adaptor.SetLoginParameters("agent", "Secret-1");
    const long long buffers = TestPeers::SocketReceiveBufferMax() + 1024 * 1024;
    const long long bound = 64 * 1024 * 1024;
    const std::string tooLarge = "The control manager's reply is too large: ";
    // A gzip body, which Qt would inflate on its own thread (to 64 MiB for
    // each 64 KiB), is refused at its headers: none was asked for.
    const std::string compressed = "The control manager's reply is compressed, which was not asked for: ";
    const struct {
        const char* answer;
        long long most;
        const std::string& log;
    } cases[] = {{"huge", buffers, tooLarge}, {"endless", bound + buffers, tooLarge}, {"gzip", buffers, compressed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        observer.events.clear();
        server.Script("configuration", c.answer);
        const size_t before = server.Requests().size();
        accessor->startConfigurationDownload("any");
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() > before; }, kBoundMs));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the GUI thread held up, the HTTP thread not
        EXPECT_EQ(Finished(), 200);
        EXPECT_TRUE(Logged(c.log + server.BaseUrl() + "/configuration"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.Sent("configuration") >= 0; }, kBoundMs));
        EXPECT_LT(server.Sent("configuration"), c.most) << "bytes sent";
        EXPECT_TRUE(observer.Named("ready").isEmpty());
        EXPECT_FALSE(std::filesystem::exists(Folder().toStdString() + "/settings"));
    }
}

TEST_F(Accessor, ABadPackageEndsTheRunWithTheStepsCode)
{
    server.AddUser("agent", "Secret-1");
    adaptor.SetLoginParameters("agent", "Secret-1");
    server.ServeConfiguration("not a zip archive");
    accessor->startConfigurationDownload("any");
    EXPECT_EQ(Finished(), 101);
    EXPECT_TRUE(observer.Named("ready").isEmpty());
}

TEST_F(Accessor, TheUploadPipelineSendsTheZippedFolder)
{
    server.AddUser("agent", "Secret-1");
    adaptor.SetLoginParameters("agent", "Secret-1");
    TestFiles::WriteFileText(Folder().toStdString() + "/settings/Settings.xml", "<Settings/>");
    // A second Init with the same accessor leaves one connection per signal.
    ASSERT_EQ(adaptor.Init(accessor.get(), &observer, Folder()), 0);
    ASSERT_EQ(adaptor.SetServerAddress(QString::fromStdString(server.BaseUrl())), 0);
    accessor->invokeUpload();
    ASSERT_TRUE(WaitFor("upload"));
    QTest::qWait(100);
    EXPECT_EQ(observer.events, QStringList{"upload 0"});
    EXPECT_FALSE(std::filesystem::exists(Folder().toStdString() + "/settings"));
    EXPECT_EQ(
        server.Received("PUT", "/cm/configurationweq?version=2&protocol=2.5&host=" +
                                   (QHostInfo::localHostName() + '.' + QHostInfo::localDomainName()).toStdString()),
        1);
}

// An HTTPS control-manager server whose certificate a CA of its own issued,
// which nothing trusts.
struct UntrustedServer {
    explicit UntrustedServer(const std::string& caName)
    {
        certs.Ca("ca", caName);
        certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
        std::string error;
        started = certs.Ok() && server.Start(error, certs.Path("server.pem"), certs.Path("server.key"));
        server.AddUser("agent", "Secret-1");
    }
    QString Base() const { return QString::fromStdString(server.BaseUrl()); }

    TempDir dir;
    TestCa::CFolder certs{dir.Path()};
    TestPeers::CBrexnServer server;
    bool started = false;
};

TEST(AccessorTls, OnlyTheAcceptedCertificateIsTrusted)
{
    AppConfiguration config;
    UntrustedServer first("First CA");
    UntrustedServer second("Second CA");
    ASSERT_TRUE(first.started && second.started);
    TempDir folder;
    RecordingBrexnObserver observer;
    Brexn::BREXNAccessor accessor;
    Brexn::BREXNAdaptor adaptor;
    ASSERT_EQ(adaptor.Init(&accessor, &observer, QString::fromStdString(folder.Path())), 0);
    adaptor.SetLoginParameters("agent", "Secret-1");
    // The run's first report: "profiles " once signed in.
    const auto run = [&](const QString& base) {
        observer.events.clear();
        EXPECT_EQ(adaptor.SetServerAddress(base), 0);
        accessor.ResetNetworkManager();
        adaptor.DownloadConfiguration();
        (void)QTest::qWaitFor([&] { return !observer.events.isEmpty(); }, kBoundMs);
        return observer.events.join(", ").toStdString();
    };
    EXPECT_EQ(run(first.Base()), "finished 201");
    adaptor.MakeIgnoredSSLError();
    adaptor.DownloadConfiguration();
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.Named("profiles").size() == 1; }, kBoundMs))
        << "the accepted certificate signs in";
    EXPECT_EQ(run(first.Base()), "finished 201") << "a new address needs a new acceptance";

    adaptor.TrustPresentedCertificate();
    EXPECT_EQ(run(second.Base()), "finished 201") << "another certificate on the same host still fails";
    EXPECT_EQ(run(first.Base()), "profiles ") << "the certificate trusted for good";
}

} // namespace
