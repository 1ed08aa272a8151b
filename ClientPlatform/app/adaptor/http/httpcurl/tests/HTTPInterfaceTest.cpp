// Requests against the fixture server: what the server receives, what the
// response holds, and the failure codes.
#include "HTTPTestLogs.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/TextConversion.h"
#include "testing/HttpPeers.h"
#include "testing/HttpTestSettings.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using TestPeers::CHttpServer;
using Utils::CStringW;

namespace {

// The echo's lines up to the blank line, and the body after it.
void SplitEcho(const CStringW& data, std::vector<std::string>& lines, std::string& body)
{
    const std::string text = TestText::Utf8(data);
    const size_t end = text.find("\r\n\r\n");
    std::istringstream head(text.substr(0, end));
    for (std::string line; std::getline(head, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    body = end == std::string::npos ? std::string() : text.substr(end + 4);
}

class HTTPInterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_fixture = new CHttpServer(HTTPTestLogs::Folder());
        if (!s_fixture->Start(s_error)) {
            delete s_fixture;
            s_fixture = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_fixture;
        s_fixture = nullptr;
    }
    void SetUp() override
    {
        if (!s_fixture)
            QELTO_PEER_MISSING() << "fixture server not available: " << s_error;
    }
    static CStringW Url(const std::string& path) { return TestText::Wide(s_fixture->Url(path)); }

    static CHttpServer* s_fixture;
    static std::string s_error;
    CHTTPInterface m_client;
};

CHttpServer* HTTPInterfaceTest::s_fixture = nullptr;
std::string HTTPInterfaceTest::s_error;

TEST_F(HTTPInterfaceTest, RequestsAsTheServerReceivesThem)
{
    struct Case {
        const wchar_t* method;
        const wchar_t* body;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> headers;
        std::vector<std::string> expectedLines;  // in this order, others may lie between
        std::string expectedBody;
        std::vector<std::string> absent;         // header names (lower case) that must not come
    } cases[] = {
        {L"GET", L"", {{L"SOAPAction", L"\"urn:x\""}},
         {"GET /echo HTTP/1.1", "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0)", "SOAPAction: \"urn:x\"",
          "Pragma: no-cache", "Cache-Control: no-cache", "Expires: 0"},
         "", {"content-length"}},
        // A caller's own Cache-Control, in any case, is the only one.
        {L"GET", L"", {{L"cache-control", L"max-age=5"}},
         {"GET /echo HTTP/1.1", "cache-control: max-age=5", "Pragma: no-cache", "Expires: 0"}, "", {}},
        // A body puts any method in POST mode, with the method's own name.
        {L"DELETE", L"caf\u00e9", {},
         {"DELETE /echo HTTP/1.1", "Content-Length: 5"}, "caf\xc3\xa9", {}},
        {L"PROPFIND", L"<a/>", {{L"Depth", L"1"}},
         {"PROPFIND /echo HTTP/1.1", "Depth: 1", "Content-Length: 4"}, "<a/>", {}},
        // POST without a body sends none (and never reads standard input).
        {L"POST", L"", {}, {"POST /echo HTTP/1.1", "Content-Length: 0"}, "", {}},
        {L"PUT", L"", {}, {"PUT /echo HTTP/1.1"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestText::Utf8(c.method));
        CHTTPRequest request;
        request.m_sAction = c.method;
        request.m_sData = c.body;
        for (const auto& header : c.headers)
            request.GetHeaderInfo().SetHeader(header.first, header.second);
        CHTTPResponse response;
        ASSERT_EQ(m_client.RequestURL(Url("/echo"), request, response, true, true), HTTP_ERROR_NONE);
        EXPECT_EQ(response.GetStatusCode(), 200);
        std::vector<std::string> lines;
        std::string body;
        SplitEcho(response.m_sData, lines, body);
        size_t at = 0;
        for (const std::string& expected : c.expectedLines) {
            while (at < lines.size() && lines[at] != expected)
                ++at;
            EXPECT_LT(at, lines.size()) << "missing or out of order: " << expected << "\n"
                                        << TestText::Utf8(response.m_sData);
        }
        int cacheControls = 0;
        for (const std::string& line : lines) {
            std::string lower = line;
            for (char& ch : lower)
                ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
            cacheControls += lower.rfind("cache-control:", 0) == 0;
            for (const std::string& name : c.absent)
                EXPECT_NE(lower.rfind(name + ":", 0), 0u) << line;
        }
        EXPECT_EQ(cacheControls, 1);
        EXPECT_EQ(body, c.expectedBody);
    }
}

TEST_F(HTTPInterfaceTest, ConditionalRequestAndInterimContinue)
{
    CHTTPRequest request;
    request.m_sAction = L"POST";
    request.m_lastModified = Utils::CDateTime(784111777);  // Sun, 06 Nov 1994 08:49:37 GMT
    request.m_sETag = L"\"v1\"";
    // A body this large makes libcurl ask for "100 Continue" first: the
    // header block then holds two responses and the last one counts.
    request.m_sData = CStringW(std::wstring(1100000, L'b').c_str());
    CHTTPResponse response;
    ASSERT_EQ(m_client.RequestURL(Url("/echo"), request, response, true, true), HTTP_ERROR_NONE);
    EXPECT_EQ(response.GetStatusCode(), 200);
    EXPECT_EQ(response.GetHeaderInfo().GetReason(), L"OK");
    CStringW type;
    EXPECT_TRUE(response.GetHeaderInfo().GetHeader(L"Content-Type", type));
    std::vector<std::string> lines;
    std::string body;
    SplitEcho(response.m_sData, lines, body);
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Expect: 100-continue"));
    EXPECT_TRUE(has("If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_TRUE(has("If-None-Match: \"v1\""));
    EXPECT_EQ(body.size(), 1100000u);
}

TEST_F(HTTPInterfaceTest, HeadGivesTheHeaderBlockAsData)
{
    CHTTPRequest request;
    request.m_sAction = L"HEAD";
    CHTTPResponse response;
    ASSERT_EQ(m_client.RequestURL(Url("/utf8"), request, response, true, true), HTTP_ERROR_NONE);
    EXPECT_EQ(response.GetStatusCode(), 200);
    EXPECT_TRUE(response.m_sData.StartsWith(L"HTTP/1.1 200 OK\r\n")) << TestText::Utf8(response.m_sData);
    EXPECT_TRUE(response.m_sData.Contains(L"Content-Length: 10\r\n"));
    CStringW length;
    EXPECT_TRUE(response.GetHeaderInfo().GetHeader(L"content-length", length));
    EXPECT_EQ(length, L"10");
}

TEST_F(HTTPInterfaceTest, StatusAndBodyOfTheResponse)
{
    struct Case {
        std::string path;
        int result;
        int status;
        CStringW data;
        int retryAfter;
    } cases[] = {
        {"/status/204", HTTP_ERROR_EMPTY_BODY, 204, L"", -1},
        {"/status/304", HTTP_ERROR_EMPTY_BODY, 304, L"", -1},
        {"/status/404", HTTP_ERROR_NONE, 404, L"status 404", -1},
        {"/status/503?retry=7", HTTP_ERROR_NONE, 503, L"status 503", 7},
        // UTF-16 with its mark, read up to the first NUL character.
        {"/utf16", HTTP_ERROR_NONE, 200, L"\uFEFF#ok\u00e9", -1},
        // FF FE without "#" is no UTF-16 mark: the bytes go the UTF-8 way.
        {"/notutf16", HTTP_ERROR_NONE, 200, L"\u00ff\u00feA", -1},
        {"/utf8", HTTP_ERROR_NONE, 200, L"h\u00e9llo \u20ac", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(m_client.RequestURL(Url(c.path), request, response, true, true), c.result);
        EXPECT_EQ(response.GetStatusCode(), c.status);
        EXPECT_EQ(response.GetRetryAfter(), c.retryAfter);
        EXPECT_EQ(response.m_sData, c.data) << TestText::Utf8(response.m_sData);
        EXPECT_EQ(response.m_rawBody.GetData(), nullptr);
    }
}

TEST_F(HTTPInterfaceTest, RawBodyAndMaximumDownloadSize)
{
    CHTTPRequest raw(true);
    raw.m_sAction = L"GET";
    CHTTPResponse response;
    ASSERT_EQ(m_client.RequestURL(Url("/big"), raw, response, true, true), HTTP_ERROR_NONE);
    EXPECT_EQ(response.m_rawBody.GetLength(), 1000);
    EXPECT_TRUE(response.m_sData.IsEmpty());

    LogCapture log;
    CHTTPRequest request;
    request.m_sAction = L"GET";
    CHTTPResponse limited;
    limited.m_nMaxDownloadSize = 999;
    EXPECT_EQ(m_client.RequestURL(Url("/big"), request, limited, true, true), HTTP_ERROR_INTERFACE);
    EXPECT_TRUE(log.Contains("WriteCallback(): Content Length is crossing maximum download size."));
    limited.m_nMaxDownloadSize = 1000;
    EXPECT_EQ(m_client.RequestURL(Url("/big"), request, limited, true, true), HTTP_ERROR_NONE);
}

// A chunked body is read whole; one that never ends is refused once it
// passes the maximum download size, long before the transfer's time-out,
// holding no more than the maximum.
TEST_F(HTTPInterfaceTest, ChunkedBodyAndMaximumDownloadSize)
{
    CHTTPRequest raw(true);
    raw.m_sAction = L"GET";
    CHTTPResponse whole;
    ASSERT_EQ(m_client.RequestURL(Url("/chunked?size=3000000"), raw, whole, true, true), HTTP_ERROR_NONE);
    EXPECT_EQ(whole.m_rawBody.GetLength(), 3000000);
    EXPECT_FALSE(whole.m_bBeyondMaxDownloadSize);

    LogCapture log;
    m_client.SetTimeout(60);
    CHTTPResponse endless;
    endless.m_nMaxDownloadSize = 1 << 20;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_client.RequestURL(Url("/chunked"), raw, endless, true, true), HTTP_ERROR_INTERFACE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(endless.m_bBeyondMaxDownloadSize);
    EXPECT_TRUE(log.Contains("WriteCallback(): Data is crossing maximum download size."));
    EXPECT_LE(endless.m_rawBody.GetLength(), 1 << 20);
    EXPECT_LE(endless.m_rawBody.GetCapacity(), (1 << 20) + 1);
}

TEST_F(HTTPInterfaceTest, FailureCodes)
{
    const int closedPort = TestPeers::FreePort();
    HTTPTestLogs::AddSecret("Url-pw-7310-secret");
    struct Case {
        std::string url;
        int result;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", HTTP_ERROR_CONNECT},
        // A password in the URL stays out of the failure's log line.
        {"http://u:Url-pw-7310-secret@127.0.0.1:" + std::to_string(closedPort) + "/", HTTP_ERROR_CONNECT},
        {"http://", HTTP_ERROR_MALFORMED_URL},
        // Only http and https, whoever hands over the URL.
        {"file:///etc/passwd", HTTP_ERROR_UNSUPPORTED_PROTOCOL},
        {"ftp://127.0.0.1:" + std::to_string(closedPort) + "/", HTTP_ERROR_UNSUPPORTED_PROTOCOL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(m_client.RequestURL(TestText::Wide(c.url), request, response, true, true), c.result);
        EXPECT_EQ(response.GetStatusCode(), 0);
        EXPECT_TRUE(response.m_sData.IsEmpty());
    }
}

TEST_F(HTTPInterfaceTest, LocalInterface)
{
    struct Case {
        const wchar_t* localInterface;
        int result;
    } cases[] = {
        {L"127.0.0.1", HTTP_ERROR_NONE},
        {L"if!no-such-if0", HTTP_ERROR_INTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestText::Utf8(c.localInterface));
        CHTTPInterface client;
        client.SetLocalInterface(c.localInterface);
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(client.RequestURL(Url("/utf8"), request, response, true, true), c.result);
    }
}

TEST_F(HTTPInterfaceTest, TimeOutOfAStalledServer)
{
    m_client.SetTimeout(1);
    CHTTPRequest request;
    request.m_sAction = L"GET";
    CHTTPResponse response;
    EXPECT_EQ(m_client.RequestURL(Url("/stall?seconds=15"), request, response, true, true), HTTP_ERROR_TIMEOUT);
    EXPECT_EQ(m_client.GetErrorText(HTTP_ERROR_TIMEOUT), L"The operation timed out");
}

TEST_F(HTTPInterfaceTest, UrlTextAsksInTheLanguageInUse)
{
    TestHttp::CScopedSettings settings;
    settings->languageInUse = L"German";
    const CStringW text = m_client.GetURLText(Url("/echo"));
    EXPECT_TRUE(text.StartsWith(L"GET /echo HTTP/1.1")) << TestText::Utf8(text);
    EXPECT_TRUE(text.Contains(L"\r\nAccept-Language: de\r\n")) << TestText::Utf8(text);
    EXPECT_TRUE(m_client.GetURLText(TestText::Wide("http://127.0.0.1:" + std::to_string(TestPeers::FreePort()) + "/")).IsEmpty());
}

TEST_F(HTTPInterfaceTest, ProcessWideCleanupAndANewStart)
{
    CHTTPInterface::Cleanup();
    CHTTPInterface::Cleanup();  // a second time does nothing
    CHTTPRequest request;
    request.m_sAction = L"GET";
    CHTTPResponse response;
    EXPECT_EQ(m_client.RequestURL(Url("/utf8"), request, response, true, true), HTTP_ERROR_NONE);
}

} // namespace

TEST(BaseHTTPInterface, PerformsNoTransfer)
{
    IBaseHTTPInterface base;
    CHTTPRequest request;
    CHTTPResponse response;
    response.m_sData = L"old";
    response.GetHeaderInfo().SetStatusCode(200);
    EXPECT_EQ(base.RequestURL(L"http://127.0.0.1/", request, response, true, true), HTTP_ERROR_NOT_IMPLEMENTED);
    EXPECT_TRUE(response.m_sData.IsEmpty());
    EXPECT_EQ(response.GetStatusCode(), 0);
    EXPECT_TRUE(base.GetUserAgent().IsEmpty());
    EXPECT_EQ(base.GetAuthMode(), IBaseHTTPInterface::AUTH_MODE_SERVER);
    EXPECT_EQ(base.GetErrorText(-1), L"An unknown error occurred");
}

TEST(BaseHTTPInterface, TheClientKeepsItsOwnerAndTheBaseIgnoresIt)
{
    int owner = 0;
    IBaseHTTPInterface base;
    base.SetOwner(&owner);  // nothing to keep, nothing to fail

    CHTTPInterface client;
    EXPECT_EQ(client.GetOwner(), nullptr);
    IBaseHTTPInterface& asBase = client;
    asBase.SetOwner(&owner);
    EXPECT_EQ(client.GetOwner(), &owner);
    // Kept only: the client's requests and settings go on as before.
    EXPECT_EQ(asBase.ReservedOperation(1, 2), 0);
    asBase.SetOwner(nullptr);
    EXPECT_EQ(client.GetOwner(), nullptr);
}
