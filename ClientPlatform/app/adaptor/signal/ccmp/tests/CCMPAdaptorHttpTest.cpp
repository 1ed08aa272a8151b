// The CCMP adaptor over HTTPS against the kit's CCMP server: the redirect
// rules (none from https to http or to another host), the blueprint choice,
// the conference list with a conference that does not read, confResponse
// codes, a server of another CA refused, the reply bound, the requests in
// the order sent and no password in the logs; the service URL from the
// configuration.
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/CcmpServerPeer.h"
#include "testing/HttpTestSettings.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestPeers::CCcmpServer;

// Drives a real CCCMPAdaptor against a scripted HTTPS server and compares results, recorded
// requests and captured log text. The fixture creates a CA and a server certificate, starts the
// server and logs the adaptor in as alice. A test then sets the answers with Rule(), calls the
// adaptor and reads back what arrived through Received() or Sent(). Received() keeps growing
// during a test, so counts and positions in it depend on the calls made before. The last test
// needs no server and checks only how the service URL is built from configuration parameters.
Utils::CStringW Wide(const std::string& text)
{
    return Utils::MultiByteToWideString(text.c_str(), static_cast<int>(text.size()));
}

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// The roles decide where each URI ends up: CONFEREE fills the participant fields of a resource and
// MODERATOR the moderator fields. The moderator password is a distinctive text so that it can be
// searched for in the log.
const std::vector<CCcmpServer::CConfUri> kAdaptorConfUris = {{"sip:c1-part@conf.test", "CONFEREE", "1111"},
                                                             {"sip:c1-mod@conf.test", "MODERATOR", "Mod-Pass-Wren"}};

// The order of the members matters. m_certs is built from the path of m_dir, so m_dir comes first,
// and m_adaptor comes after m_http, whose address it is given, so that it is destroyed before it.
class CCMPAdaptorHttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_certs.Ca("ca", "CCMP Test CA");
        // The address is also given as an IP entry, because a certificate check against a numeric
        // host looks at IP names.
        m_certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
        ASSERT_TRUE(m_certs.Ok()) << m_certs.Error();
        m_settings->trustedPemFiles = {m_certs.Path("ca.pem")};
        m_settings->dataDirectory = Wide(m_dir.Path());
        std::string error;
        // A server that cannot start is remembered instead of asserted, and the adaptor stays
        // uninitialised. Tests of this fixture therefore begin with CCMP_NEED_SERVER().
        if (!m_server.Start(error, m_certs.Path("server.pem"), m_certs.Path("server.key"))) {
            m_missing = error;
            return;
        }
        ASSERT_TRUE(m_adaptor.Initialize(&m_http, Wide(m_server.ServiceUrl("https")), L"127.0.0.1",
                                         static_cast<uint32_t>(m_server.TlsPort())));
        ASSERT_TRUE(m_adaptor.SetUserInfo(L"alice", L"alice-secret"));
    }

    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const auto& request : m_server.Received())
            sent.push_back(request.scheme + " " + request.path + " " + request.kind + " " + request.confObjID + " " +
                           request.operation);
        return sent;
    }

    LogCapture m_log;
    TempDir m_dir;
    TestCa::CFolder m_certs{m_dir.Path()};
    TestHttp::CScopedSettings m_settings;
    CCcmpServer m_server;
    std::string m_missing;
    CHTTPInterface m_http;
    CCMP::CCCMPAdaptor m_adaptor{CCMP::CCCMPAdaptor::InfoSender()};
};

#define CCMP_NEED_SERVER()                                                                                             \
    if (!m_missing.empty())                                                                                            \
    QELTO_PEER_MISSING() << "CCMP server peer not available: " << m_missing

