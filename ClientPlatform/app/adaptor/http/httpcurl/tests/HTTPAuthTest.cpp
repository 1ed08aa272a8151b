// Server login against apache2 (digest from the password or from the HA1
// htdigest stored, basic) and proxy use through tinyproxy.
#include "HTTPTestLogs.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "testing/HttpPeers.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <openssl/evp.h>
#include <string>

using Utils::CStringW;

namespace {

const char kDigestUser[] = "alice";
const char kDigestPassword[] = "Dg-pw-5521-secret";
const char kBasicUser[] = "bob";
const char kBasicPassword[] = "Bs-pw-8830-secret";
const char kProxyUser[] = "carol";
const char kProxyPassword[] = "Px-pw-4417-secret";

// SetAuthentication expects the password scrambled, so the server login tests pass it through
// here; the proxy password is handed over in plain form.
CStringW Scrambled(const char* password)
{
    CStringW text = TestText::Wide(password);
    Utils::ScrambleText(text);
    return text;
}

// Returns the result of the transfer only. The HTTP status is in response, which is why the tests
// check the two separately.
int Get(CHTTPInterface& client, const std::string& url, CHTTPResponse& response)
{
    CHTTPRequest request;
    request.m_sAction = L"GET";
    return client.RequestURL(TestText::Wide(url), request, response, true, true);
}

// Runs one apache2 for all tests of the suite. If it cannot start, s_apache stays null and s_error
// keeps the reason, which SetUp reports for each test instead of letting it use a null server.
class HTTPServerLoginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HTTPTestLogs::AddSecret(kDigestPassword);
        HTTPTestLogs::AddSecret(kBasicPassword);
        HTTPTestLogs::AddSecret("Body-pw-3391-secret");
        HTTPTestLogs::AddSecret("Ym5nOdZjGLW4EDl3WkKrk1BbdoX0");  // base64 of bob:<password>
        s_apache = new TestPeers::CApache(HTTPTestLogs::Folder());
        if (!s_apache->Start(s_error, kDigestUser, kDigestPassword, kBasicUser, kBasicPassword)) {
            delete s_apache;
            s_apache = nullptr;
            return;
        }
        // This HA1 is read from the server, so it can be registered only after a successful start,
        // unlike the fixed secrets above.
        HTTPTestLogs::AddSecret(s_apache->StoredHA1());
    }
    static void TearDownTestSuite()
    {
        delete s_apache;
        s_apache = nullptr;
    }
    void SetUp() override
    {
        if (!s_apache)
            QELTO_PEER_MISSING() << "apache2 not available: " << s_error;
    }

    // Static because googletest creates a new fixture object for each test, while the server has
    // to outlive them.
    static TestPeers::CApache* s_apache;
    static std::string s_error;
};

TestPeers::CApache* HTTPServerLoginTest::s_apache = nullptr;
std::string HTTPServerLoginTest::s_error;

// Tries each login form with right, wrong and missing credentials. In the table scheme 0 accepts
// any, 1 is basic and 2 is digest; a null body means that the page text is not compared, as a
// refusal carries the server's own error page.
TEST_F(HTTPServerLoginTest, DigestAndBasicLogins)
{
    const std::string ha1 = s_apache->StoredHA1();
    std::string wrongHa1 = ha1;
    // Changing one digit keeps the value well formed: a leading 7 becomes 0, a leading 0 becomes
    // 1. It is therefore used for a login and refused by the server, unlike the malformed value in
    // the table, which is not used at all.
    wrongHa1[0] = wrongHa1[0] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        const char* path;
        int scheme;
        const char* user;
        CStringW password;
        std::string ha1;
        int status;
        const wchar_t* body;
    } cases[] = {
        {"digest with the password", "/digest/page.txt", 2, kDigestUser, Scrambled(kDigestPassword), "", 200,
         L"digest page\n"},
        {"digest with the stored HA1", "/digest/page.txt", 2, kDigestUser, L"", ha1, 200, L"digest page\n"},
        {"any scheme with the stored HA1", "/digest/page.txt", 0, kDigestUser, L"", ha1, 200, L"digest page\n"},
        // With both, only the HA1 is used.
        {"HA1 wins over a password", "/digest/page.txt", 2, kDigestUser, Scrambled(kDigestPassword), wrongHa1, 401,
         nullptr},
        {"digest with a wrong HA1", "/digest/page.txt", 2, kDigestUser, L"", wrongHa1, 401, nullptr},
        // Not 32 hexadecimal digits: logged and not used.
        {"digest with a malformed HA1", "/digest/page.txt", 2, kDigestUser, L"", "not-an-md5-value", 401, nullptr},
        {"digest with a wrong password", "/digest/page.txt", 2, kDigestUser, Scrambled("nope"), "", 401, nullptr},
        {"digest without credentials", "/digest/page.txt", 2, "", L"", "", 401, nullptr},
        {"basic with the password", "/basic/page.txt", 1, kBasicUser, Scrambled(kBasicPassword), "", 200,
         L"basic page\n"},
        {"any scheme with the basic password", "/basic/page.txt", 0, kBasicUser, Scrambled(kBasicPassword), "", 200,
         L"basic page\n"},
        // Basic cannot be answered from an HA1.
        {"basic with an HA1", "/basic/page.txt", 1, kBasicUser, L"", ha1, 401, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each row, so that no credentials or login state carry over from the row
        // before.
        CHTTPInterface client;
        client.SetAuthScheme(c.scheme);
        client.SetAuthentication(TestText::Wide(c.user), c.password, TestText::Wide(c.ha1));
        CHTTPResponse response;
        // An HTTP error status is no failure of the transfer.
        EXPECT_EQ(Get(client, s_apache->Url(c.path), response), HTTP_ERROR_NONE);
        EXPECT_EQ(response.GetStatusCode(), c.status);
        if (c.body) {
            EXPECT_EQ(response.m_sData, c.body);
        }
    }
}

