// Single sign-on against the kit's device-services server: the authorize
// URL, the callback driven as the browser would, the token, the resource
// list and the settings file; the refresh token stored, a later start
// recovering without the browser, the session ended at logout, and the
// callbacks refused.
#include "KorpTesting.h"

#include <QUrlQuery>

namespace {

using namespace KorpTesting;

// Takes KorpClient through single sign-on with the test playing the browser. LoginToKORP leads to
// a "browser" event and an authorize URL, Callback builds the browser's answer from that URL, and
// onOAuthCallbackReceived carries the sign-in on to the "settings" and "sso" events. Callback
// therefore works only once the browser has been asked for. The observer's event list grows across
// steps, so tests clear it before a step whose events they compare as a whole.
const char kSsoSettings[] = "SET SIP_DOMAIN sso.example.test\n";
// The tests rely on these values: ref-1 must end up in the password store, and the 300 seconds of
// expires_in give the refresh interval of 270.
const char kToken[] = R"({"access_token":"acc-1","expires_in":300,"refresh_expires_in":1800,)"
                      R"("refresh_token":"ref-1","token_type":"Bearer","session_state":"st-1"})";

class KorpSingleSignOn : public KorpTest {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        server.RequireSingleSignOn();
        server.SetSettings(kSsoSettings);
        server.SetToken(kToken);
    }
    QString SsoUrl() const { return Url(server.SignInUrl() + "?preferredAuth=bearer"); }
    // The callback the browser is sent to, with the query items.
    QString Callback(const QString& items) const
    {
        // The base comes from the latest authorize URL and so carries the current request id. It
        // is percent-encoded inside that URL's query and has to be decoded before "/token?" and
        // the items are appended.
        const QUrlQuery authorize{QUrl(observer.authorizeUrl)};
        return authorize.queryItemValue("app_cb_uri", QUrl::FullyDecoded) + "/token?" + items;
    }
    // A failed assertion in here returns from this helper only; the calling test goes on to its
    // own checks.
    void SignInWithBrowser()
    {
        client->LoginToKORP("", "", SsoUrl());
        ASSERT_TRUE(WaitFor("browser"));
        client->onOAuthCallbackReceived(Callback("code=code-Wren-1&session_state=st-1&client_id=agent-app"));
        ASSERT_TRUE(WaitFor("sso"));
    }
};

TEST_F(KorpSingleSignOn, BrowserSignInStoresTheRefreshToken)
{
    SignInWithBrowser();
    // The settings event carries the file's length, 32 bytes here, and must come before the
    // result.
    EXPECT_EQ(observer.events,
              QStringList({"browser embedded", "settings " + QString::number(strlen(kSsoSettings)), "sso 0"}));
    const QUrl authorize(observer.authorizeUrl);
    EXPECT_EQ(authorize.path(), "/oauth/authorize");
    const QUrlQuery items(authorize);
    EXPECT_EQ(items.queryItemValue("response_type"), "code");
    EXPECT_EQ(items.queryItemValue("redirect_uri", QUrl::FullyDecoded), "https://idp.test/login");
    EXPECT_TRUE(
        items.queryItemValue("app_cb_uri", QUrl::FullyDecoded).startsWith("custom://127.0.0.1/callback/korpReqID_"));
    EXPECT_EQ(StoredRefreshToken(), "ref-1");
    // Below the token's 300 seconds, so the refresh is due before the token expires.
    EXPECT_EQ(client->tokenHandler().RefreshIntervalSeconds(), 270);
    EXPECT_FALSE(Logged("code-Wren-1")) << "the callback's query stays out of the log";
    // This URL may still be empty when "sso 0" arrives, so the test waits for it before logging
    // out and expecting the DELETE on the session.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !client->tokenHandler().getToken()->sessionManagementUrl.isEmpty(); }, kBoundMs));

    client->LogoutFromKORP();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received("DELETE", "/oauth/session") == 1; }, kBoundMs));
    EXPECT_EQ(StoredRefreshToken(), "");
}

TEST_F(KorpSingleSignOn, StoredTokenSignsInWithoutTheBrowser)
{
    SignInWithBrowser();
    // The new client is built before the old one is destroyed by the assignment. The password
    // store and the server belong to the fixture and live on, so the refresh token stored by the
    // first sign-in is there for the second.
    client = std::make_unique<KorpClient>();
    observer.events.clear();
    ASSERT_EQ(client->Init(&observer), 0);
    client->LoginToKORP("", "", SsoUrl());
    ASSERT_TRUE(WaitFor("sso"));
    // The exact list also proves that no "browser" event came.
    EXPECT_EQ(observer.events, QStringList({"settings " + QString::number(strlen(kSsoSettings)), "sso 0"}));
    bool refreshed = false;
    for (const std::string& line : server.Requests())
        refreshed = refreshed || line.find("grant_type=refresh_token") != std::string::npos;
    EXPECT_TRUE(refreshed);
}

