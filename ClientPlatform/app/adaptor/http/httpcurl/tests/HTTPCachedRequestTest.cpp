#include "adaptor/http/httpcurl/HTTPCache.h"

#include "CacheTestFiles.h"
#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using Utils::CStringW;

namespace {

// One resource on a fake server that answers conditional requests as a
// server does: 304 when the entity tag sent matches, or when no tag was sent
// and the resource is not newer than If-Modified-Since.
class FakeServer {
public:
    std::string body = "version 1";
    std::wstring etag = L"\"v1\"";                                  // empty: no ETag header
    std::wstring lastModified = L"Wed, 01 May 2019 10:00:00 GMT";   // empty: no Last-Modified header
    int failure = HTTP_ERROR_NONE;  // the result of a transfer that breaks off after the headers

    struct Seen {
        std::wstring ifNoneMatch;
        int64_t ifModifiedSince;
        bool keepRaw;
    };
    std::vector<Seen> seen;

    CHTTPCache::Transfer Transfer()
    {
        return [this](const CStringW&, CHTTPRequest& request, CHTTPResponse& response) {
            return Answer(request, response);
        };
    }

private:
    int Answer(const CHTTPRequest& request, CHTTPResponse& response)
    {
        seen.push_back({request.m_sETag.GetString(), request.m_lastModified.GetTime(), request.IsKeepRaw()});
        response.Reset();
        Utils::CDateTime modified;
        modified.Parse(lastModified.c_str());
        const bool notModified = request.m_sETag.IsEmpty()
                                     ? request.m_lastModified.IsSet() && modified.IsSet() &&
                                           modified <= request.m_lastModified
                                     : std::wstring(request.m_sETag.GetString()) == etag;
        std::wstring headers = notModified ? L"HTTP/1.1 304 Not Modified\r\n" : L"HTTP/1.1 200 OK\r\n";
        if (!etag.empty())
            headers += L"ETag: " + etag + L"\r\n";
        if (!lastModified.empty())
            headers += L"Last-Modified: " + lastModified + L"\r\n";
        response.GetHeaderInfo().Parse((headers + L"\r\n").c_str());
        if (!notModified)
            response.m_rawBody.Append(body.data(), static_cast<int32_t>(body.size()));
        return failure;
    }
};

class HTTPCachedRequestTest : public ::testing::Test {
protected:
    CacheTestFiles files;
    CHTTPCache cache{files.Path("httpcache.xml")};
    FakeServer server;
    CHTTPCache::Transfer transfer = server.Transfer();
    const CStringW url = L"http://127.0.0.1/a?x=1&y=2";

    // A cached GET for the URL into the body file (none when empty); the
    // response's text, or its raw bytes for a keep-raw request.
    std::string Get(const std::string& bodyFile, bool keepRaw = false, int* result = nullptr,
                    const CStringW& target = CStringW())
    {
        CHTTPRequest request(keepRaw, true);
        request.m_sAction = L"GET";
        if (!bodyFile.empty())
            request.m_sCacheFilePath = files.Path(bodyFile);
        CHTTPResponse response;
        const int code = cache.RequestURLCached(target.IsEmpty() ? url : target, request, response, transfer);
        if (result)
            *result = code;
        EXPECT_EQ(request.IsKeepRaw(), keepRaw);
        if (keepRaw) {
            EXPECT_TRUE(response.m_sData.IsEmpty());
            const char* data = response.m_rawBody.GetData();
            return data ? std::string(data, static_cast<size_t>(response.m_rawBody.GetLength())) : std::string();
        }
        EXPECT_EQ(response.m_rawBody.GetData(), nullptr);
        const std::wstring text = response.m_sData.GetString();
        return std::string(text.begin(), text.end());
    }