// A digest answer covers the method and the request address with its query, so this repeats the
// login with a POST and "?x=1" where the table above uses plain GETs. It then looks through the
// captured log for what must not be there.
TEST_F(HTTPServerLoginTest, DigestFromHA1ForABodyAndTheLogShowsNoSecret)
{
    // Must exist before the client is used, as the checks below rely on the lines logged from here
    // on.
    LogCapture log;
    CHTTPInterface client;
    client.SetAuthScheme(2);
    // Both forms are given. The log line checked below shows the password empty and the HA1
    // masked, so the HA1 has displaced the password.
    client.SetAuthentication(TestText::Wide(kDigestUser), Scrambled(kDigestPassword), TestText::Wide(s_apache->StoredHA1()));
    CHTTPRequest request;
    request.m_sAction = L"POST";
    request.m_sData = L"<q><password>Body-pw-3391-secret</password></q>";
    CHTTPResponse response;
    EXPECT_EQ(client.RequestURL(TestText::Wide(s_apache->Url("/digest/page.txt?x=1")), request, response, true, true), HTTP_ERROR_NONE);
    EXPECT_EQ(response.GetStatusCode(), 200);
    EXPECT_EQ(response.m_sData, L"digest page\n");
    EXPECT_TRUE(log.Contains("RequestURL(): m_sAuthPassword = || m_sAuthHA1Password = |********| "));
    EXPECT_FALSE(log.Contains(s_apache->StoredHA1()));
    EXPECT_FALSE(log.Contains(kDigestPassword));
    // The body's secret elements are masked in the request's log line.
    EXPECT_TRUE(log.Contains("request.m_sData= |<q><password>****</password></q>|)."));
}

// MD5(text) as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& text)
{
    // The buffer fits the longest digest OpenSSL produces; EVP_Digest sets length to the 16 bytes
    // of MD5, which gives 32 digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // The zero padding matters: a byte of 10 must give "0a", since a lone "a" would shorten
        // the HA1 and make it malformed. The third character of pair is the terminating NUL.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// The fixture's digest login checks the answer with its own MD5 code: the
// forms apache2 does not offer (MD5-sess, userhash, a stale nonce, several
// challenges in one response).
TEST(HTTPDigestLogin, AnswersFromTheHA1AsTheFixtureChecksThem)
{
    const char kFixturePassword[] = "Fx-pw-2290-secret";  // the fixture's user "fixuser"
    // An HA1 is the MD5 of user, realm and password joined by colons, so the realm here must be
    // the one the fixture announces.
    const std::string ha1 = Md5Hex(std::string("fixuser:fixture-realm:") + kFixturePassword);
    HTTPTestLogs::AddSecret(kFixturePassword);
    HTTPTestLogs::AddSecret(ha1);
    TestPeers::CHttpServer fixture(HTTPTestLogs::Folder());
    std::string error;
    if (!fixture.Start(error))
        QELTO_PEER_MISSING() << "fixture server not available: " << error;
    // Well formed and for the same user and realm, so a refusal can come only from the password
    // part.
    const std::string wrongHa1 = Md5Hex("fixuser:fixture-realm:wrong");
    // MD5-sess derives its session key from the HA1 and the nonces, so it needs no password
    // either. The two stale rows differ in the HA1 alone: the right one must get past the stale
    // nonce, the wrong one must still end in 401.
    struct Case {
        const char* query;
        std::string ha1;
        int status;
    } cases[] = {
        {"?alg=MD5", ha1, 200},
        {"?alg=MD5-sess", ha1, 200},
        {"?alg=MD5&userhash=1", ha1, 200},
        {"?alg=MD5-sess&stale=1", ha1, 200},
        {"?alg=MD5", wrongHa1, 401},
        {"?alg=MD5-sess&stale=1", wrongHa1, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        CHTTPInterface client;
        // The password is empty, so every successful row is answered from the HA1 alone. No scheme
        // is set, which leaves the client at its default.
        client.SetAuthentication(L"fixuser", L"", TestText::Wide(c.ha1));
        CHTTPResponse response;
        EXPECT_EQ(Get(client, fixture.Url(std::string("/digest") + c.query), response), HTTP_ERROR_NONE);
        EXPECT_EQ(response.GetStatusCode(), c.status);
        if (c.status == 200) {
            EXPECT_EQ(response.m_sData, L"digest ok");
        }
    }
}

// Gives each test its own target server and two proxies, one open and one that asks for a login.
// They are members, not statics, so each test starts them afresh.
class HTTPProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HTTPTestLogs::AddSecret(kProxyPassword);
        HTTPTestLogs::AddSecret("Y2Mkq3t5BUutvIeiPKEzRz3qMEPuUZY=");  // base64 of carol:<password>
        std::string error;
        if (!m_target.Start(error))
            QELTO_PEER_MISSING() << "fixture server not available: " << error;
        // The guarded proxy is not started once the open one has failed, so error still holds the
        // reason of the first failure.
        if (!m_open.Start(error) || !m_guarded.Start(error, kProxyUser, kProxyPassword))
            QELTO_PEER_MISSING() << "tinyproxy not available: " << error;
    }

    // Host and port without a scheme, the form these tests give to SetProxy. The port is read from
    // the running peer, so the proxy must have been started.
    static CStringW Address(const TestPeers::CServerPeer& proxy)
    {
        return TestText::Wide("127.0.0.1:" + std::to_string(proxy.Port()));
    }

    TestPeers::CHttpServer m_target{HTTPTestLogs::Folder()};
    TestPeers::CTinyproxy m_open{HTTPTestLogs::Folder()};
    TestPeers::CTinyproxy m_guarded{HTTPTestLogs::Folder()};
};

