// A response taken as it arrives through the request's hooks, against the
// fixture server: the body in blocks with the progress, a HEAD's headers
// without a body, a transfer ended at the headers of a login challenge
// whose body is never read, a body sent as its bytes are, and options of the
// caller's own on the handle.
#include "HTTPTestLogs.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/http/httpcurl/HTTPTransferHooks.h"
#include "testing/HttpPeers.h"
#include "testing/RequirePeer.h"
#include "testing/TestText.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using TestPeers::CHttpServer;

namespace {

class HTTPTransferHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!m_server.Start(error))
            QELTO_PEER_MISSING() << "fixture server not available: " << error;
    }
    // Performs the request with hooks that record what they see; the hooks'
    // answers come from the test's own.
    int Run(const std::string& path, CHTTPRequest& request, CHTTPResponse& response)
    {
        auto hooks = std::make_shared<CHTTPTransferHooks>();
        hooks->headers = [this](const CHTTPResponse& seen) {
            statuses.push_back(seen.GetStatusCode());
            return seen.GetStatusCode() != stopAt;
        };
        hooks->body = [this](const char* bytes, size_t count) {
            body.append(bytes, count);
            return true;
        };
        hooks->progress = [this](int64_t received, int64_t, int64_t sent, int64_t) {
            lastReceived = received;
            lastSent = sent;
            return true;
        };
        request.m_hooks = hooks;
        return m_client.RequestURL(TestText::Wide(m_server.Url(path)), request, response, true, true);
    }

    CHttpServer m_server{HTTPTestLogs::Folder()};
    CHTTPInterface m_client;
    int stopAt = -1;
    std::vector<int> statuses;
    std::string body;
    int64_t lastReceived = 0;
    int64_t lastSent = 0;
};

TEST_F(HTTPTransferHooksTest, TheBodyGoesToItsHookAsItArrives)
{
    CHTTPRequest request(true);
    request.m_sAction = L"GET";
    CHTTPResponse response;
    EXPECT_EQ(Run("/chunked?size=300000", request, response), HTTP_ERROR_NONE);
    EXPECT_EQ(statuses, std::vector<int>{200});
    EXPECT_EQ(body, std::string(300000, 'c'));
    EXPECT_EQ(response.m_rawBody.GetLength(), 0) << "nothing kept besides";
    EXPECT_EQ(lastReceived, 300000);
}

// A HEAD through the hooks: its header block goes to the headers hook,
// parsed, and nothing to the body hook (without hooks it is the data).
TEST_F(HTTPTransferHooksTest, AHeadGivesItsHeadersAndNoBody)
{
    CHTTPRequest request(true);
    request.m_sAction = L"HEAD";
    CHTTPResponse response;
    EXPECT_EQ(Run("/utf8", request, response), HTTP_ERROR_NONE);
    EXPECT_EQ(statuses, std::vector<int>{200});
    EXPECT_EQ(body, "");
    Utils::CStringW length;
    EXPECT_TRUE(response.GetHeaderInfo().GetHeader(L"Content-Length", length));
    EXPECT_EQ(length, L"10");
    EXPECT_EQ(response.m_rawBody.GetLength(), 0);
}

// The server's 401 announces 512 MiB: the transfer ends at its headers,
// with them in the response, and the server sends little beyond what the
// connection's buffers take.
TEST_F(HTTPTransferHooksTest, AHeadersHookEndsTheTransferBeforeTheBody)
{
    m_server.Script("login", {"challenge-huge"});
    stopAt = 401;
    CHTTPRequest request(true);
    request.m_sAction = L"GET";
    CHTTPResponse response;
    EXPECT_EQ(Run("/login", request, response), HTTP_ERROR_CANCELED);
    EXPECT_EQ(response.GetStatusCode(), 401);
    Utils::CStringW challenge;
    EXPECT_TRUE(response.GetHeaderInfo().GetHeader(L"WWW-Authenticate", challenge));
    EXPECT_TRUE(body.empty());
    long long sent = -1;
    for (int i = 0; i < 200 && (sent = m_server.BodyBytesSent("login")) < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(sent, 0) << "the server still sends";
    EXPECT_LT(sent, TestPeers::SocketReceiveBufferMax() + 1024 * 1024);
}

TEST_F(HTTPTransferHooksTest, BytesToSendGoAsTheyAre)
{
    const std::string bytes("binary\0\x01\xff tail", 14);
    CHTTPRequest request(true);
    request.m_sAction = L"PUT";
    request.m_sendBytes = bytes;
    CHTTPResponse response;
    EXPECT_EQ(Run("/echo", request, response), HTTP_ERROR_NONE);
    EXPECT_EQ(body.substr(0, 14), "PUT /echo HTTP");
    EXPECT_EQ(body.substr(body.size() - bytes.size()), bytes);
    EXPECT_EQ(lastSent, static_cast<int64_t>(bytes.size()));
}

// The handle before the transfer: an option set there goes with the
// request; a refusal fails it before anything is sent.
TEST_F(HTTPTransferHooksTest, ThePrepareHookSetsItsOwnOptions)
{
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "set");
        auto hooks = std::make_shared<CHTTPTransferHooks>();
        hooks->prepare = [refuse](void* handle) {
            return !refuse && curl_easy_setopt(static_cast<CURL*>(handle), CURLOPT_COOKIE, "own=1") == CURLE_OK;
        };
        std::string echoed;
        hooks->body = [&echoed](const char* bytes, size_t count) {
            echoed.append(bytes, count);
            return true;
        };
        CHTTPRequest request(true);
        request.m_sAction = L"GET";
        request.m_hooks = hooks;
        CHTTPResponse response;
        const size_t before = m_server.Requests().size();
        const int result = m_client.RequestURL(TestText::Wide(m_server.Url("/echo")), request, response, true, true);
        EXPECT_EQ(result, refuse ? HTTP_ERROR_INTERFACE : HTTP_ERROR_NONE);
        EXPECT_EQ(echoed.find("\r\nCookie: own=1\r\n") != std::string::npos, !refuse) << echoed;
        EXPECT_EQ(m_server.Requests().size(), before + (refuse ? 0 : 1));
    }
}

} // namespace