TEST_F(KorpSingleSignOn, RefusedStoredTokenIsDeletedAndTheBrowserOpens)
{
    // A token the server did not issue (its own is ref-1), placed in the store as if left by an
    // earlier run.
    passwords.passwords[5] = L"stale-token";
    client->LoginToKORP("", "", SsoUrl());
    ASSERT_TRUE(WaitFor("browser"));
    EXPECT_EQ(StoredRefreshToken(), "");
    // The refused token is no result of the sign-in, which goes on in the browser.
    EXPECT_EQ(observer.Named("sso"), QStringList());
}

// The settings request's token refused with a Bearer challenge: no login
// is asked for, and the sign-in ends once, as refused.
TEST_F(KorpSingleSignOn, ARefusedTokenEndsTheSignInOnce)
{
    server.RefuseEveryToken();
    client->LoginToKORP("", "", SsoUrl());
    ASSERT_TRUE(WaitFor("browser"));
    client->onOAuthCallbackReceived(Callback("code=code-Wren-1&session_state=st-1&client_id=agent-app"));
    // Waits for either kind of result, so one reported under the wrong name fails at the
    // comparison below and not by a time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !observer.Named("sso").isEmpty() || !observer.Named("basic").isEmpty(); },
                                kBoundMs));
    // Gives a second, unwanted result time to arrive; without this pause the comparison could pass
    // too early.
    QTest::qWait(200);
    EXPECT_EQ(observer.events, QStringList({"browser embedded", "sso 4"}));
}

TEST_F(KorpSingleSignOn, CallbacksAreChecked)
{
    struct Case {
        const char* name;
        // Takes a callback that would be accepted and spoils one thing in it.
        std::function<QString(const QString& good)> callback;
        QStringList events;
    };
    const QString items = "code=c&session_state=st-1&client_id=agent-app";
    // A callback whose request id does not match or cannot be read is ignored without an event,
    // while one with the right id but a wrong rest ends the sign-in with "sso 10". Putting a 9
    // before the digits always changes the id: 12 would become 912.
    const std::vector<Case> cases = {
        {"another request id",
         [](const QString& good) { return QString(good).replace("korpReqID_", "korpReqID_9"); },
         {}},
        {"no slash after the id", [](const QString& good) { return QString(good).replace("/token?", "?"); }, {}},
        {"last segment not token",
         [](const QString& good) { return QString(good).replace("/token?", "/code?"); },
         {"sso 10"}},
        {"no client id",
         [](const QString& good) { return QString(good).replace("&client_id=agent-app", ""); },
         {"sso 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        observer.events.clear();
        client->LoginToKORP("", "", SsoUrl());
        ASSERT_TRUE(WaitFor("browser"));
        // Drops the browser event, leaving only what the callback causes.
        observer.events.clear();
        client->onOAuthCallbackReceived(c.callback(Callback(items)));
        // There is no wait in between, so the result has to be reported before
        // onOAuthCallbackReceived returns.
        EXPECT_EQ(observer.events, c.events);
    }
}

TEST_F(KorpSingleSignOn, RequestIdIsSpentAndClearedByTheDialog)
{
    SignInWithBrowser();
    // Built from the authorize URL of the finished sign-in, so it repeats an id that has already
    // been used.
    const QString again = Callback("code=c&session_state=st-1&client_id=agent-app");
    observer.events.clear();
    client->onOAuthCallbackReceived(again);
    EXPECT_TRUE(Logged(" Enemy callback request: "));
    EXPECT_EQ(observer.events, QStringList());

    // Empties the stored token; otherwise the next sign-in could recover with it and never open
    // the browser.
    passwords.passwords[5] = L"";
    client->LoginToKORP("", "", SsoUrl());
    ASSERT_TRUE(WaitFor("browser", observer.events.size()));
    EXPECT_NE(client->PendingRequestId(), -1);
    client->onKORPLoginStepChangedOnUI(5, 3);
    // With -1 no request is pending, as opposed to the id seen just before the dialog's step
    // change.
    EXPECT_EQ(client->PendingRequestId(), -1);
}

TEST_F(KorpSingleSignOn, RedirectThatIsNoAuthorizeUrlFails)
{
    // Each redirect lacks one part: the first has a redirect_uri but the wrong path, the second
    // the right path but no redirect_uri. Both must fail without opening the browser.
    for (const char* path : {"/oauth/login?redirect_uri=https://idp.test/", "/oauth/authorize?client_id=x"}) {
        SCOPED_TRACE(path);
        server.RequireSingleSignOn(path);
        observer.events.clear();
        client->LoginToKORP("", "", SsoUrl());
        ASSERT_TRUE(WaitFor("sso"));
        EXPECT_EQ(observer.events, QStringList({"sso 8"}));
    }
}

} // namespace
