// The calendar server peer: answers from its table in order, its byte-for-byte
// body and header checks, its logins, a request that hangs, and the change
// notifications it sends to the call-back. Spoken to with libcurl directly.
#include "testing/DavServerPeer.h"
#include "testing/RequirePeer.h"
#include "testing/UdpReceiver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// What one Send brought back. headers gathers the header lines of every response in the exchange,
// so a digest login leaves those of the 401 and of the final answer in it.
struct DavAnswer {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string headers;
    std::string body;
};

// Serves as both body and header callback, since both targets are strings. libcurl calls it
// repeatedly, and a return value other than the full length would abort the transfer.
size_t KeepText(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// One request with the method, headers and body; a digest login when a user
// is given; at most timeoutMs.
DavAnswer Send(const std::string& url, const std::string& method, const std::vector<std::string>& headers,
               const std::string& body, const std::string& user = "", const std::string& password = "",
               long timeoutMs = 20000)
{
    DavAnswer answer;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Changes only the method word. Whether a body goes out depends on POSTFIELDS below, so an
    // empty body leaves a request without one.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepText);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    if (!body.empty())
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    // With digest as the only method allowed, curl first asks without credentials, takes the
    // server's challenge and then repeats the request with its answer. One Send can therefore
    // reach the peer twice, and status is that of the last response.
    if (!user.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_DIGEST);
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    answer.result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return answer;
}

const char kFolder[] = "/exchange/ann/Calendar/";

class DavServerPeerTest : public ::testing::Test {
protected:
    // A missing peer ends only this function, not the test that called it. That is why each test
    // checks HasFatalFailure and IsSkipped straight after Start.
    void Start()
    {
        std::string error;
        if (!m_server.Start(error))
            QELTO_PEER_MISSING() << "calendar server peer not available: " << error;
    }
    std::string Url() const { return m_server.Url(kFolder); }

    TestPeers::CDavServer m_server;
};

TEST_F(DavServerPeerTest, AnswersInOrderAndKeepsTheLast)
{
    const std::string reply = TestPeers::CDavServer::Multistatus(
        {TestPeers::CDavServer::Response("/x/1.EML", "HTTP/1.1 200 OK", {{"d:subject", "A & B"}})});
    // Two answers for the same method and path form a queue: the first request gets 207, the
    // second and later ones 302. The peer puts its own address in place of @PEER@, as its port
    // need not be known here.
    m_server.Answer("SEARCH", kFolder, 207, {"Content-Type: text/xml"}, reply);
    m_server.Answer("SEARCH", kFolder, 302, {"Location: @PEER@/moved/"});
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    DavAnswer first = Send(Url(), "SEARCH", {}, "");
    EXPECT_EQ(207, first.status);
    EXPECT_EQ(reply, first.body);
    EXPECT_NE(std::string::npos, first.body.find("A &amp; B"));
    for (int i = 0; i < 2; ++i) {
        DavAnswer later = Send(Url(), "SEARCH", {}, "");
        EXPECT_EQ(302, later.status);
        EXPECT_NE(std::string::npos, later.headers.find("Location: " + m_server.Url("/moved/")));
    }
    // A path outside the table gets 404 but is still recorded: one 207, two 302 and this one make
    // 4 requests, 3 of them for kFolder.
    EXPECT_EQ(404, Send(m_server.Url("/other/"), "SEARCH", {}, "").status);
    EXPECT_EQ(4, static_cast<int>(m_server.ReceivedRequests().size()));
    EXPECT_EQ(3, m_server.Received("SEARCH", kFolder));
}

TEST_F(DavServerPeerTest, ChecksBodiesByteForByteAndHeaders)
{
    const std::string body = "<d:propfind xmlns:d=\"DAV:\">\r\n</d:propfind>";
    m_server.Answer("PROPFIND", kFolder, 207, {}, TestPeers::CDavServer::Multistatus({}));
    m_server.ExpectBody("PROPFIND", kFolder, body);
    // A plain entry must arrive with that very value; a leading "!" means the header must not
    // arrive at all.
    m_server.ExpectHeaders("PROPFIND", kFolder, {"Depth: 0", "!Range"});
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    EXPECT_EQ(207, Send(Url(), "PROPFIND", {"Depth: 0"}, body).status);
    // Each row breaks one rule and keeps the others, so the reason in the reply can come from that
    // rule alone. The first differs from the expected body only by a line end after it.
    const struct {
        std::vector<std::string> headers;
        std::string body;
        const char* reason;
    } kBad[] = {
        {{"Depth: 0"}, body + "\r\n", "body differs"},
        {{"Depth: 1"}, body, "header Depth"},
        {{"Depth: 0", "Range: rows=0-4"}, body, "header Range must be absent"},
    };
    for (const auto& bad : kBad) {
        DavAnswer answer = Send(Url(), "PROPFIND", bad.headers, bad.body);
        EXPECT_EQ(400, answer.status) << bad.reason;
        EXPECT_NE(std::string::npos, answer.body.find(bad.reason)) << answer.body;
    }
    EXPECT_NE(std::string::npos, m_server.Failures().find("header Depth"));
    const std::vector<std::string> kept = m_server.ReceivedRequests("PROPFIND", kFolder);
    // Refused requests are kept beside the accepted one: 1 good and 3 bad. The good one came
    // first, so it is kept[0].
    ASSERT_EQ(4u, kept.size());
    EXPECT_NE(std::string::npos, kept[0].find("Depth: 0\r\n"));
    // The body starts after the blank line that ends the headers; the 4 skips its "\r\n\r\n".
    EXPECT_EQ(body, kept[0].substr(kept[0].find("\r\n\r\n") + 4));
}

TEST_F(DavServerPeerTest, AsksForADigestLogin)
{
    m_server.Answer("PROPFIND", kFolder, 207, {}, TestPeers::CDavServer::Multistatus({}));
    m_server.RequireLogin("digest", "DOM\\ann", "pw-4411");
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    DavAnswer none = Send(Url(), "PROPFIND", {}, "");
    EXPECT_EQ(401, none.status);
    EXPECT_NE(std::string::npos, none.headers.find("WWW-Authenticate: Digest realm=\"exchange\""));
    EXPECT_EQ(401, Send(Url(), "PROPFIND", {}, "", "DOM\\ann", "wrong").status);
    EXPECT_EQ(207, Send(Url(), "PROPFIND", {}, "", "DOM\\ann", "pw-4411").status);
    EXPECT_EQ(1u, m_server.ReceivedRequests().size());
    // The request without a login is refused once, the wrong password twice (the challenge, then
    // the bad answer) and the right one once for its challenge: 1 + 2 + 1 = 4. Only the final
    // repeat is accepted.
    EXPECT_EQ(4u, m_server.RefusedRequests().size()) << "each digest login is asked for once";
}

TEST_F(DavServerPeerTest, HangsARequestUntilTheClientGoes)
{
    // The hang holds for one request: the first SEARCH gets no answer until curl's 500 ms run out,
    // and the second gets the 207 from the table.
    m_server.Hang("SEARCH", kFolder);
    m_server.Answer("SEARCH", kFolder, 207);
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, Send(Url(), "SEARCH", {}, "", "", "", 500).result);
    EXPECT_EQ(207, Send(Url(), "SEARCH", {}, "").status);
}

