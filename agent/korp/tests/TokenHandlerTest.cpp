// The token handler: the refresh schedule, a refused token reply counted
// as a failure, the server's OAuth errors, the grace period and its quiet
// failures, against the kit's device-services server.
#include "KorpTesting.h"

#include <QUrlQuery>

namespace {

using namespace KorpTesting;

TEST(TokenRefreshInterval, FromTheSmallerLifetime)
{
    const std::vector<std::tuple<int, int, int>> cases = {
        {300, 1800, 270}, {1800, 1800, 600}, {90000, 90000, 3600}, {45, 45, 60},
        {600, 0, 60},     {59, 3600, 60},    {60, 3600, 30},       {86399, 86400, 600},
    };
    for (const auto& [access, refresh, interval] : cases)
        EXPECT_EQ(KORPTokenHandler::RefreshInterval(access, refresh), interval) << access << " " << refresh;
}

class TokenHandlerTest : public KorpTest {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        server.RequireSingleSignOn();
        server.SetSettings("SET A 1\n");
        server.SetToken(Token("acc-1", "ref-1", "st-1", 300, 1800));
        client->LoginToKORP("", "", Url(server.SignInUrl() + "?preferredAuth=bearer"));
        ASSERT_TRUE(WaitFor("browser"));
        const QUrlQuery authorize{QUrl(observer.authorizeUrl)};
        client->onOAuthCallbackReceived(authorize.queryItemValue("app_cb_uri", QUrl::FullyDecoded) +
                                        "/token?code=c&session_state=st-1&client_id=app");
        ASSERT_TRUE(WaitFor("sso 0"));
        observer.events.clear();
    }
    static std::string Token(const std::string& access, const std::string& refresh, const std::string& state,
                             int expires, int refreshExpires)
    {
        return "{\"access_token\":\"" + access + "\",\"expires_in\":" + std::to_string(expires) +
               ",\"refresh_expires_in\":" + std::to_string(refreshExpires) + ",\"refresh_token\":\"" + refresh +
               "\",\"session_state\":\"" + state + "\"}";
    }
    KORPTokenHandler& handler() { return client->tokenHandler(); }
    // Refreshes now and waits for the outcome the observer hears.
    bool RefreshAndWait(const QString& outcome)
    {
        const int from = observer.events.size();
        handler().refreshToken();
        return WaitFor(outcome, from);
    }
};

TEST_F(TokenHandlerTest, RefreshRenewsTheToken)
{
    server.SetRefreshReply(Token("acc-2", "ref-Wren-2", "st-1", 1800, 1800));
    ASSERT_TRUE(RefreshAndWait("refreshed"));
    EXPECT_EQ(handler().getToken()->accessToken, "acc-2");
    EXPECT_EQ(handler().RefreshIntervalSeconds(), 600);
    EXPECT_EQ(StoredRefreshToken(), "ref-Wren-2");
    EXPECT_FALSE(Logged("ref-Wren-2")) << "no token reaches the log";
}

TEST_F(TokenHandlerTest, RefusedRepliesAreFailures)
{
    struct Case {
        const char* name;
        std::string reply;
        QString failure;
    };
    const std::vector<Case> cases = {
        {"another session state", Token("acc-2", "ref-1", "st-other", 300, 1800),
         "refreshFailed 2 Incorrect token info received"},
        {"an access token for under a minute", Token("acc-2", "ref-1", "st-1", 45, 1800),
         "refreshFailed 2 Incorrect token info received"},
        {"a key missing", R"({"access_token":"a","expires_in":300,"refresh_token":"ref-1"})",
         "refreshFailed 1 Incomplete token info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetRefreshReply(c.reply);
        ASSERT_TRUE(RefreshAndWait("refreshFailed"));
        EXPECT_EQ(observer.Named("refreshFailed").last(), c.failure);
        EXPECT_EQ(handler().getToken()->accessToken, "acc-1");
        EXPECT_TRUE(handler().InGracePeriod()) << "the grace period and its retries start";
    }
    EXPECT_EQ(observer.Named("refreshed"), QStringList());
}

TEST_F(TokenHandlerTest, OAuthErrorWithoutDescription)
{
    server.RefuseRefresh(R"({"error":"invalid_grant"})");
    ASSERT_TRUE(RefreshAndWait("refreshFailed"));
    EXPECT_EQ(observer.Named("refreshFailed"), QStringList({"refreshFailed 2 (empty)"}));
    EXPECT_LE(handler().GracePeriodRemaining(), 1800);
    EXPECT_GT(handler().GracePeriodRemaining(), 1700);
}

TEST_F(TokenHandlerTest, NetworkFailuresStayQuietWhileGraceRemains)
{
    server.Script("oauth/token", "503\n");
    handler().refreshToken();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler().InGracePeriod(); }, kBoundMs));
    EXPECT_EQ(observer.Named("refreshFailed"), QStringList());
    server.SetRefreshReply(Token("acc-3", "ref-1", "st-1", 300, 1800));
    ASSERT_TRUE(RefreshAndWait("refreshed"));
    EXPECT_FALSE(handler().InGracePeriod());
}

} // namespace
