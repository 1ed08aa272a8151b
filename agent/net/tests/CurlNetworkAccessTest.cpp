// The network access manager over libcurl against the kit's HTTP(S) server:
// the request as the server receives it and the errors as Qt gives them,
// the status of a status line with or without a reason (a sloppy server's
// too), a login challenge whose 401 announces 512 MiB (its body never read,
// the credentials given answering it), the connection of a short one kept
// for the login, a body held back for a reader that is busy, the
// certificate the user accepts for one request and no other, abort, the
// transfers' turns, and a reply whose worker thread cannot be started.
#include "agent/net/CurlNetworkAccess.h"
#include "agent/net/BoundedReply.h"
#include "agent/net/CurlReply.h"
#include "agent/net/CurlTransfers.h"
#include "testing/HttpPeers.h"
#include "testing/MallocHeld.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kBoundMs = 20000;
// The user and password of the kit server's basic login.
const char kUser[] = "fixuser";
const char kPassword[] = "Fx-pw-2290-secret";
// Far below the 512 MiB a login challenge announces.
constexpr qint64 kSmallHeap = 32 * 1024 * 1024;

long long ConnectionBuffers()
{
    return TestPeers::SocketReceiveBufferMax() + 1024 * 1024;
}

qint64 HeapGrowth(size_t before)
{
    return qint64(TestHeap::MallocHeld()) - qint64(before);
}

class CurlNetworkAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!server.Start(error))
            QELTO_PEER_MISSING() << "the kit's HTTP server is not available: " << error;
    }
    QUrl Url(const std::string& path, const std::string& scheme = "http") const
    {
        return QUrl(QString::fromStdString(server.Url(path, scheme)));
    }
    // Waits for the reply's end (bounded) and gives its body.
    static QByteArray Finish(QNetworkReply* reply)
    {
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, kBoundMs));
        return reply->readAll();
    }
    long long WaitForSent(const std::string& path) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.BodyBytesSent(path) >= 0; }, kBoundMs)) << path;
        return server.BodyBytesSent(path);
    }

    TestPeers::CHttpServer server;
    CurlNetworkAccess network;
};