TEST_F(CCMPAdaptorHttpTest, RedirectsAreFollowedOnlyWhereTheyMayGo)
{
    CCMP_NEED_SERVER();
    const std::string conf = m_server.Body(CCcmpServer::Conf("xcon:c1@conf.test", kAdaptorConfUris, "false"));
    const std::string here = m_server.ServiceUrl("https") + "/next";
    struct SRedirectCase {
        const char* name;
        std::vector<std::string> answers;
        int32_t result;
        size_t requests;
    };
    // The request count tells a refused redirect from a followed one. In the row with a fourth 3xx
    // the single answer serves every request: the first request and three followed redirects make
    // 4, and the fourth redirect ends the call with 1. The "another host" row keeps the server's
    // port and changes only the name to localhost, so the host name alone must cause the refusal.
    const std::vector<SRedirectCase> cases = {
        {"302 with Location followed", {CCcmpServer::Redirect(302, here), conf}, 0, 2},
        {"301 then 302 followed", {CCcmpServer::Redirect(301, here), CCcmpServer::Redirect(302, here), conf}, 0, 3},
        {"a fourth 3xx in a row", {CCcmpServer::Redirect(302, here)}, 1, 4},
        {"303 ends at once", {CCcmpServer::Redirect(303, here), conf}, 1, 1},
        {"302 without Location", {CCcmpServer::Redirect(302, ""), conf}, 1, 1},
        {"https to http refused", {CCcmpServer::Redirect(302, m_server.ServiceUrl("http")), conf}, 1, 1},
        {"another host refused",
         {CCcmpServer::Redirect(302, "https://localhost:" + std::to_string(m_server.TlsPort()) + "/ccmp"), conf},
         1,
         1},
        {"a 4xx fails", {"404"}, 1, 1},
        {"an empty reply fails", {"empty"}, 1, 1},
    };
    // The cases share one server, so each case counts only the requests that came after this
    // position.
    size_t seen = 0;
    for (const SRedirectCase& c : cases) {
        m_server.Rule("conf", "xcon:c1@conf.test", c.answers);
        // Starts as the opposite of the "false" in the scripted conference, so the check below
        // proves that the value was written.
        bool active = true;
        int32_t users = -1;
        EXPECT_EQ(c.result, m_adaptor.GetConferenceState(L"xcon:c1@conf.test", active, users)) << c.name;
        const auto received = m_server.Received();
        EXPECT_EQ(c.requests, received.size() - seen) << c.name;
        for (size_t i = seen; i < received.size(); ++i) {
            EXPECT_EQ("https", received[i].scheme) << c.name;
            EXPECT_EQ("127.0.0.1:" + std::to_string(m_server.TlsPort()), received[i].host) << c.name;
            // HTTP clients commonly drop the body when they follow a 301 or 302. Comparing with
            // the first request of the case shows that the full CCMP request was sent again.
            EXPECT_EQ(received[seen].body, received[i].body) << c.name << ": the same request each time";
        }
        if (c.result == 0)
            EXPECT_FALSE(active) << c.name;
        seen = received.size();
    }
}

TEST_F(CCMPAdaptorHttpTest, BlueprintChoiceTakesTheFirstEntryThatMatchesAnyTest)
{
    CCMP_NEED_SERVER();
    struct SBlueprintCase {
        std::vector<std::string> blueprints;
        const wchar_t* preferred;
        const wchar_t* chosen;
    };
    // The order of the list beats the preference. In the first row Video-room comes before the
    // entry with the preferred name and is taken. The second row shows that part of the name is
    // enough, the third that the media word matches in capitals too, and the last that the first
    // entry is taken when nothing matches.
    const std::vector<SBlueprintCase> cases = {
        {{"xcon:plain@conf.test", "xcon:Video-room@conf.test", "xcon:BP-pref@conf.test"},
         L"BP-pref",
         L"xcon:Video-room@conf.test"},
        {{"xcon:BP-pref-1@conf.test", "xcon:video@conf.test"}, L"BP-pref", L"xcon:BP-pref-1@conf.test"},
        {{"xcon:plain@conf.test", "xcon:AUDIO@conf.test"}, L"none", L"xcon:AUDIO@conf.test"},
        {{"xcon:plain@conf.test", "xcon:other@conf.test"}, L"none", L"xcon:plain@conf.test"},
    };
    for (const SBlueprintCase& c : cases) {
        m_server.Rule("blueprints", "-", {m_server.Body(CCcmpServer::Blueprints(c.blueprints))});
        Utils::CStringW chosen;
        EXPECT_EQ(0, m_adaptor.GetBlueprint(chosen, c.preferred));
        EXPECT_EQ(Narrow(c.chosen), Narrow(chosen));
    }
    // An empty list is an error, not an empty choice, and is told apart by its log message.
    m_server.Rule("blueprints", "-", {m_server.Body(CCcmpServer::Blueprints({}))});
    Utils::CStringW chosen;
    EXPECT_EQ(1, m_adaptor.GetBlueprint(chosen, L"x"));
    EXPECT_TRUE(m_log.Contains("GetBlueprint(): There is no blueprint obtained from the server."));
    // This reply has no "xsi:type=" and so no message type; the call fails with the same result 1.
    m_server.Rule("blueprints", "-", {m_server.Body("<not-ccmp/>")});
    EXPECT_EQ(1, m_adaptor.GetBlueprint(chosen, L"x"));
    // The blueprints request carries an operation, unlike the confs request, which shows "-" in
    // the conference list test.
    EXPECT_EQ("retrieve", m_server.Received().front().operation);
}

