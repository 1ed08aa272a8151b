#include "adaptor/http/httpcurl/HTTPHeaderInfo.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Utils::CStringW;

namespace {

struct ParseCase {
    const char* label;
    const wchar_t* block;
    int32_t status;
    const wchar_t* reason;
    std::vector<std::pair<std::wstring, std::wstring>> headers;
    int32_t retryAfter;
};

std::vector<std::pair<std::wstring, std::wstring>> HeadersOf(const CHTTPHeaderInfo& info)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    CHTTPHeader header;
    for (int i = 0; info.GetHeaderAt(i, header); ++i)
        out.emplace_back(header.m_sName.GetString(), header.m_sValue.GetString());
    return out;
}

} // namespace

TEST(HTTPHeaderInfoParse, Table)
{
    const ParseCase cases[] = {
        {"interim 100 then 200", L"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n",
         200, L"OK", {{L"Content-Length", L"5"}}, -1},
        {"401 challenge then 200",
         L"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\"\r\n\r\n"
         L"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n",
         200, L"OK", {{L"Server", L"x"}}, -1},
        {"no reason, 200", L"HTTP/1.1 200\r\nServer: x\r\n", 200, L"", {{L"Server", L"x"}}, -1},
        {"no reason, 404", L"HTTP/1.1 404\r\nContent-Length: 9\r\n", 404, L"", {{L"Content-Length", L"9"}}, -1},
        {"no reason, 500", L"HTTP/1.1 500\r\n\r\n", 500, L"", {}, -1},
        {"no reason, HTTP/1.0 503", L"HTTP/1.0 503\r\nRetry-After: 5\r\n", 503, L"", {{L"Retry-After", L"5"}}, 5},
        {"no reason after an interim 100", L"HTTP/1.1 100\r\n\r\nHTTP/1.1 404\r\n\r\n", 404, L"", {}, -1},
        {"an empty reason", L"HTTP/1.1 404 \r\n", 404, L"", {}, -1},
        {"HTTP/2 without reason", L"HTTP/2 404\r\nServer: x\r\n", 404, L"", {{L"Server", L"x"}}, -1},
        {"HTTP inside a value does not move the start",
         L"HTTP/1.1 503 Service Unavailable\r\nVia: HTTP/1.1 proxy\r\nServer: HTTPd\r\nRetry-After: 120\r\n\r\n",
         503, L"Service Unavailable",
         {{L"Via", L"HTTP/1.1 proxy"}, {L"Server", L"HTTPd"}, {L"Retry-After", L"120"}}, 120},
        {"Retry-After as a date", L"HTTP/1.1 503 Busy\r\nRetry-After: Fri, 31 Dec 1999 23:59:59 GMT\r\n", 503,
         L"Busy", {{L"Retry-After", L"Fri, 31 Dec 1999 23:59:59 GMT"}}, -1},
        {"multi-word reason, trimmed pairs", L"HTTP/1.0 404 Not Found\r\n  X-A  :\t a:b \r\n", 404, L"Not Found",
         {{L"X-A", L"a:b"}}, -1},
        {"non-numeric code", L"HTTP/1.1 abc OK\r\n", -1, L"OK", {}, -1},
        {"no status line", L"Content-Type: text/xml\r\n", 0, L"", {{L"Content-Type", L"text/xml"}}, -1},
        {"malformed lines skipped", L"HTTP/1.1 200 OK\r\nno colon here\r\n: empty name\r\nX-Ok: 1\r\n", 200, L"OK",
         {{L"X-Ok", L"1"}}, -1},
        {"empty block", L"", 0, L"", {}, -1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        CHTTPHeaderInfo info;
        info.SetHeader(L"Stale", L"1");
        info.Parse(c.block);
        EXPECT_EQ(info.GetStatusCode(), c.status);
        EXPECT_EQ(std::wstring(info.GetReason().GetString()), c.reason);
        EXPECT_EQ(HeadersOf(info), c.headers);
        EXPECT_EQ(info.GetRetryAfter(), c.retryAfter);
    }
}

// A sloppy server's status lines, read as libcurl reads them.
TEST(HTTPHeaderInfoParse, SloppyStatusLines)
{
    const struct {
        const wchar_t* line;
        int32_t status;
        const wchar_t* reason;
    } cases[] = {
        {L"HTTP/1.1  404 Not Found", 404, L"Not Found"},
        {L"HTTP/1.1 404\tNot Found", 404, L"Not Found"},
        {L"HTTP/1.1 500Internal Server Error", 500, L"Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line);
        CHTTPHeaderInfo info;
        info.Parse(CStringW(c.line) + L"\r\nServer: x\r\n");
        EXPECT_EQ(info.GetStatusCode(), c.status);
        EXPECT_EQ(std::wstring(info.GetReason().GetString()), c.reason);
        EXPECT_EQ(HeadersOf(info), (std::vector<std::pair<std::wstring, std::wstring>>{{L"Server", L"x"}}));
    }
}

TEST(HTTPHeaderInfoParse, MalformedLineIsLogged)
{
    LogCapture log;
    CHTTPHeaderInfo info;
    info.Parse(L"HTTP/1.1 200 OK\r\ngarbage\r\n");
    EXPECT_EQ(info.GetCount(), 0);
    EXPECT_TRUE(log.Contains("skipped a malformed header line"));
}

TEST(HTTPHeaderInfo, LookupsIgnoreCaseAndTakeTheFirst)
{
    CHTTPHeaderInfo info;
    info.Parse(L"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nX-Num: 0x1F\r\nX-Num: 7\r\nX-Bad: ten\r\n"
               L"Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n");
    CStringW value = L"old";
    EXPECT_TRUE(info.GetHeader(L"content-type", value));
    EXPECT_EQ(value, L"text/xml");
    EXPECT_FALSE(info.GetHeader(L"Missing", value));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(info.FindHeader(L"x-num"), 1);
    EXPECT_EQ(info.FindHeader(L"Missing"), -1);

    int32_t number = 0;
    EXPECT_TRUE(info.GetHeaderInt(L"X-NUM", number));
    EXPECT_EQ(number, 31);
    EXPECT_TRUE(info.GetHeaderInt(L"X-Bad", number));
    EXPECT_EQ(number, -1);
    number = 0;
    EXPECT_FALSE(info.GetHeaderInt(L"Missing", number));
    EXPECT_EQ(number, -1);

    Utils::CDateTime when;
    EXPECT_TRUE(info.GetHeaderDate(L"last-modified", when));
    Utils::CDateTime expected;
    ASSERT_TRUE(expected.SetUtc(8, 49, 37, 6, 11, 1994, 0));
    EXPECT_EQ(when, expected);
    EXPECT_FALSE(info.GetHeaderDate(L"Date", when));

    CHTTPHeader header;
    EXPECT_FALSE(info.GetHeaderAt(-1, header));
    EXPECT_FALSE(info.GetHeaderAt(info.GetCount(), header));
}

TEST(HTTPHeaderInfo, SetHeaderReplacesTheFirstOnlyAndClearResets)
{
    CHTTPHeaderInfo info;
    info.Parse(L"HTTP/1.1 503 Busy\r\nSOAPAction: a\r\nSOAPAction: b\r\nRetry-After: 5\r\n");
    info.SetHeader(L"soapaction", L"c");
    info.SetHeader(L"X-New", L"d");
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"SOAPAction", L"c"}, {L"SOAPAction", L"b"}, {L"Retry-After", L"5"}, {L"X-New", L"d"}};
    EXPECT_EQ(HeadersOf(info), expected);

    info.Clear();
    EXPECT_EQ(info.GetCount(), 0);
    EXPECT_EQ(info.GetStatusCode(), 0);
    EXPECT_EQ(info.GetRetryAfter(), -1);
    EXPECT_TRUE(info.GetReason().IsEmpty());
}