TEST_F(CurlNetworkAccessTest, TheRequestGoesAsGivenAndTheErrorsComeAsQtGivesThem)
{
    QNetworkRequest request(Url("/echo"));
    request.setRawHeader("X-Station", "agent 7");
    request.setRawHeader("Accept-Encoding", "identity");
    const QByteArray body("zip\0bytes\xff", 10);
    QBuffer upload;
    upload.setData(body);
    upload.open(QIODevice::ReadOnly);
    QNetworkReply* put = network.put(request, &upload);
    qint64 uploaded = 0;
    QObject::connect(put, &QNetworkReply::uploadProgress, [&uploaded](qint64 sent, qint64) { uploaded = sent; });
    std::vector<QNetworkReply*> managerFinished;
    QObject::connect(&network, &QNetworkAccessManager::finished,
                     [&managerFinished](QNetworkReply* reply) { managerFinished.push_back(reply); });
    const QByteArray echo = Finish(put);
    EXPECT_EQ(put->error(), QNetworkReply::NoError);
    EXPECT_EQ(put->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(put->rawHeader("Content-Type"), "text/plain");
    EXPECT_TRUE(echo.startsWith("PUT /echo HTTP/1.1\r\n")) << echo.left(40).toStdString();
    EXPECT_TRUE(echo.contains("\r\nX-Station: agent 7\r\n"));
    EXPECT_TRUE(echo.contains("\r\nAccept-Encoding: identity\r\n"));
    EXPECT_TRUE(echo.endsWith(body));
    EXPECT_EQ(uploaded, body.size());
    EXPECT_EQ(managerFinished, std::vector<QNetworkReply*>{put}) << "the manager's finished, once";
    char more = 0;
    EXPECT_EQ(put->read(&more, 1), -1) << "a finished reply read to its end";

    for (const QByteArray& verb : {QByteArray("DELETE"), QByteArray("PROPFIND")}) {
        QNetworkReply* reply = verb == "DELETE" ? network.deleteResource(QNetworkRequest(Url("/echo")))
                                                : network.sendCustomRequest(QNetworkRequest(Url("/echo")), verb);
        EXPECT_TRUE(Finish(reply).startsWith(verb + " /echo ")) << verb.toStdString();
    }

    const struct {
        const char* name;
        QUrl url;
        QNetworkReply::NetworkError error;
    } cases[] = {
        {"403", Url("/status/403"), QNetworkReply::ContentAccessDenied},
        {"404", Url("/status/404"), QNetworkReply::ContentNotFoundError},
        {"409", Url("/status/409"), QNetworkReply::ContentConflictError},
        {"500", Url("/status/500"), QNetworkReply::InternalServerError},
        {"503", Url("/status/503"), QNetworkReply::ServiceUnavailableError},
        {"a 401 without a challenge", Url("/status/401"), QNetworkReply::AuthenticationRequiredError},
        {"cut short", QUrl(), QNetworkReply::RemoteHostClosedError},
        {"connection refused", QUrl("http://127.0.0.1:" + QString::number(TestPeers::FreePort()) + "/"),
         QNetworkReply::ConnectionRefusedError},
        {"host not found", QUrl("http://nonexistent.invalid/"), QNetworkReply::HostNotFoundError},
    };
    server.Script("cut", {"cut"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkReply* reply = network.get(QNetworkRequest(c.url.isEmpty() ? Url("/cut") : c.url));
        const QByteArray received = Finish(reply);
        EXPECT_EQ(reply->error(), c.error) << reply->errorString().toStdString();
        if (c.error == QNetworkReply::ConnectionRefusedError)
            EXPECT_EQ(reply->errorString(), "Connection refused") << "Qt's text";
        if (c.url.path().startsWith("/status/"))
            EXPECT_EQ(received, "status " + c.url.path().mid(8).toLatin1()) << "the body of an error status is read";
    }
}

// The status is the status line's number as libcurl reads it, with a
// reason phrase or none, after blanks or none (a sloppy server's lines); an
// error status's body (the server's error page) is read all the same, its
// length as the server gave it. A line whose status cannot be read fails
// the reply.
TEST_F(CurlNetworkAccessTest, TheStatusIsTheStatusLinesNumber)
{
    const struct {
        const char* line;
        int status;
        QByteArray reason;
        QNetworkReply::NetworkError error;
    } cases[] = {
        {"HTTP/1.1 404", 404, "", QNetworkReply::ContentNotFoundError},
        {"HTTP/1.1 500", 500, "", QNetworkReply::InternalServerError},
        {"HTTP/1.0 503", 503, "", QNetworkReply::ServiceUnavailableError},
        {"HTTP/1.1 404 Not Found", 404, "Not Found", QNetworkReply::ContentNotFoundError},
        {"HTTP/1.0 503 Service Unavailable", 503, "Service Unavailable", QNetworkReply::ServiceUnavailableError},
        {"HTTP/1.1 200", 200, "", QNetworkReply::NoError},
        {"HTTP/1.1 200 OK", 200, "OK", QNetworkReply::NoError},
        {"HTTP/1.1  404 Not Found", 404, "Not Found", QNetworkReply::ContentNotFoundError},
        {"HTTP/1.1 404\tNot Found", 404, "Not Found", QNetworkReply::ContentNotFoundError},
        {"HTTP/1.1 500Internal Server Error", 500, "Internal Server Error", QNetworkReply::InternalServerError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        server.Script("line", {c.line});
        QNetworkReply* reply = network.get(QNetworkRequest(Url("/line")));
        EXPECT_EQ(Finish(reply), "error page");
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), c.reason);
        EXPECT_EQ(reply->error(), c.error) << reply->errorString().toStdString();
        EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 10);
        delete reply;
    }
    for (const char* line : {"HTTP/1.1 abc", "HTTP/1.1 20 Short", "HTTP/1.1 2000 Long"}) {
        SCOPED_TRACE(line);
        server.Script("line", {line});
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(Url("/line"))));
        EXPECT_EQ(Finish(reply.get()), "");
        EXPECT_EQ(reply->error(), QNetworkReply::ProtocolFailure) << reply->errorString().toStdString();
        EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    }
}

