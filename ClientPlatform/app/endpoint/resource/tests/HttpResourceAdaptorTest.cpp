// The HTTP(S) adaptor against the fixture server: downloads served from
// memory until they expire, what is not kept, the bounds of a download, the
// clean timer, and HTTPS with the test's trusted certificate.
#include "ResourceTestSupport.h"

#include "testing/HttpPeers.h"
#include "testing/HttpTestSettings.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestText.h"
#include "testing/WaitUntil.h"
#include "endpoint/resource/HttpResourceAdaptor.h"
#include "manager/message/CoreMsgManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using Control::CHttpBaseResourceAdaptor;
using Control::CHttpResourceAdaptor;
using Control::CHttpsResourceAdaptor;
using Control::CResource;
using ResourceTest::Bytes;
using TestPeers::CHttpServer;

namespace {

class HttpResourceAdaptorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_fixture.emplace();
        if (!s_fixture->Start(s_error))
            s_fixture.reset();
    }
    static void TearDownTestSuite() { s_fixture.reset(); }
    void SetUp() override
    {
        if (!s_fixture)
            QELTO_PEER_MISSING() << s_error;
        m_adaptor.SetRequestTimeout(30);
        m_adaptor.SetCacheLifetime(1440);
    }
    static std::string Url(const std::string& target) { return s_fixture->Url(target); }
    CResource* Get(const std::string& target, bool refresh = false)
    {
        return m_adaptor.GetResource(TestText::Wide(Url(target)), refresh);
    }

    static std::optional<CHttpServer> s_fixture;
    static std::string s_error;
    CHttpResourceAdaptor m_adaptor;
};

std::optional<CHttpServer> HttpResourceAdaptorTest::s_fixture;
std::string HttpResourceAdaptorTest::s_error;

TEST_F(HttpResourceAdaptorTest, ServedFromMemoryUntilRefreshed)
{
    const std::string target = "/status/200?case=cached";
    CResource* first = Get(target);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("status 200", Bytes(first));
    EXPECT_TRUE(first->path == TestText::Wide(Url(target)));
    EXPECT_EQ(first, Get(target));
    EXPECT_EQ(1, s_fixture->Received("GET", target));

    // A refresh downloads again; that download expires at once, so the
    // next request (a second later) downloads again too.
    CResource* refreshed = Get(target, true);
    ASSERT_NE(nullptr, refreshed);
    EXPECT_EQ(2, s_fixture->Received("GET", target));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_NE(nullptr, Get(target));
    EXPECT_EQ(3, s_fixture->Received("GET", target));
    EXPECT_NE(nullptr, Get(target));
    EXPECT_EQ(3, s_fixture->Received("GET", target));

    EXPECT_TRUE(m_adaptor.Terminate());
    EXPECT_EQ(-1, m_adaptor.FindCached(TestText::Wide(Url(target))));
}

TEST_F(HttpResourceAdaptorTest, OnlyA200WithABodyIsKept)
{
    for (const char* target : {"/status/404?case=kept", "/status/500?case=kept", "/status/204?case=kept",
                               "/status/301?case=kept"}) {
        EXPECT_EQ(nullptr, Get(target)) << target;
        EXPECT_EQ(nullptr, Get(target)) << target;
        EXPECT_EQ(2, s_fixture->Received("GET", target)) << target;
        EXPECT_EQ(-1, m_adaptor.FindCached(TestText::Wide(Url(target)))) << target;
    }
}