TEST_F(CCMPAdaptorHttpTest, ConferenceListStopsAtTheFirstConferenceThatDoesNotRead)
{
    CCMP_NEED_SERVER();
    m_server.Rule("confs", "-",
                  {m_server.Body(CCcmpServer::Confs({"xcon:c1@conf.test", "xcon:c2@conf.test", "xcon:c3@conf.test"}))});
    m_server.Rule("conf", "xcon:c1@conf.test",
                  {m_server.Body(CCcmpServer::Conf("xcon:c1@conf.test", kAdaptorConfUris, "true", 200, "", "7", "8"))});
    m_server.Rule("conf", "xcon:c2@conf.test", {"404"});
    // This conference would read without trouble, so its absence from the requests below shows
    // that the list stopped at the second one.
    m_server.Rule("conf", "xcon:c3@conf.test", {m_server.Body(CCcmpServer::Conf("xcon:c3@conf.test", {}, "true"))});

    Utils::CArray<CConferenceResource> resources;
    // The call reports failure but leaves the conference read before it in the array.
    EXPECT_EQ(1, m_adaptor.GetConferenceResources(resources));
    ASSERT_EQ(1u, resources.GetSize());
    const CConferenceResource& first = *resources.GetAt(0);
    EXPECT_EQ("xcon:c1@conf.test", Narrow(first.resourceID));
    EXPECT_EQ("sip:c1-part@conf.test", Narrow(first.participantConferenceURI));
    EXPECT_EQ("1111", Narrow(first.participantPassword));
    EXPECT_EQ("sip:c1-mod@conf.test", Narrow(first.moderatorConferenceURI));
    EXPECT_EQ("Mod-Pass-Wren", Narrow(first.moderatorPassword));
    EXPECT_EQ("7", Narrow(first.audioID.Get()));
    EXPECT_EQ("8", Narrow(first.videoID.Get()));
    EXPECT_EQ(2, first.state) << "idle";

    // One request fetches the list, then one follows per conference up to and including the one
    // that fails.
    EXPECT_EQ((std::vector<std::string>{"https /ccmp confs - -", "https /ccmp conf xcon:c1@conf.test retrieve",
                                        "https /ccmp conf xcon:c2@conf.test retrieve"}),
              Sent());
    const CCcmpServer::CRequest confs = m_server.Received().front();
    EXPECT_EQ("application/ccmp+xml", confs.contentType);
    // The password does travel in the request body, which is why the log checks below matter.
    EXPECT_NE(std::string::npos, confs.body.find("<password>alice-secret</password>"));
    EXPECT_NE(std::string::npos, confs.body.find("<confUserID>alice</confUserID>"));
    // Index 1 is the retrieve of the first conference, right after the confs request.
    EXPECT_EQ(std::string::npos, m_server.Received()[1].body.find("<confUserID>")) << "a retrieve has none";
    // Without this check the two that follow would also pass if no body were logged at all.
    EXPECT_TRUE(m_log.Contains("Sending {")) << "the bodies are logged";
    EXPECT_FALSE(m_log.Contains("alice-secret"));
    EXPECT_FALSE(m_log.Contains("Mod-Pass-Wren"));
}

TEST_F(CCMPAdaptorHttpTest, CreatedConferenceCountsUpToResponseCode300)
{
    CCMP_NEED_SERVER();
    struct SCreateCase {
        int code;
        int32_t result;
    };
    // Covers both sides of the limit: 300 still counts as created and 301 does not. The result is
    // a plain 0 or 1 and not that of ResultOfResponseCode(), which would give 10001 for 300 and
    // 529 for 511.
    for (const SCreateCase c : {SCreateCase{200, 0}, SCreateCase{300, 0}, SCreateCase{301, 1}, SCreateCase{511, 1}}) {
        // The rule uses "*" because the object id sent is the blueprint's, not that of the new
        // conference, and the last call sends none.
        m_server.Rule("conf", "*",
                      {m_server.Body(CCcmpServer::Conf("xcon:new@conf.test", kAdaptorConfUris, "true", c.code))});
        CConferenceResource created;
        EXPECT_EQ(c.result, m_adaptor.CreateConferenceResource(created, L"xcon:bp@conf.test")) << c.code;
        if (c.result == 0)
            EXPECT_EQ("xcon:new@conf.test", Narrow(created.resourceID));
    }
    m_server.Rule("conf", "*", {m_server.Body(CCcmpServer::Conf("xcon:new@conf.test", kAdaptorConfUris, "true"))});
    CConferenceResource created;
    EXPECT_EQ(0, m_adaptor.CreateConferenceResource(created, L""));
    const auto received = m_server.Received();
    // The first request comes from the loop and carries the blueprint as its object id; the last
    // one comes from the call with an empty blueprint.
    EXPECT_EQ("xcon:bp@conf.test", received.front().confObjID);
    EXPECT_EQ("create", received.front().operation);
    EXPECT_EQ("-", received.back().confObjID) << "no blueprint: the server's default";
}