// The 401 of the kit's basic login announces 512 MiB and sends them while
// the connection takes them: the reply stops at its headers, so the
// server gets to send no more than the connection's buffers and the heap
// stays small; the credentials given are the login's answer, once per set
// of them, and without any the reply ends with the challenge's headers and
// no body. Each case has a manager of its own: a login accepted goes with
// the manager's later requests.
TEST_F(CurlNetworkAccessTest, ALoginChallengeIsAnsweredWithoutReadingItsBody)
{
    const struct {
        const char* name;
        const char* user;
        const char* password;
        QNetworkReply::NetworkError error;
        QByteArray body;
        int asked;
    } cases[] = {
        {"no credentials", "", "", QNetworkReply::AuthenticationRequiredError, "", 1},
        {"the right ones", kUser, kPassword, QNetworkReply::NoError, "basic ok", 1},
        {"wrong ones, asked again", kUser, "wrong", QNetworkReply::AuthenticationRequiredError, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("login-") + std::to_string(&c - cases);
        server.Script(path, {"challenge-huge", "challenge-huge", "challenge-huge"});
        const size_t before = TestHeap::MallocHeld();
        qint64 heapWhenAsked = 0;
        int asked = 0;
        CurlNetworkAccess manager;
        const QMetaObject::Connection login =
            QObject::connect(&manager, &QNetworkAccessManager::authenticationRequired,
                             [&](QNetworkReply*, QAuthenticator* authenticator) {
                                 ++asked;
                                 heapWhenAsked = std::max(heapWhenAsked, HeapGrowth(before));
                                 authenticator->setUser(QString::fromLatin1(c.user));
                                 authenticator->setPassword(QString::fromLatin1(c.password));
                             });
        QNetworkReply* reply = manager.get(BoundedReply::Request(QNetworkRequest(Url("/" + path))));
        std::vector<BoundedReply::Refusal> refusals;
        BoundedReply::Bound(reply, 1024 * 1024, [&refusals](BoundedReply::Refusal why) { refusals.push_back(why); });
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, kBoundMs));
        EXPECT_EQ(reply->error(), c.error) << reply->errorString().toStdString();
        EXPECT_EQ(BoundedReply::Body(reply), c.body);
        EXPECT_TRUE(refusals.empty());
        EXPECT_EQ(asked, c.asked);
        if (c.error != QNetworkReply::NoError) {
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
            EXPECT_TRUE(reply->rawHeader("WWW-Authenticate").startsWith("Basic "));
            EXPECT_FALSE(reply->hasRawHeader("Content-Length")) << "the length of a body not read";
        }
        EXPECT_LT(heapWhenAsked, kSmallHeap);
        EXPECT_LT(HeapGrowth(before), kSmallHeap);
        EXPECT_LT(WaitForSent(path), ConnectionBuffers()) << "bytes sent";
        QObject::disconnect(login);
        delete reply;
    }
}

// A Digest challenge (offered beside Basic for another realm): libcurl
// answers it with the credentials given, after a challenge of its own; the
// manager's next request to the realm is answered without asking.
TEST_F(CurlNetworkAccessTest, TheCredentialsGivenAnswerADigestChallenge)
{
    int asked = 0;
    QObject::connect(&network, &QNetworkAccessManager::authenticationRequired,
                     [&asked](QNetworkReply*, QAuthenticator* authenticator) {
                         ++asked;
                         authenticator->setUser(QString::fromLatin1(kUser));
                         authenticator->setPassword(QString::fromLatin1(kPassword));
                     });
    for (const char* path : {"/digest?alg=MD5", "/digest?alg=MD5-sess"}) {
        SCOPED_TRACE(path);
        QNetworkReply* reply = network.get(QNetworkRequest(Url(path)));
        EXPECT_EQ(Finish(reply), "digest ok");
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        EXPECT_EQ(asked, 1);
        delete reply;
    }
}

// A challenge that announces a short body (64 KiB at most) is read past,
// so that the login goes on over its connection, as a sign-on bound to the
// connection needs (NTLM's, the control manager's); a longer one is not
// read, and the login takes a new connection.
TEST_F(CurlNetworkAccessTest, TheLoginGoesOnOverAShortChallengesConnection)
{
    const struct {
        int body;
        bool sameConnection;
    } cases[] = {{5, true}, {64 * 1024, true}, {64 * 1024 + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string path = "short-" + std::to_string(c.body);
        server.Script(path, {"challenge " + std::to_string(c.body) + " Basic realm=\"fixture-basic\"", "200"});
        CurlNetworkAccess manager;
        QObject::connect(&manager, &QNetworkAccessManager::authenticationRequired,
                         [](QNetworkReply*, QAuthenticator* authenticator) {
                             authenticator->setUser(QString::fromLatin1(kUser));
                             authenticator->setPassword(QString::fromLatin1(kPassword));
                         });
        const size_t before = server.Authorizations().size();
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(Url("/" + path))));
        EXPECT_EQ(Finish(reply.get()), "status 200");
        const std::vector<std::string> seen = server.Authorizations();
        ASSERT_EQ(seen.size(), before + 2);
        const std::string& challenge = seen[before];
        const std::string& login = seen[before + 1];
        EXPECT_EQ(challenge.substr(challenge.find(' ')), " GET /" + path + " 401 -");
        EXPECT_EQ(login.substr(login.find(' ')), " GET /" + path + " 200 Basic " + kUser + ":" + kPassword);
        EXPECT_EQ(challenge.substr(0, challenge.find(' ')) == login.substr(0, login.find(' ')), c.sameConnection)
            << challenge << " / " << login;
    }
}