TEST_F(HttpResourceAdaptorTest, DownloadsAreBoundedInSizeAndTime)
{
    m_adaptor.SetMaxDownloadSize(999);
    EXPECT_EQ(nullptr, Get("/big"));
    m_adaptor.SetMaxDownloadSize(1000);
    EXPECT_EQ(std::string(1000, 'x'), Bytes(Get("/big")));

    m_adaptor.SetRequestTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, Get("/stall?seconds=8"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST_F(HttpResourceAdaptorTest, MethodsTextsAndSchemes)
{
    const std::string url = Url("/echo");
    // A GET's text is the query; the download is stored under the URL as
    // sent and not served for the bare URL.
    CResource* query = m_adaptor.Request(TestText::Wide(url), L"GET", L"a=1", false);
    ASSERT_NE(nullptr, query);
    EXPECT_TRUE(query->path == TestText::Wide(url + "?a=1"));
    EXPECT_EQ(0u, Bytes(query).find("GET /echo?a=1 HTTP/1.1"));
    EXPECT_NE(query, m_adaptor.Request(TestText::Wide(url), L"GET", L"", false));
    EXPECT_EQ(query, m_adaptor.Request(TestText::Wide(url), L"GET", L"a=1", false));

    // A POST is always sent, its text as the body.
    for (int i = 1; i <= 2; ++i) {
        CResource* post = m_adaptor.Request(TestText::Wide(url), L"POST", L"body-text", false);
        ASSERT_NE(nullptr, post);
        EXPECT_NE(std::string::npos, Bytes(post).find("\r\n\r\nbody-text"));
        EXPECT_EQ(i, s_fixture->Received("POST", "/echo"));
    }

    for (const wchar_t* method : {L"PUT", L"get", L"HEAD", L""})
        EXPECT_EQ(nullptr, m_adaptor.Request(TestText::Wide(url), method, L"", false));
    EXPECT_EQ(nullptr, m_adaptor.GetResource(TestText::Wide(Url("/utf8").replace(0, 4, "https")), false));
    EXPECT_EQ(nullptr, m_adaptor.GetResource(TestText::Wide(Url("/utf8").replace(0, 4, "HTTP")), false));
    EXPECT_EQ(0, s_fixture->Received("GET", "/utf8"));
}

TEST_F(HttpResourceAdaptorTest, TheCleanTimerDropsExpiredDownloadsOnce)
{
    for (auto [lifetime, clean] : {std::pair{0, 720}, std::pair{1440, 0}}) {
        CHttpResourceAdaptor idle;
        idle.SetCacheLifetime(lifetime);
        idle.SetCleanSetting(clean);
        EXPECT_FALSE(idle.Initialize());
    }

    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    const std::string expiring = "/status/200?case=clean-expiring";
    const std::string lasting = "/status/200?case=clean-lasting";
    ASSERT_NE(nullptr, Get(lasting));
    ASSERT_NE(nullptr, Get(expiring, true));
    m_adaptor.SetCleanSetting(720);
    // Fires in a later second than the one in which the refreshed download
    // expires.
    m_adaptor.SetCleanTimerDelay(1500);
    ASSERT_TRUE(m_adaptor.Initialize());
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_adaptor.FindCached(TestText::Wide(Url(expiring))) < 0; }));
    EXPECT_EQ(0, m_adaptor.FindCached(TestText::Wide(Url(lasting))));

    // It fires once only.
    ASSERT_NE(nullptr, Get(expiring, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(1, m_adaptor.FindCached(TestText::Wide(Url(expiring))));
    GetMessageManager()->StopDefaultListener();
}

// HTTPS against the fixture with a certificate of the test's own CA: served
// when the CA is trusted, refused otherwise.
TEST(HttpsResourceAdaptorTest, ServerCheckedAgainstTheTrustedCertificates)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    certs.Ca("ca", "ResourceCA");
    certs.Leaf("server", {"server", "IP:127.0.0.1"}, "ca");
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    CHttpServer fixture;
    std::string error;
    if (!fixture.Start(error, certs.Path("server.pem"), certs.Path("server.key")))
        QELTO_PEER_MISSING() << error;

    TestHttp::CScopedSettings settings;
    CHttpsResourceAdaptor adaptor;
    const Utils::CStringW url = TestText::Wide(fixture.Url("/utf8", "https"));
    EXPECT_EQ(nullptr, adaptor.GetResource(url, false));
    settings->trustedPemFiles.push_back(certs.Path("ca.pem"));
    EXPECT_EQ("h\xc3\xa9llo \xe2\x82\xac", Bytes(adaptor.GetResource(url, false)));
    EXPECT_EQ(nullptr, adaptor.GetResource(TestText::Wide(fixture.Url("/utf8", "http")), false));
}

} // namespace
