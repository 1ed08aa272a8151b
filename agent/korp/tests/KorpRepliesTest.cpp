// The device-services client's requests: each asks for its body as it is,
// a reply beyond its bound or compressed is refused and logged by its URL
// without its query (or handed to the caller's own logging), and the
// DELETE is bounded as the GET is.
#include "agent/korp/KorpReplies.h"

#include "KorpTesting.h"
#include "testing/HttpPeers.h"
#include "testing/RequirePeer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <optional>
#include <utility>

namespace {

using KorpTesting::kBoundMs;
using KorpTesting::Logged;

// Each test sends requests through KorpReplies over a plain QNetworkAccessManager to a scripted
// local HTTP server, lets Finished run the event loop until the reply ends, then checks the body
// and, where a refusal matters, the error, the callback or the application log. The replies are
// owned by locals of the test body, so they are deleted before the fixture's manager that created
// them.
class KorpRepliesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Started());
        std::string error;
        if (!server.Start(error)) {
            QELTO_PEER_MISSING() << error;
        }
        // Exactly 100 bytes, the size that the bounds and budgets of 99 and 100 are measured
        // against.
        server.Put("small.txt", std::string(100, 's'));
    }
    QNetworkRequest Request(const std::string& target) const
    {
        return QNetworkRequest(QUrl(QString::fromStdString(server.Url(target))));
    }
    // Waits for the reply's end; its body (empty for a refused one).
    static QByteArray Finished(QNetworkReply* reply)
    {
        // EXPECT, because a fatal assertion needs a function returning void; after a time-out the
        // body is still asked for.
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, kBoundMs));
        return BoundedReply::Body(reply);
    }

    AppConfiguration config;
    TestPeers::CHttpServer server;
    QNetworkAccessManager network;
};

TEST_F(KorpRepliesTest, ARefusedReplyIsLoggedByItsUrlWithoutItsQueryAndAborted)
{
    const struct {
        const char* answer;
        const char* log;
    } cases[] = {
        {"huge", "The server's reply is too large: "},
        {"endless", "The server's reply is too large: "},
        {"gzip", "The server's reply is compressed, which was not asked for: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = std::string("/") + c.answer + ".json";
        // The script is keyed without the leading slash: "/huge.json" is requested, "huge.json"
        // scripted.
        server.Script(path.substr(1), {c.answer});
        std::unique_ptr<QNetworkReply> reply(
            KorpReplies::Get(&network, Request(path + "?access_token=secret-token"), 1024 * 1024));
        EXPECT_EQ(Finished(reply.get()), QByteArray());
        // Qt reports this error for a reply that was aborted, so the transfer was cut off and did
        // not simply end empty.
        EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
        EXPECT_TRUE(Logged(c.log + server.Url(path))) << AppConfiguration::AppLogText();
    }
    // After the loop, so it covers the three requests, each of which carried the token in its
    // query.
    EXPECT_FALSE(Logged("secret-token"));
}

TEST_F(KorpRepliesTest, TheCallersOwnRefusalAndBudgetReplaceTheLog)
{
    // With a body of 100 bytes, both limits are inclusive: 100 against 100 and 100 passes, while a
    // bound of 99 gives TooLarge. A bound of 1000 with a budget of 99 gives OverBudget, so the
    // reason tells which limit was hit.
    const struct {
        const char* what;
        qint64 maxBytes;
        qint64 budget; // none when negative
        std::optional<BoundedReply::Refusal> refusal;
    } cases[] = {
        {"within both", 100, 100, std::nullopt},
        {"beyond its bound", 99, -1, BoundedReply::TooLarge},
        {"beyond the budget", 1000, 99, BoundedReply::OverBudget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks where this case's log begins, so the search at its end does not look at earlier
        // text.
        const size_t logged = AppConfiguration::AppLogText().size();
        std::optional<BoundedReply::Refusal> refused;
        QNetworkReply* seen = nullptr;
        // The budget is made anew for each case, so bytes taken by one reply cannot use up the
        // next one's; a negative value passes no budget at all.
        std::unique_ptr<QNetworkReply> reply(KorpReplies::Get(
            &network, Request("/small.txt"), c.maxBytes,
            [&](QNetworkReply* which, BoundedReply::Refusal why) {
                seen = which;
                refused = why;
            },
            c.budget < 0 ? nullptr : std::make_shared<qint64>(c.budget)));
        const QByteArray body = Finished(reply.get());
        // Two empty optionals also compare equal, which is how the first case shows that the
        // callback did not run.
        EXPECT_EQ(refused, c.refusal);
        EXPECT_EQ(body.size(), c.refusal ? 0 : 100);
        if (c.refusal)
            EXPECT_EQ(seen, reply.get());
        EXPECT_EQ(AppConfiguration::AppLogText().find("The server's reply is", logged), std::string::npos);
    }
}

TEST_F(KorpRepliesTest, TheDeleteAsksForItsBodyAsItIsAndIsBounded)
{
    std::unique_ptr<QNetworkReply> echo(KorpReplies::Delete(&network, Request("/echo"), 1024 * 1024));
    // The server echoes the request as the reply's body, so the headers sent can be checked here.
    const QByteArray request = Finished(echo.get());
    EXPECT_TRUE(request.startsWith("DELETE /echo HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nAccept-Encoding: identity\r\n")) << request.toStdString();

    server.Script("revoke", {"huge"});
    std::unique_ptr<QNetworkReply> huge(KorpReplies::Delete(&network, Request("/revoke?token=secret-token"), 1024));
    EXPECT_EQ(Finished(huge.get()), QByteArray());
    // The server still gets the whole query, and gets it once: the refusal does not repeat the
    // DELETE. Only the log line leaves the query out.
    EXPECT_EQ(server.Received("DELETE", "/revoke?token=secret-token"), 1);
    EXPECT_TRUE(Logged("The server's reply is too large: " + server.Url("/revoke")));
}

} // namespace