// A body without end that nobody reads, while the GUI thread is busy and
// then idle: the transfer waits, holding no more than the reply's read
// buffer, and goes on as the body is read.
TEST_F(CurlNetworkAccessTest, TheBodyWaitsForItsReader)
{
    constexpr qint64 kReadBuffer = 128 * 1024;
    server.Script("endless", {"endless"});
    const size_t before = TestHeap::MallocHeld();
    QNetworkReply* reply = network.get(QNetworkRequest(Url("/endless")));
    reply->setReadBufferSize(kReadBuffer);
    ASSERT_TRUE(QTest::qWaitFor([reply] { return reply->bytesAvailable() >= kReadBuffer; }, kBoundMs));
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the GUI thread busy, the transfer not
    QTest::qWait(100);
    EXPECT_EQ(reply->bytesAvailable(), kReadBuffer);
    EXPECT_LT(HeapGrowth(before), kSmallHeap);
    qint64 read = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            read += reply->readAll().size();
            return read > 8 * kReadBuffer;
        },
        kBoundMs));
    reply->abort();
    delete reply;
}

// A server certificate of a CA nobody trusts: sslErrors carries it, and a
// reply that ignores them gets the body over exactly that certificate;
// one that does not ends with SslHandshakeFailedError; and a certificate of
// the CA Qt's default configuration trusts needs nothing.
TEST_F(CurlNetworkAccessTest, TheCertificateAcceptedForARequestIsThatOne)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    certs.Ca("ca", "Transport Test CA");
    certs.Ca("other", "Unknown CA");
    certs.Leaf("trusted", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
    certs.Leaf("untrusted", {"127.0.0.1", "IP:127.0.0.1"}, "other");
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(certs.Path("ca.pem"))));
    QSslConfiguration::setDefaultConfiguration(trusting);
    TestPeers::CHttpServer trusted;
    TestPeers::CHttpServer untrusted;
    std::string error;
    if (!trusted.Start(error, certs.Path("trusted.pem"), certs.Path("trusted.key")) ||
        !untrusted.Start(error, certs.Path("untrusted.pem"), certs.Path("untrusted.key")))
        QELTO_PEER_MISSING() << "the kit's HTTPS server is not available: " << error;
    const QSslCertificate presented =
        QSslCertificate::fromPath(QString::fromStdString(certs.Path("untrusted.pem"))).value(0);
    const struct {
        const char* name;
        const TestPeers::CHttpServer* server;
        bool ignore;
        int reported;
        QNetworkReply::NetworkError error;
    } cases[] = {
        {"trusted", &trusted, false, 0, QNetworkReply::NoError},
        {"not accepted", &untrusted, false, 1, QNetworkReply::SslHandshakeFailedError},
        {"accepted", &untrusted, true, 1, QNetworkReply::NoError},
        // Not over the accepted one's connection or TLS session.
        {"accepted for that request alone", &untrusted, false, 1, QNetworkReply::SslHandshakeFailedError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkReply* reply =
            network.get(QNetworkRequest(QUrl(QString::fromStdString(c.server->Url("/utf8", "https")))));
        int reported = 0;
        QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& errors) {
            ++reported;
            ASSERT_FALSE(errors.isEmpty());
            EXPECT_EQ(errors.first().certificate(), presented);
            if (c.ignore)
                reply->ignoreSslErrors(errors);
        });
        const QByteArray body = Finish(reply);
        EXPECT_EQ(reply->error(), c.error) << reply->errorString().toStdString();
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(body.isEmpty(), c.error != QNetworkReply::NoError);
        delete reply;
    }

    // The certificate accepted, and another one presented when the request
    // runs again: that one is not asked about, the reply fails.
    certs.Leaf("replacement", {"127.0.0.1", "IP:127.0.0.1"}, "other");
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    const auto serve = [&certs](const std::string& leaf) {
        for (const char* kind : {".key", ".pem"}) {
            std::filesystem::copy_file(certs.Path(leaf + kind), certs.Path("serving.new"),
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(certs.Path("serving.new"), certs.Path(std::string("serving") + kind));
        }
    };
    serve("untrusted");
    TestPeers::CHttpServer switching;
    if (!switching.Start(error, certs.Path("serving.pem"), certs.Path("serving.key")))
        QELTO_PEER_MISSING() << "the kit's HTTPS server is not available: " << error;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QString::fromStdString(switching.Url("/utf8", "https")))));
    int reported = 0;
    QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& errors) {
        ++reported;
        serve("replacement");
        reply->ignoreSslErrors(errors);
    });
    EXPECT_TRUE(Finish(reply).isEmpty());
    EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError) << reply->errorString().toStdString();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(switching.Received("GET", "/utf8"), 0);
    delete reply;
    QSslConfiguration::setDefaultConfiguration(saved);
}

