// The CCMP server peer: answers chosen by request kind and confObjID, used
// up in order with the last one repeated, redirects with their Location, a
// rule set again starting anew, HTTPS with a test CA, and every request
// kept in arrival order. Spoken to with libcurl directly.
#include "testing/CcmpServerPeer.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>
#include <vector>

namespace {

// What one post brought back. An HTTP error is seen in status with result still CURLE_OK; when no
// response arrives, status stays 0 and result says why.
struct CcmpPeerAnswer {
    long status = 0;
    std::string location;
    std::string body;
    CURLcode result = CURLE_OK;
};

// libcurl may hand over a body in several pieces, none of them null-terminated, so each is
// appended by its length. Returning anything but the full length would make curl abort the
// transfer.
size_t CcmpPeerKeepBody(char* data, size_t size, size_t count, void* answer)
{
    static_cast<CcmpPeerAnswer*>(answer)->body.append(data, size * count);
    return size * count;
}

// libcurl calls this once per header line, line end included. For "Location: /next\r\n" the name
// takes 10 characters and '\r' is at 15, so substr keeps the 5 characters "/next". The name is
// compared with its case. Other lines are passed over but must still be reported as consumed.
size_t CcmpPeerKeepLocation(char* data, size_t size, size_t count, void* answer)
{
    const std::string line(data, size * count);
    const std::string name = "Location: ";
    if (line.compare(0, name.size(), name) == 0)
        static_cast<CcmpPeerAnswer*>(answer)->location = line.substr(name.size(), line.find('\r') - name.size());
    return size * count;
}

// A request of the kind, as the client writes its header.
std::string CcmpPeerRequest(const std::string& kind, const std::string& confObjID, const std::string& operation)
{
    std::string text = "<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\r\n"
                       "<ccmp:ccmpRequest xmlns:ccmp=\"urn:ietf:params:xml:ns:xcon:ccmp\">\r\n"
                       "<ccmpRequest xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:type=\"ccmp:ccmp-" +
                       kind + "-request-message-type\">\r\n";
    // An empty confObjID or operation leaves its element out altogether; the peer then records "-"
    // for it.
    if (!confObjID.empty())
        text += "<confObjID>" + confObjID + "</confObjID>\r\n";
    if (!operation.empty())
        text += "<operation>" + operation + "</operation>\r\n";
    return text + "<ccmp:" + kind + "Request/>\r\n</ccmpRequest>\r\n</ccmp:ccmpRequest>\r\n";
}

// Posts the body on a curl handle of its own, so no connection is carried over from one call to
// the next. With an empty caFile curl keeps its default CA store, which matters only for https.
CcmpPeerAnswer CcmpPeerPost(const std::string& url, const std::string& body, const std::string& caFile = "")
{
    CcmpPeerAnswer answer;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/ccmp+xml");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Replaces the form content type that curl would otherwise send with POSTFIELDS. The list is
    // not copied, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Makes the request a POST. curl keeps only the pointer and measures the text up to its null,
    // so body has to outlive curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CcmpPeerKeepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CcmpPeerKeepLocation);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    answer.result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// Holds the peer and the certificates it serves https with. The tests set their first rules before
// StartPeer, and the peer also takes a rule while it runs.
class CcmpServerPeerTest : public ::testing::Test {
protected:
    // Certificates that cannot be made fail the test here. A peer that does not start only leaves
    // its reason in m_missing, for the test to report.
    bool StartPeer()
    {
        std::string error;
        m_certs.Ca("ca", "CCMP Test CA");
        // The URLs name the host by address, and a client checks an address against the
        // certificate's IP entries, hence the "IP:" name.
        m_certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
        if (!m_certs.Ok()) {
            ADD_FAILURE() << m_certs.Error();
            return false;
        }
        if (!m_server.Start(error, m_certs.Path("server.pem"), m_certs.Path("server.key"))) {
            m_missing = error;
            return false;
        }
        return true;
    }

    // The order of these members matters: m_certs is built from m_dir's path, and destruction runs
    // backwards, so the server goes before the folder with its key files.
    TempDir m_dir;
    TestCa::CFolder m_certs{m_dir.Path()};
    TestPeers::CCcmpServer m_server;
    std::string m_missing;
};

TEST_F(CcmpServerPeerTest, AnswersByKindAndConferenceInOrderAndKeepsEveryRequest)
{
    const std::string blueprints = TestPeers::CCcmpServer::Blueprints({"xcon:bp1@conf.test"});
    // The second argument picks the conference: "-" is a request without a confObjID, "*" one that
    // has no rule of its own. A bare number answers with that status, while Body answers 200 with
    // the text.
    m_server.Rule("blueprints", "-", {"503", m_server.Body(blueprints)});
    m_server.Rule("conf", "xcon:c1@conf.test",
                  {TestPeers::CCcmpServer::Redirect(302, m_server.ServiceUrl("https") + "/next"), "404"});
    m_server.Rule("conf", "*", {"410"});
    if (!StartPeer())
        QELTO_PEER_MISSING() << "CCMP server peer not available: " << m_missing;

    const std::string askBlueprints = CcmpPeerRequest("blueprints", "", "retrieve");
    EXPECT_EQ(503, CcmpPeerPost(m_server.ServiceUrl(), askBlueprints).status);
    const CcmpPeerAnswer second = CcmpPeerPost(m_server.ServiceUrl(), askBlueprints);
    EXPECT_EQ(200, second.status);
    EXPECT_EQ(blueprints, second.body);
    EXPECT_EQ(200, CcmpPeerPost(m_server.ServiceUrl(), askBlueprints).status) << "the last answer repeats";

    const CcmpPeerAnswer moved = CcmpPeerPost(m_server.ServiceUrl(), CcmpPeerRequest("conf", "xcon:c1@conf.test", "delete"));
    EXPECT_EQ(302, moved.status);
    EXPECT_EQ(m_server.ServiceUrl("https") + "/next", moved.location);
    EXPECT_EQ(404, CcmpPeerPost(m_server.ServiceUrl(), CcmpPeerRequest("conf", "xcon:c1@conf.test", "")).status);
    EXPECT_EQ(410, CcmpPeerPost(m_server.ServiceUrl(), CcmpPeerRequest("conf", "xcon:other@conf.test", "")).status);
    EXPECT_EQ(500, CcmpPeerPost(m_server.ServiceUrl(), CcmpPeerRequest("user", "", "")).status) << "no rule";
    // Text that is no XML is answered like a request without a rule, and it is still recorded,
    // with "?" as its kind.
    EXPECT_EQ(500, CcmpPeerPost(m_server.ServiceUrl(), "not xml").status);

    // A rule set again starts its answers anew.
    m_server.Rule("conf", "xcon:c1@conf.test", {"202", "201"});
    // The two earlier answers of this conference were used up by the 302 and the 404, so 202 shows
    // that the new list starts at its first entry.
    EXPECT_EQ(202, CcmpPeerPost(m_server.ServiceUrl(), CcmpPeerRequest("conf", "xcon:c1@conf.test", "")).status);

    const std::vector<TestPeers::CCcmpServer::CRequest> received = m_server.Received();
    // Eight requests came before the rule was set again and one after it; the ones answered with
    // an error count too.
    ASSERT_EQ(9u, received.size());
    std::vector<std::string> kinds;
    for (const auto& request : received)
        kinds.push_back(request.kind + " " + request.confObjID + " " + request.operation);
    EXPECT_EQ((std::vector<std::string>{"blueprints - retrieve", "blueprints - retrieve", "blueprints - retrieve",
                                        "conf xcon:c1@conf.test delete", "conf xcon:c1@conf.test -",
                                        "conf xcon:other@conf.test -", "user - -", "? - -",
                                        "conf xcon:c1@conf.test -"}),
              kinds);
    EXPECT_EQ("http", received[0].scheme);
    EXPECT_EQ("/ccmp", received[0].path);
    EXPECT_EQ("application/ccmp+xml", received[0].contentType);
    EXPECT_EQ("127.0.0.1:" + std::to_string(m_server.Port()), received[0].host);
    EXPECT_EQ(askBlueprints, received[0].body);
}

TEST_F(CcmpServerPeerTest, HttpsWithTheTestCaAndAnEmptyReply)
{
    // "empty" closes the connection without a reply, which curl reports as CURLE_GOT_NOTHING. It
    // uses up its turn like any other answer, so the next request gets the body.
    m_server.Rule("confs", "*", {"empty", m_server.Body(TestPeers::CCcmpServer::Confs({"xcon:c1@conf.test"}))});
    if (!StartPeer())
        QELTO_PEER_MISSING() << "CCMP server peer not available: " << m_missing;
    const std::string ask = CcmpPeerRequest("confs", "", "");

    EXPECT_EQ(CURLE_GOT_NOTHING, CcmpPeerPost(m_server.ServiceUrl("https"), ask, m_certs.Path("ca.pem")).result);
    const CcmpPeerAnswer trusted = CcmpPeerPost(m_server.ServiceUrl("https"), ask, m_certs.Path("ca.pem"));
    EXPECT_EQ(200, trusted.status);
    EXPECT_NE(std::string::npos, trusted.body.find("<info:uri>xcon:c1@conf.test</info:uri>"));

    // This CA did not sign the server's certificate, so curl gives up during the handshake and the
    // peer's count stays at the two requests before it.
    TempDir otherDir;
    TestCa::CFolder other(otherDir.Path());
    other.Ca("ca", "Another CA");
    ASSERT_TRUE(other.Ok()) << other.Error();
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, CcmpPeerPost(m_server.ServiceUrl("https"), ask, other.Path("ca.pem")).result);
    ASSERT_EQ(2u, m_server.Received().size()) << "a refused handshake sends no request";
    EXPECT_EQ("https", m_server.Received()[1].scheme);
}

} // namespace
