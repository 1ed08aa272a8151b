#include "adaptor/http/httpcurl/HTTPMessage.h"

#include <gtest/gtest.h>

TEST(HTTPMessage, Defaults)
{
    CHTTPRequest request(true, false);
    EXPECT_TRUE(request.IsKeepRaw());
    EXPECT_FALSE(request.IsUseCache());
    EXPECT_TRUE(request.m_sAction.IsEmpty());
    EXPECT_TRUE(request.m_sCacheFilePath.IsEmpty());
    EXPECT_TRUE(request.m_sETag.IsEmpty());
    EXPECT_FALSE(request.m_lastModified.IsSet());

    CHTTPResponse response;
    EXPECT_EQ(response.GetStatusCode(), 0);
    EXPECT_EQ(response.GetRetryAfter(), -1);
    EXPECT_EQ(response.m_rawBody.GetData(), nullptr);
    EXPECT_EQ(response.m_nMaxDownloadSize, 0);
    EXPECT_FALSE(response.m_bBeyondMaxDownloadSize);
}

TEST(HTTPMessage, ResponseResetEmptiesEverything)
{
    CHTTPResponse response;
    response.m_sAction = L"x";
    response.m_sData = L"body";
    response.m_rawBody.Append("body", 4);
    response.m_nMaxDownloadSize = 100;
    response.m_bBeyondMaxDownloadSize = true;
    response.GetHeaderInfo().Parse(L"HTTP/1.1 503 Busy\r\nRetry-After: 9\r\n");
    ASSERT_EQ(response.GetRetryAfter(), 9);

    response.Reset();
    EXPECT_TRUE(response.m_sAction.IsEmpty());
    EXPECT_TRUE(response.m_sData.IsEmpty());
    EXPECT_EQ(response.m_rawBody.GetData(), nullptr);
    EXPECT_EQ(response.GetStatusCode(), 0);
    EXPECT_EQ(response.GetRetryAfter(), -1);
    EXPECT_TRUE(response.GetHeaderInfo().GetReason().IsEmpty());
    EXPECT_EQ(response.GetHeaderInfo().GetCount(), 0);
    EXPECT_FALSE(response.m_bBeyondMaxDownloadSize);
    EXPECT_EQ(response.m_nMaxDownloadSize, 100);  // a setting of the caller, not a result
}

TEST(HTTPMessage, RequestLogTextHidesCredentials)
{
    CHTTPRequest request;
    request.m_sAction = L"POST";
    request.m_sData = L"<password>hunter2</password>";
    request.GetHeaderInfo().SetHeader(L"Authorization", L"Basic aHVudGVyMg==");
    const Utils::CStringW text = request.GetLogText();
    EXPECT_EQ(text, L"POST\r\nAuthorization: ********");
}