// The request goes through the proxy Qt's own reply would have taken: the
// manager's, with its login; the application's, except to this machine's
// own addresses, which Qt never sends through a proxy.
TEST_F(CurlNetworkAccessTest, TheRequestTakesTheProxyQtWouldTake)
{
    const char proxyUser[] = "carol";
    const char proxyPassword[] = "Px-pw-4417-secret";
    TempDir logs;
    TestPeers::CTinyproxy open{logs.Path()};
    TestPeers::CTinyproxy guarded{logs.Path()};
    std::string error;
    if (!open.Start(error) || !guarded.Start(error, proxyUser, proxyPassword))
        QELTO_PEER_MISSING() << "tinyproxy not available: " << error;
    const QNetworkProxy openProxy(QNetworkProxy::HttpProxy, "127.0.0.1", quint16(open.Port()));
    const struct {
        const char* name;
        QNetworkProxy manager;
        QNetworkProxy application;
        int status;
        bool viaProxy;
    } cases[] = {
        {"none", QNetworkProxy(QNetworkProxy::DefaultProxy), QNetworkProxy(QNetworkProxy::NoProxy), 200, false},
        {"the manager's", openProxy, QNetworkProxy(QNetworkProxy::NoProxy), 200, true},
        {"the manager's, with its login",
         QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", quint16(guarded.Port()), proxyUser, proxyPassword),
         QNetworkProxy(QNetworkProxy::NoProxy), 200, true},
        {"the manager's, without its login", QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", quint16(guarded.Port())),
         QNetworkProxy(QNetworkProxy::NoProxy), 407, false},
        {"the application's, to a loopback address", QNetworkProxy(QNetworkProxy::DefaultProxy), openProxy, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        network.setProxy(c.manager);
        QNetworkProxy::setApplicationProxy(c.application);
        QNetworkReply* reply = network.get(QNetworkRequest(Url("/echo")));
        const QByteArray echo = Finish(reply);
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        EXPECT_EQ(reply->hasRawHeader("Via"), c.viaProxy);
        if (c.status == 200)
            EXPECT_TRUE(echo.startsWith("GET /echo HTTP/1.1\r\n")) << echo.left(40).toStdString();
        delete reply;
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

// abort ends the reply at once, while the server has not answered, and a
// reply destroyed while its transfer runs goes without waiting for it.
TEST_F(CurlNetworkAccessTest, AbortEndsTheReplyAtOnce)
{
    QNetworkReply* reply = network.get(QNetworkRequest(Url("/stall?seconds=20")));
    int finished = 0;
    QObject::connect(reply, &QNetworkReply::finished, [&finished] { ++finished; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received("GET", "/stall?seconds=20") == 1; }, kBoundMs));
    reply->abort();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    reply->abort();
    EXPECT_EQ(finished, 1) << "once";
    delete reply;

    QNetworkReply* running = network.get(QNetworkRequest(Url("/stall?seconds=20")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received("GET", "/stall?seconds=20") == 2; }, kBoundMs));
    QElapsedTimer clock;
    clock.start();
    delete running;
    EXPECT_LT(clock.elapsed(), 5000) << "far below the 20 s the transfer would take";
}

// Transfers to one server run six at once, as Qt's connections to a
// server do; the others wait their turn, which an aborted one hands on,
// and another server's transfers do not wait behind them.
TEST_F(CurlNetworkAccessTest, TransfersToOneServerWaitTheirTurn)
{
    constexpr int kReplies = 9;
    server.Script("endless", std::vector<std::string>(kReplies, "endless"));
    TestPeers::CHttpServer other;
    std::string error;
    if (!other.Start(error))
        QELTO_PEER_MISSING() << "the kit's HTTP server is not available: " << error;
    std::vector<QNetworkReply*> replies;
    for (int i = 0; i < kReplies; ++i)
        replies.push_back(network.get(QNetworkRequest(Url("/endless"))));
    const auto receiving = [&replies] {
        return std::count_if(replies.begin(), replies.end(),
                             [](QNetworkReply* reply) { return reply->bytesAvailable() > 0; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiving() == CurlTransfers::kPerServer; }, kBoundMs));
    QNetworkReply* elsewhere = network.get(QNetworkRequest(QUrl(QString::fromStdString(other.Url("/echo")))));
    EXPECT_TRUE(Finish(elsewhere).startsWith("GET /echo ")) << "another server's transfer runs meanwhile";
    EXPECT_EQ(server.Received("GET", "/endless"), CurlTransfers::kPerServer);
    EXPECT_EQ(receiving(), CurlTransfers::kPerServer);

    auto running =
        std::find_if(replies.begin(), replies.end(), [](QNetworkReply* reply) { return reply->bytesAvailable() > 0; });
    (*running)->abort();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.Received("GET", "/endless") == CurlTransfers::kPerServer + 1; }, kBoundMs))
        << "the aborted transfer's turn goes to the next";
    EXPECT_TRUE(QTest::qWaitFor([&] { return receiving() == CurlTransfers::kPerServer; }, kBoundMs));
    delete elsewhere;
    for (QNetworkReply* reply : replies)
        delete reply;
}