TEST_F(DavServerPeerTest, SendsNotificationsToTheCallBack)
{
    UdpReceiver client;
    ASSERT_NE(0, client.Port());
    m_server.Answer("SUBSCRIBE", kFolder, 200, {"Subscription-id: 12"});
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    // The peer learns where to send from the Call-Back header of a SUBSCRIBE, so before one it has
    // no address to notify.
    EXPECT_NE("sent", m_server.Notify("12")) << "nothing subscribed yet";
    const std::string callBack = "Call-Back: httpu://127.0.0.1:" + std::to_string(client.Port()) + "/510";
    DavAnswer subscribed = Send(Url(), "SUBSCRIBE", {callBack}, "");
    EXPECT_NE(std::string::npos, subscribed.headers.find("Subscription-id: 12"));
    // One notification can carry several ids, and the peer sends the list as given, although 12 is
    // the only id its answer handed out.
    ASSERT_EQ("sent", m_server.Notify("12,15"));
    EXPECT_EQ(TestPeers::CDavServer::NotificationText("12,15"), client.Receive());
    ASSERT_EQ("sent", m_server.NotifyRaw("garbage", "127.0.0.2"));
    EXPECT_EQ("garbage", client.Receive());
}

// A file of the peer's table it cannot write (its place taken here, a full
// disk elsewhere) fails the test where it is put, not later as an answer
// the server never had.
TEST(DavServerPeerFiles, AFileThatCannotBeWrittenFailsWhereItIsPut)
{
    // The using lines make these two members of the base public in this local type, so the test
    // can call them. The server is never started.
    struct Peer : TestPeers::CDavServer {
        using CScriptedHttpPeer::Put;
        using CScriptedHttpPeer::Root;
    } peer;
    // A folder now stands where the file "taken" would go, so opening it for writing fails
    // whatever rights the test runs with.
    std::filesystem::create_directories(peer.Root() + "/taken");
    // Passes only if Put raises exactly one non-fatal failure containing this text; the failure is
    // caught here and does not count against the test.
    EXPECT_NONFATAL_FAILURE(peer.Put("taken", "x"), "cannot write");
}

} // namespace