    // Whether the last request carried the cache's validators.
    bool LastWasConditional() const
    {
        const FakeServer::Seen& last = server.seen.back();
        return !last.ifNoneMatch.empty() || last.ifModifiedSince != 0;
    }
};

TEST_F(HTTPCachedRequestTest, SecondRequestIsConditionalAndServedFromTheFile)
{
    EXPECT_EQ(Get("body"), "version 1");
    EXPECT_FALSE(LastWasConditional());
    EXPECT_TRUE(server.seen.back().keepRaw);
    EXPECT_EQ(files.Read("body"), "version 1");

    // The server's 304 has no body: the text comes from the file.
    files.Write("body", "from the file");
    EXPECT_EQ(Get("body"), "from the file");
    EXPECT_EQ(server.seen.back().ifNoneMatch, L"\"v1\"");
    EXPECT_EQ(server.seen.back().ifModifiedSince, 1556704800);
    EXPECT_EQ(Get("body", true), "from the file");  // a keep-raw caller gets the bytes

    // A changed resource is fetched whole and replaces file and entry.
    server.body = "version 2";
    server.etag = L"\"v2\"";
    EXPECT_EQ(Get("body", true), "version 2");
    EXPECT_EQ(files.Read("body"), "version 2");
    EXPECT_EQ(Get("body"), "version 2");
    EXPECT_EQ(server.seen.back().ifNoneMatch, L"\"v2\"");
    EXPECT_EQ(server.seen.size(), 5u);
}

TEST_F(HTTPCachedRequestTest, MissingBodyFileLeadsToOneUnconditionalRequest)
{
    Get("body");
    ASSERT_EQ(std::remove(files.Native("body").c_str()), 0);
    int result = -5;
    EXPECT_EQ(Get("body", false, &result), "version 1");
    EXPECT_EQ(result, HTTP_ERROR_NONE);
    ASSERT_EQ(server.seen.size(), 3u);  // first, conditional 304, unconditional 200
    EXPECT_EQ(server.seen[1].ifNoneMatch, L"\"v1\"");
    EXPECT_FALSE(LastWasConditional());
    EXPECT_EQ(files.Read("body"), "version 1");

    EXPECT_EQ(Get("body"), "version 1");  // the entry is back
    EXPECT_TRUE(LastWasConditional());
    EXPECT_EQ(server.seen.size(), 4u);
}

TEST_F(HTTPCachedRequestTest, WhatA200Records)
{
    struct Case {
        const char* name;
        std::wstring etag;
        std::wstring lastModified;
        const wchar_t* expectedIfNoneMatch;  // null: the next request is unconditional
        int64_t expectedIfModifiedSince;
    };
    const Case cases[] = {
        {"ETag and Last-Modified", L"\"a\"", L"Wed, 01 May 2019 10:00:00 GMT", L"\"a\"", 1556704800},
        {"Last-Modified alone", L"", L"2019-05-01T10:00:00Z", L"", 1556704800},
        {"ETag alone", L"W/\"a\"", L"", nullptr, 0},
        {"no validator", L"", L"", nullptr, 0},
        {"Last-Modified that is no date", L"\"a\"", L"yesterday", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheTestFiles ownFiles;
        CHTTPCache own(ownFiles.Path("httpcache.xml"));
        server.etag = c.etag;
        server.lastModified = c.lastModified;
        server.seen.clear();
        for (int i = 0; i < 2; ++i) {
            CHTTPRequest request(false, true);
            request.m_sCacheFilePath = ownFiles.Path("body");
            CHTTPResponse response;
            EXPECT_EQ(own.RequestURLCached(url, request, response, transfer), HTTP_ERROR_NONE);
            EXPECT_EQ(std::wstring(response.m_sData.GetString()), L"version 1");
        }
        EXPECT_EQ(ownFiles.Read("body"), "version 1");  // the body is written in every case
        const FakeServer::Seen& second = server.seen.at(1);
        EXPECT_EQ(second.ifNoneMatch, c.expectedIfNoneMatch ? c.expectedIfNoneMatch : L"");
        EXPECT_EQ(second.ifModifiedSince, c.expectedIfModifiedSince);
        if (!c.expectedIfNoneMatch) {
            EXPECT_EQ(ownFiles.Read("httpcache.xml").find("<object>"), std::string::npos);
        }
    }
}

TEST_F(HTTPCachedRequestTest, AnswerWithoutLastModifiedDropsTheOldEntry)
{
    Get("body");
    // The resource changes and loses its Last-Modified: the file now holds
    // the new body, so the old validators must not be sent again.
    server.body = "version 2";
    server.etag = L"\"v2\"";
    server.lastModified.clear();
    EXPECT_EQ(Get("body"), "version 2");
    EXPECT_TRUE(LastWasConditional());
    server.etag = L"\"v1\"";  // even were the server to return to the old tag
    EXPECT_EQ(Get("body"), "version 2");
    EXPECT_FALSE(LastWasConditional());
    CHTTPCache reloaded(files.Path("httpcache.xml"));
    CachedObject record;
    record.localPath = files.Path("body");
    record.url = url;
    EXPECT_FALSE(reloaded.Lookup(record));
}

TEST_F(HTTPCachedRequestTest, FailedTransferOrUnwritableBodyKeepsFileAndEntry)
{
    Get("body");
    server.body = "version 2 (cut short)";
    server.etag = L"\"v2\"";
    server.failure = HTTP_ERROR_RECEIVE;
    int result = 0;
    Get("body", false, &result);
    EXPECT_EQ(result, HTTP_ERROR_RECEIVE);
    EXPECT_EQ(files.Read("body"), "version 1");
    server.failure = HTTP_ERROR_NONE;
    server.body = "version 2";
    Get("body");
    EXPECT_EQ(server.seen.back().ifNoneMatch, L"\"v1\"");

    // A body file that cannot be written records nothing.
    EXPECT_EQ(Get("missing/body"), "version 2");
    EXPECT_EQ(Get("missing/body"), "version 2");
    EXPECT_FALSE(LastWasConditional());
}

TEST_F(HTTPCachedRequestTest, KeyedByPathOrByUrl)
{
    const CStringW other = L"http://127.0.0.1/b";
    Get("body");
    // Same file, another URL: no match, and its answer takes over the entry.
    Get("body", false, nullptr, other);
    EXPECT_FALSE(LastWasConditional());
    Get("body", false, nullptr, other);
    EXPECT_TRUE(LastWasConditional());
    Get("body");
    EXPECT_FALSE(LastWasConditional());

    // Without a body file the entry is keyed by URL and a 304 has no body.
    EXPECT_EQ(Get("", false, nullptr, L"http://127.0.0.1/c"), "version 1");
    EXPECT_EQ(Get("", false, nullptr, L"http://127.0.0.1/c"), "");
    EXPECT_TRUE(LastWasConditional());
}

TEST_F(HTTPCachedRequestTest, WithoutUseCacheTheTransferRunsAsItIs)
{
    CHTTPRequest request(false, false);
    request.m_sCacheFilePath = files.Path("body");
    CHTTPResponse response;
    EXPECT_EQ(cache.RequestURLCached(url, request, response, transfer), HTTP_ERROR_NONE);
    EXPECT_FALSE(server.seen.back().keepRaw);
    EXPECT_EQ(files.Read("body"), "");
    EXPECT_EQ(files.Read("httpcache.xml"), "");
}

TEST_F(HTTPCachedRequestTest, ThreadsShareTheCache)
{
    // Each thread has its own fake server and body file; all share the index.
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            FakeServer own;
            own.body = "body " + std::to_string(t);
            const CHTTPCache::Transfer ownTransfer = own.Transfer();
            const CStringW target = TestText::Wide("http://127.0.0.1/" + std::to_string(t));
            for (int i = 0; i < kRounds; ++i) {
                CHTTPRequest request(false, true);
                request.m_sCacheFilePath = files.Path("body" + std::to_string(t));
                CHTTPResponse response;
                cache.RequestURLCached(target, request, response, ownTransfer);
                const std::wstring text = response.m_sData.GetString();
                EXPECT_EQ(std::string(text.begin(), text.end()), own.body);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    CHTTPCache reloaded(files.Path("httpcache.xml"));
    for (int t = 0; t < kThreads; ++t) {
        CachedObject record;
        record.localPath = files.Path("body" + std::to_string(t));
        record.url = TestText::Wide("http://127.0.0.1/" + std::to_string(t));
        EXPECT_TRUE(reloaded.Lookup(record)) << t;
    }
}

} // namespace
