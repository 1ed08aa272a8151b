// RequestURLCached against apache2: its ETag and Last-Modified make the
// second request conditional, and the 304 is answered from the cache file.
#include "HTTPTestLogs.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/TextConversion.h"
#include "testing/HttpPeers.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(HTTPCachedServerTest, ConditionalRequestsAnsweredFromTheCacheFile)
{
    TestPeers::CApache apache(HTTPTestLogs::Folder());
    std::string error;
    if (!apache.Start(error, "dave", "Ca-pw-7710-secret", "erin", "Ca-pw-7711-secret"))
        QELTO_PEER_MISSING() << "apache2 not available: " << error;
    HTTPTestLogs::AddSecret("Ca-pw-7710-secret");
    HTTPTestLogs::AddSecret("Ca-pw-7711-secret");

    TempDir files;
    const ScopedEnv home("QELTO_AGENT_HOME", files.Path().c_str());
    const std::string copy = files.Path() + "/index.copy";
    const Utils::CStringW url = Utils::MultiByteToWideString(apache.Url("/index.txt").c_str());
    CHTTPInterface client;
    auto fetch = [&](CHTTPResponse& response) {
        CHTTPRequest request(false, true);
        request.m_sCacheFilePath = Utils::MultiByteToWideString(copy.c_str());
        return client.RequestURLCached(url, request, response, true, true);
    };

    // First: an ordinary 200, written to the cache file.
    CHTTPResponse first;
    ASSERT_EQ(HTTP_ERROR_NONE, fetch(first));
    EXPECT_EQ(200, first.GetStatusCode());
    EXPECT_EQ(std::wstring(L"plain page\n"), first.m_sData.GetString());
    EXPECT_EQ("plain page\n", TestFiles::ReadFileText(copy));

    // Second: the server answers 304 and the body comes from the file.
    CHTTPResponse second;
    ASSERT_EQ(HTTP_ERROR_NONE, fetch(second));
    EXPECT_EQ(304, second.GetStatusCode());
    EXPECT_EQ(std::wstring(L"plain page\n"), second.m_sData.GetString());

    // With the file gone the request is sent once more without conditions
    // and the file comes back.
    ASSERT_EQ(0, std::remove(copy.c_str()));
    CHTTPResponse third;
    ASSERT_EQ(HTTP_ERROR_NONE, fetch(third));
    EXPECT_EQ(200, third.GetStatusCode());
    EXPECT_EQ("plain page\n", TestFiles::ReadFileText(copy));
}

} // namespace