TEST(HTTPHeaderInfo, AcceptLanguageTable)
{
    const struct {
        const wchar_t* language;
        const wchar_t* tag;  // empty: no header
    } cases[] = {
        {L"Arabic", L"ar"},   {L"Brazilian", L"pt-BR"}, {L"Chinese", L"zh-Hans"}, {L"Castellano", L"es-ES"},
        {L"Canadian", L"fr-CA"}, {L"C", L"fr-CA"},      {L"Dutch", L"nl"},        {L"English", L"en"},
        {L"German", L"de"},   {L"Hebrew", L"he"},       {L"Italian", L"it"},      {L"Japanese", L"ja"},
        {L"Korean", L"ko"},   {L"Latin American Spanish", L"es"}, {L"Portuguese", L"fr"}, {L"Russian", L"ru"},
        {L"French", L""},     {L"english", L""},        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.language));
        CHTTPHeaderInfo info;
        info.AddAcceptLanguage(c.language);
        CStringW value;
        EXPECT_EQ(info.GetHeader(L"Accept-Language", value), c.tag[0] != L'\0');
        EXPECT_EQ(value, c.tag);
    }

    CHTTPHeaderInfo existing;
    existing.SetHeader(L"accept-language", L"sv");
    existing.AddAcceptLanguage(L"German");
    EXPECT_EQ(HeadersOf(existing), (std::vector<std::pair<std::wstring, std::wstring>>{{L"accept-language", L"sv"}}));
}

TEST(HTTPHeaderInfo, LogTextMasksCredentials)
{
    CHTTPHeaderInfo info;
    info.SetHeader(L"Content-Type", L"text/xml");
    info.SetHeader(L"authorization", L"Basic dXNlcjpzZWNyZXQ=");
    info.SetHeader(L"Proxy-Authorization", L"Digest username=\"u\", response=\"abc123\"");
    const CStringW text = info.GetLogText();
    EXPECT_EQ(text, L"Content-Type: text/xml\r\nauthorization: ********\r\nProxy-Authorization: ********");
}
