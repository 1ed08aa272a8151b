// What one manager keeps across its requests, against the kit's
// control-manager and device-services servers, request by request as Qt's
// own manager gives it: the login a challenge was answered with (sent again
// to the same server, its realm answered without asking), the session
// cookie a login set, and no question for a challenge no scheme of ours
// answers (Bearer). And the client certificate: none, whatever the core's
// identity settings.
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "agent/net/CurlNetworkAccess.h"
#include "testing/BrexnServerPeer.h"
#include "testing/HttpPeers.h"
#include "testing/HttpTestSettings.h"
#include "testing/KorpServerPeer.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestText.h"
#include "testing/TrustedServer.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSessionBoundMs = 20000;

// One request of a sequence and what came of it.
struct Step {
    std::string path; // "PUT " before it: an upload
    int status;
    QNetworkReply::NetworkError error;
    int asked; // authenticationRequired signals during the request
};

// Runs the steps on one manager, the way the clients sign in: the first
// challenge is answered with the account, any later one left unanswered.
// Gives what came, step by step.
std::vector<Step> RunSteps(const std::string& base, const std::vector<Step>& steps)
{
    CurlNetworkAccess network;
    int asked = 0;
    QObject::connect(&network, &QNetworkAccessManager::authenticationRequired,
                     [&asked](QNetworkReply*, QAuthenticator* authenticator) {
                         if (asked++ == 0) {
                             authenticator->setUser("agent");
                             authenticator->setPassword("Secret-1");
                         }
                     });
    std::vector<Step> results;
    for (const Step& step : steps) {
        const int before = asked;
        const bool upload = step.path.rfind("PUT ", 0) == 0;
        const QUrl url(QString::fromStdString(base + (upload ? step.path.substr(4) : step.path)));
        QBuffer body;
        body.setData("zipped settings");
        body.open(QIODevice::ReadOnly);
        std::unique_ptr<QNetworkReply> reply(upload ? network.put(QNetworkRequest(url), &body)
                                                    : network.get(QNetworkRequest(url)));
        EXPECT_TRUE(QTest::qWaitFor([&reply] { return reply->isFinished(); }, kSessionBoundMs)) << step.path;
        results.push_back({step.path, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                           reply->error(), asked - before});
    }
    return results;
}

void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(got[i].status, expected[i].status);
        EXPECT_EQ(got[i].error, expected[i].error);
        EXPECT_EQ(got[i].asked, expected[i].asked) << "authenticationRequired";
    }
}

class CurlSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!brexn.StartTrusted(error))
            QELTO_PEER_MISSING() << "the kit's control-manager server is not available: " << error;
        brexn.AddUser("agent", "Secret-1");
        brexn.SetProfiles("Profile: Sales&profile=sales\n");
        brexn.PutPackageFile("sales", "settings/Settings.xml", "<Settings/>");
    }
    std::string Base() const { return brexn.BaseUrl() + "/"; }

    TestPeers::CTrustedServer<TestPeers::CBrexnServer> brexn;
};

constexpr auto kOk = QNetworkReply::NoError;

// As Qt's manager gave them against the same server: the login's answer
// goes with the later requests, and the session cookie too.
TEST_F(CurlSessionTest, TheLoginAndItsCookieGoWithTheLaterRequests)
{
    const std::vector<Step> run = {{"login", 200, kOk, 1},
                                   {"profiles", 200, kOk, 0},
                                   {"configuration?profile=sales", 200, kOk, 0},
                                   {"PUT configurationweq", 200, kOk, 0}};
    for (auto reach : {TestPeers::SignInReach::RealmWide, TestPeers::SignInReach::CookieSession}) {
        SCOPED_TRACE(reach == TestPeers::SignInReach::RealmWide ? "realm over every path" : "cookie session");
        brexn.SetSignInReach(reach);
        ExpectSteps(RunSteps(Base(), run), run);
    }
    // Each manager starts afresh: without a login, no cookie.
    ExpectSteps(RunSteps(Base(), {{"profiles", 0, {}, 0}}), {{"profiles", 403, QNetworkReply::ContentAccessDenied, 0}});
}

// A challenge that comes first on another path of the realm is answered
// once; the requests after it carry the login from the start.
TEST_F(CurlSessionTest, TheRealmIsAnsweredOnceWhateverThePath)
{
    brexn.SetSignInReach(TestPeers::SignInReach::RealmWide);
    const size_t before = brexn.Requests().size();
    const std::vector<Step> run = {{"profiles", 200, kOk, 1}, {"configuration?profile=sales", 200, kOk, 0}};
    ExpectSteps(RunSteps(Base(), run), run);
    const std::vector<std::string> all = brexn.Requests();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()),
              (std::vector<std::string>{"https GET /cm/profiles", "https GET /cm/profiles",
                                        "https GET /cm/configuration?profile=sales"}))
        << "the configuration request went with the login at once";
}

// A refused token (a Bearer challenge) is no question for the user: the
// reply ends as Qt's does, before and after a basic sign-in on the server.
TEST(CurlSessionBearer, ABearerChallengeIsNotSignalled)
{
    TestPeers::CTrustedServer<TestPeers::CKorpServer> korp;
    std::string error;
    if (!korp.StartTrusted(error))
        QELTO_PEER_MISSING() << "the kit's device-services server is not available: " << error;
    korp.AddUser("agent", "Secret-1");
    korp.SetSettings("SET A 1\n");
    const std::vector<Step> run = {{"oauth/", 401, QNetworkReply::AuthenticationRequiredError, 0},
                                   {"korp/config", 200, kOk, 1},
                                   {"oauth/", 401, QNetworkReply::AuthenticationRequiredError, 0}};
    ExpectSteps(RunSteps(korp.Url("/", "https"), run), run);
}

// The core's identity certificate configured, and a server that demands a
// client certificate: the core's own client presents it, the manager's
// requests do not.
TEST(CurlSessionIdentity, NoClientCertificateIsPresented)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    certs.Ca("ca", "Identity Test CA");
    certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
    certs.Leaf("client", {"client", "DNS:station.test"}, "ca");
    certs.Pkcs12("client", "P12-pw-4471");
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TestPeers::CHttpServer server;
    std::string error;
    if (!server.Start(error, certs.Path("server.pem"), certs.Path("server.key"), certs.Path("ca.pem")))
        QELTO_PEER_MISSING() << "the kit's HTTP server is not available: " << error;
    TestHttp::CScopedSettings settings;
    settings->trustedPemFiles = {certs.Path("ca.pem")};
    settings->identityType = IHTTPSettings::IDENTITY_FILE;
    settings->identityPath = TestText::Wide(certs.Path("client.p12"));
    settings->identityPassword = L"P12-pw-4471";

    CHTTPInterface core;
    CHTTPRequest coreRequest;
    CHTTPResponse coreResponse;
    ASSERT_EQ(core.RequestURL(TestText::Wide(server.Url("/utf8", "https")), coreRequest, coreResponse, true, true), 0)
        << "the identity configured is one the server takes";

    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(certs.Path("ca.pem"))));
    QSslConfiguration::setDefaultConfiguration(trusting);
    CurlNetworkAccess network;
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QString::fromStdString(server.Url("/utf8", "https"))))));
    EXPECT_TRUE(QTest::qWaitFor([&reply] { return reply->isFinished(); }, kSessionBoundMs));
    QSslConfiguration::setDefaultConfiguration(saved);
    EXPECT_NE(reply->error(), QNetworkReply::NoError) << "refused by the server: no certificate was presented";
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
}

} // namespace