// Checks which settings send a request through a proxy and which credentials go with it. The
// environment names the open proxy throughout, so the row with the proxy not in use would show a
// Via header if the client followed the environment.
TEST_F(HTTPProxyTest, ThroughTheProxyWithAndWithoutLogin)
{
    // Nothing is started on this port, so the last row fails to connect and has status 0, as no
    // answer arrives.
    const int closedPort = TestPeers::FreePort();
    // A proxy named by the environment is never used: only the settings say.
    ScopedEnv environmentProxy("http_proxy", ("http://127.0.0.1:" + std::to_string(m_open.Port())).c_str());
    // In the table authMode 1 stands for server credentials and 2 for proxy credentials. viaProxy
    // is false for the 401 and 407 rows too: those answers come from the proxy itself and not from
    // the target behind it.
    struct Case {
        const char* name;
        bool useProxy;
        CStringW address;
        int authMode;
        const char* user;
        const char* password;
        int result;
        int status;
        bool viaProxy;
    } cases[] = {
        {"open proxy", true, Address(m_open), 1, "", "", 0, 200, true},
        {"login to the proxy", true, Address(m_guarded), 2, kProxyUser, kProxyPassword, 0, 200, true},
        // tinyproxy answers a wrong login with 401, a missing one with 407.
        {"wrong proxy password", true, Address(m_guarded), 2, kProxyUser, "wrong", 0, 401, false},
        // Server credentials mode sends no proxy credentials.
        {"server mode", true, Address(m_guarded), 1, kProxyUser, kProxyPassword, 0, 407, false},
        // Proxy credentials without the use-proxy flag: straight to the server.
        {"proxy not in use", false, Address(m_guarded), 2, kProxyUser, kProxyPassword, 0, 200, false},
        {"proxy not there", true, TestText::Wide("127.0.0.1:" + std::to_string(closedPort)), 1, "", "", HTTP_ERROR_CONNECT, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHTTPInterface client;
        client.SetProxy(c.useProxy, c.address);
        client.SetAuthMode(c.authMode);
        client.SetProxyCredentials(TestText::Wide(c.user), TestText::Wide(c.password));
        CHTTPResponse response;
        EXPECT_EQ(Get(client, m_target.Url("/echo"), response), c.result);
        EXPECT_EQ(response.GetStatusCode(), c.status);
        CStringW via;
        // A proxy adds Via to the answers it forwards, so the header's presence shows the way the
        // request took; its text is printed if the check fails.
        EXPECT_EQ(response.GetHeaderInfo().GetHeader(L"Via", via), c.viaProxy) << Utils::WideToUtf8(via).GetString();
        if (c.viaProxy) {
            // The target echoes the request as it arrived. A client sends a proxy the full
            // address, so the bare path here shows that the proxy rewrote the request line before
            // passing it on.
            EXPECT_TRUE(response.m_sData.StartsWith(L"GET /echo HTTP/1.1"))
                << Utils::WideToUtf8(response.m_sData).GetString();
        }
    }
}

} // namespace