TEST_F(CCMPAdaptorHttpTest, ServerOfAnotherCaAndOversizedRepliesAreRefused)
{
    CCMP_NEED_SERVER();
    m_server.Rule("blueprints", "-", {m_server.Body(CCcmpServer::Blueprints({"xcon:bp@conf.test"}))});
    Utils::CArray<Utils::CStringW> blueprints;
    // The limit is below the size of the scripted reply. The same call with the default limit
    // succeeds afterwards, so the size alone made the first one fail.
    m_adaptor.SetMaxReplySize(200);
    EXPECT_EQ(1, m_adaptor.GetBlueprints(blueprints));
    EXPECT_TRUE(m_log.Contains("the reply is larger than 200 bytes"));
    m_adaptor.SetMaxReplySize(CHTTPResponse::kDefaultMaxReplySize);
    EXPECT_EQ(0, m_adaptor.GetBlueprints(blueprints));
    EXPECT_EQ(1u, blueprints.GetSize());

    // The second CA has its own folder because both are named "ca" and m_certs already holds a
    // ca.pem.
    TempDir otherDir;
    TestCa::CFolder other(otherDir.Path());
    other.Ca("ca", "Another CA");
    ASSERT_TRUE(other.Ok()) << other.Error();
    m_settings->trustedPemFiles = {other.Path("ca.pem")};
    // A new client and adaptor start without any connection that was accepted under the first CA.
    CHTTPInterface fresh;
    CCMP::CCCMPAdaptor adaptor{CCMP::CCCMPAdaptor::InfoSender()};
    ASSERT_TRUE(adaptor.Initialize(&fresh, Wide(m_server.ServiceUrl("https")), L"127.0.0.1",
                                   static_cast<uint32_t>(m_server.TlsPort())));
    ASSERT_TRUE(adaptor.SetUserInfo(L"alice", L"alice-secret"));
    EXPECT_EQ(1, adaptor.GetBlueprints(blueprints));
    // The 2 are the oversized and the successful fetch. The third call fails in the TLS handshake,
    // before a request is sent.
    EXPECT_EQ(2u, m_server.Received().size()) << "nothing reaches a server the client does not trust";
}

TEST(CCMPAdaptorInitializeTest, ServiceUrlFromTheConfiguration)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // Being static, the table is loaded once per process, even when the test is repeated.
    static const bool loaded = TestConfig::LoadParameterTable(config);
    ASSERT_TRUE(loaded);
    struct SUrlCase {
        const wchar_t* server;
        const wchar_t* service;
        int port;
        int secure;
        const char* url; // empty: Initialize fails
    };
    // Port 0 selects the scheme's default, 80 or 443, and an empty service selects the built-in
    // path. An empty server has no fallback, so Initialize() fails even with the other values set.
    const std::vector<SUrlCase> cases = {
        {L"conf.test", L"ccmp/svc", 8443, 1, "https://conf.test:8443/ccmp/svc"},
        {L"conf.test", L"ccmp/svc", 8080, 0, "http://conf.test:8080/ccmp/svc"},
        {L"conf.test", L"ccmp/svc", 0, 0, "http://conf.test:80/ccmp/svc"},
        {L"conf.test", L"ccmp/svc", 0, 1, "https://conf.test:443/ccmp/svc"},
        {L"conf.test", L"", 8443, 1, "https://conf.test:8443/zqr-provision-ccmp-servlet/ccmp"},
        {L"conf.test", L"", 8080, 0, "http://conf.test:8080/zqr-provision-ccmp-servlet/ccmp"},
        {L"", L"ccmp/svc", 8443, 1, ""},
    };
    for (const SUrlCase& c : cases) {
        TestConfig::ScopedParameter server(Config::Param::ConferenceServerAddress, Utils::CStringW(c.server));
        TestConfig::ScopedParameter service(Config::Param::ConferenceServiceAddress, Utils::CStringW(c.service));
        TestConfig::ScopedParameter port(Config::Param::ConferenceServerPort, c.port);
        TestConfig::ScopedParameter secure(Config::Param::UseSecureHTTPForConferencingService, c.secure);
        // Declared after the scoped parameters, so the adaptor is destroyed first and they stay in
        // place for its whole life.
        CCMP::CCCMPAdaptor adaptor{CCMP::CCCMPAdaptor::InfoSender()};
        EXPECT_EQ(*c.url != '\0', adaptor.Initialize()) << c.url;
        // A failed Initialize() must leave the URL empty, so the same column serves for both
        // outcomes.
        EXPECT_EQ(c.url, Narrow(adaptor.GetServiceUrl()));
        EXPECT_EQ(*c.url != '\0', adaptor.HasHttpInterface());
        adaptor.Terminate();
        EXPECT_FALSE(adaptor.HasHttpInterface()) << "an owned client is released";
    }
}

} // namespace
