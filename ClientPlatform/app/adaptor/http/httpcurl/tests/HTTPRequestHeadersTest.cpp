/*
 * Checks the exact header lines, in order, that BuildRequestHeaderLines makes from a request, and
 * that a value with a line break drops its whole header.
 */
#include "adaptor/http/httpcurl/HTTPRequestHeaders.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the lines into standard strings, so one comparison checks text, order and count together.
std::vector<std::wstring> LinesOf(const CHTTPRequest& request)
{
    const Utils::CArray<Utils::CStringW> lines = BuildRequestHeaderLines(request);
    std::vector<std::wstring> out;
    for (unsigned i = 0; i < lines.GetCount(); ++i)
        out.emplace_back(lines.GetAt(static_cast<int>(i))->GetString());
    return out;
}

} // namespace

TEST(HTTPRequestHeaders, OrderAndNoCacheDefaults)
{
    CHTTPRequest plain;
    EXPECT_EQ(LinesOf(plain),
              (std::vector<std::wstring>{L"Pragma: no-cache", L"Cache-Control: no-cache", L"Expires: 0"}));

    CHTTPRequest request;
    request.GetHeaderInfo().SetHeader(L"SOAPAction", L"\"urn:x\"");
    request.GetHeaderInfo().SetHeader(L"cache-control", L"max-age=60");
    request.m_sETag = L"\"abc\"";
    EXPECT_EQ(LinesOf(request), (std::vector<std::wstring>{L"SOAPAction: \"urn:x\"", L"cache-control: max-age=60",
                                                           L"If-None-Match: \"abc\"", L"Pragma: no-cache",
                                                           L"Expires: 0"}));
}

TEST(HTTPRequestHeaders, LineBreaksCannotForgeHeaders)
{
    LogCapture log;
    CHTTPRequest request;
    request.GetHeaderInfo().SetHeader(L"Authorization", L"Basic c2VjcmV0\r\nX-Forged: 1");
    request.GetHeaderInfo().SetHeader(L"X-Ok", L"1");
    // A lone line feed is enough: no If-None-Match line is expected at all, not even a shortened
    // one.
    request.m_sETag = L"\"e\"\nX-Forged: 2";
    EXPECT_EQ(LinesOf(request), (std::vector<std::wstring>{L"X-Ok: 1", L"Pragma: no-cache",
                                                           L"Cache-Control: no-cache", L"Expires: 0"}));
    // The log must name the dropped header but not show its value, which can hold a login.
    EXPECT_TRUE(log.Contains("header |Authorization| left out"));
    EXPECT_FALSE(log.Contains("c2VjcmV0"));
}