// Sixteen transfers run at once in all, whatever their servers: of
// eighteen to three servers (six of each may run), sixteen start, each on a
// worker of its own, and one that ends hands its worker to the next.
TEST_F(CurlNetworkAccessTest, SixteenTransfersRunAtOnceAcrossServers)
{
    TestPeers::CHttpServer second;
    TestPeers::CHttpServer third;
    std::string error;
    if (!second.Start(error) || !third.Start(error))
        QELTO_PEER_MISSING() << "the kit's HTTP server is not available: " << error;
    std::atomic<int> started{0};
    const auto transfers = CurlTransfers::Create([&started](std::function<void()> work) {
        ++started;
        std::thread(std::move(work)).detach();
    });
    const std::string stall = "/stall?seconds=20";
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (const TestPeers::CHttpServer* peer : {&server, &second, &third}) {
        for (int i = 0; i < CurlTransfers::kPerServer; ++i)
            replies.emplace_back(new CurlReply(&network, QNetworkAccessManager::GetOperation,
                                               QNetworkRequest(QUrl(QString::fromStdString(peer->Url(stall)))), nullptr,
                                               transfers));
    }
    EXPECT_EQ(started, CurlTransfers::kAtOnce);
    const auto received = [&] {
        return server.Received("GET", stall) + second.Received("GET", stall) + third.Received("GET", stall);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return received() >= CurlTransfers::kAtOnce; }, kBoundMs));
    EXPECT_EQ(third.Received("GET", stall), CurlTransfers::kAtOnce - 2 * CurlTransfers::kPerServer);
    replies.front()->abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received() == CurlTransfers::kAtOnce + 1; }, kBoundMs));
    EXPECT_EQ(third.Received("GET", stall), CurlTransfers::kAtOnce - 2 * CurlTransfers::kPerServer + 1);
    EXPECT_EQ(started, CurlTransfers::kAtOnce) << "the next took the ended one's worker";
}

// A worker thread that cannot be started fails the reply it was for, with
// an error and nothing thrown; the replies before and after it go on.
TEST_F(CurlNetworkAccessTest, AReplyWithoutAThreadFailsAlone)
{
    int started = 0;
    const auto transfers = CurlTransfers::Create([&started](std::function<void()> work) {
        if (++started == 2)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no thread");
        std::thread(std::move(work)).detach();
    });
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (int i = 0; i < 3; ++i)
        replies.emplace_back(new CurlReply(&network, QNetworkAccessManager::GetOperation, QNetworkRequest(Url("/utf8")),
                                           nullptr, transfers));
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        QNetworkReply* reply = replies[i].get();
        const QByteArray body = Finish(reply);
        if (i == 1) {
            EXPECT_EQ(reply->error(), QNetworkReply::UnknownNetworkError);
            EXPECT_TRUE(body.isEmpty());
        } else {
            EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
            EXPECT_FALSE(body.isEmpty());
        }
    }
}

} // namespace
