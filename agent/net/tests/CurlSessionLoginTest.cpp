// The logins one manager keeps, request by request as the kit's HTTP server
// saw them (each request's status and Authorization, and where the user was
// asked): a login given to Digest never goes as Basic, neither to another
// realm's Basic challenge nor to a Basic 401 sent in place of the Digest
// one; one given to Basic goes with the later requests to the server at
// once, and is not sent again to a challenge that refused it before the
// user is asked; each realm is answered with its own login, the corrected
// one where a password was refused.
#include "agent/net/CurlNetworkAccess.h"
#include "testing/HttpPeers.h"
#include "testing/RequirePeer.h"

#include <QAuthenticator>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLoginBoundMs = 20000;
// Where the user was asked, among the requests the server saw.
const char kAsked[] = "asked";

struct GivenLogin {
    const char* user;
    const char* password;
};

// One request of a sequence on one manager: the answers its path is
// scripted with first (peers/http_peer.py), the logins the user gives to its
// questions in turn (none after them), and what the server saw of it: a
// line "<target> <status> <authorization>" per request, kAsked where a
// question came.
struct LoginStep {
    std::string path;
    std::vector<std::string> script;
    std::vector<GivenLogin> given;
    std::vector<std::string> seen;
    QNetworkReply::NetworkError error;
};

class CurlSessionLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!server.Start(error))
            QELTO_PEER_MISSING() << "the kit's HTTP server is not available: " << error;
    }

    void Run(const std::vector<LoginStep>& steps)
    {
        for (const LoginStep& step : steps) {
            SCOPED_TRACE(step.path + (step.script.empty() ? "" : " (" + step.script.front() + ")"));
            if (!step.script.empty())
                server.Script(step.path.substr(1, step.path.find('?') - 1), step.script);
            const size_t before = server.Authorizations().size();
            std::vector<size_t> asked; // the server's lines when each question came
            size_t answered = 0;
            const QMetaObject::Connection login =
                QObject::connect(&network, &QNetworkAccessManager::authenticationRequired,
                                 [&](QNetworkReply*, QAuthenticator* authenticator) {
                                     asked.push_back(server.Authorizations().size() - before);
                                     if (answered < step.given.size()) {
                                         authenticator->setUser(QString::fromLatin1(step.given[answered].user));
                                         authenticator->setPassword(QString::fromLatin1(step.given[answered].password));
                                         ++answered;
                                     }
                                 });
            std::unique_ptr<QNetworkReply> reply(
                network.get(QNetworkRequest(QUrl(QString::fromStdString(server.Url(step.path))))));
            EXPECT_TRUE(QTest::qWaitFor([&reply] { return reply->isFinished(); }, kLoginBoundMs));
            QObject::disconnect(login);
            EXPECT_EQ(reply->error(), step.error) << reply->errorString().toStdString();
            EXPECT_EQ(Seen(before, asked), step.seen);
        }
    }

    // The server's lines from `before` on without their connection and
    // method, with kAsked where the questions came.
    std::vector<std::string> Seen(size_t before, const std::vector<size_t>& asked) const
    {
        const std::vector<std::string> lines = server.Authorizations();
        std::vector<std::string> seen;
        auto question = asked.begin();
        for (size_t i = before; i <= lines.size(); ++i) {
            for (; question != asked.end() && *question == i - before; ++question)
                seen.push_back(kAsked);
            if (i < lines.size()) {
                const size_t target = lines[i].find(' ', lines[i].find(' ') + 1) + 1;
                seen.push_back(lines[i].substr(target));
            }
        }
        return seen;
    }

    TestPeers::CHttpServer server;
    CurlNetworkAccess network;
};

constexpr auto kNone = QNetworkReply::NoError;
constexpr auto kRefused = QNetworkReply::AuthenticationRequiredError;
// The kit server's login for /digest and /basic.
const GivenLogin kKitLogin{"fixuser", "Fx-pw-2290-secret"};
const std::string kInClear = "Basic fixuser:Fx-pw-2290-secret";

TEST_F(CurlSessionLogin, ADigestLoginNeverGoesInClear)
{
    const std::string digest = "Digest fixuser fixture-realm";
    const std::string refusing = "challenge 5 Basic realm=\"fixture-basic\"";
    Run({
        // libcurl answers the challenge it gets anew.
        {"/digest", {}, {kKitLogin}, {"/digest 401 -", kAsked, "/digest 401 -", "/digest 200 " + digest}, kNone},
        // Not with a request at once.
        {"/echo", {}, {}, {"/echo 200 -"}, kNone},
        // A Basic 401 of the realm in place of the Digest one.
        {"/digest", {"challenge 5 Basic realm=\"fixture-realm\""}, {}, {"/digest 401 -", kAsked}, kRefused},
        // The Digest realm is answered without asking.
        {"/digest", {}, {}, {"/digest 401 -", "/digest 401 -", "/digest 200 " + digest}, kNone},
        // Another realm's Basic challenge: the user is asked first.
        {"/basic", {}, {kKitLogin}, {"/basic 401 -", kAsked, "/basic 200 " + kInClear}, kNone},
        // A login given to Basic goes at once,
        {"/echo", {}, {}, {"/echo 200 " + kInClear}, kNone},
        // and once to a challenge that refuses it: then the user is asked.
        {"/refusing", {refusing, refusing}, {}, {"/refusing 401 " + kInClear, kAsked}, kRefused},
    });
}

TEST_F(CurlSessionLogin, EachRealmIsAnsweredWithItsOwnLogin)
{
    const std::string north = "/digest?realm=north&user=ann&password=Pw-north-1";
    const std::string south = "/digest?realm=south&user=bob&password=Pw-south-2";
    Run({
        // A refused password, corrected.
        {north,
         {},
         {{"ann", "wrong"}, {"ann", "Pw-north-1"}},
         {north + " 401 -", kAsked, north + " 401 -", north + " 401 Digest ann north", kAsked, north + " 401 -",
          north + " 200 Digest ann north"},
         kNone},
        // A realm of its own: asked, never answered with the other's login.
        {south,
         {},
         {{"bob", "Pw-south-2"}},
         {south + " 401 -", kAsked, south + " 401 -", south + " 200 Digest bob south"},
         kNone},
        // Each answered with its own, the corrected one for the first.
        {north, {}, {}, {north + " 401 -", north + " 401 -", north + " 200 Digest ann north"}, kNone},
        {south, {}, {}, {south + " 401 -", south + " 401 -", south + " 200 Digest bob south"}, kNone},
    });
}

} // namespace
