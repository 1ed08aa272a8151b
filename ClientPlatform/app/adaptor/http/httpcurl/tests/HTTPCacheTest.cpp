#include "adaptor/http/httpcurl/HTTPCache.h"

#include "CacheTestFiles.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using Utils::CStringW;

namespace {

CachedObject Object(const wchar_t* url, const wchar_t* localPath, const wchar_t* entityTag, int64_t time)
{
    CachedObject object;
    object.url = url;
    object.localPath = localPath;
    object.entityTag = entityTag;
    object.modifiedTime = Utils::CDateTime(time);
    return object;
}

// The entry the cache finds for the object's key, or "none".
std::wstring Describe(CHTTPCache& cache, const CachedObject& key)
{
    CachedObject found = key;
    if (!cache.Lookup(found))
        return L"none";
    return std::wstring(found.url.GetString()) + L"|" + found.localPath.GetString() + L"|" +
           found.entityTag.GetString() + L"|" + std::to_wstring(found.modifiedTime.GetTime());
}

const int64_t kMay2019 = 1556704800;  // 1 May 2019, 10:00:00 UTC

} // namespace

TEST(HTTPCache, IndexFileTextAndReload)
{
    CacheTestFiles files;
    const std::vector<CachedObject> objects = {
        Object(L"http://127.0.0.1/a?x=1&y=<2>", L"", L"\"tag \"with\" quotes\"", kMay2019),
        Object(L"http://127.0.0.1/gr\u00fc\u00dfe/\u65e5", L"/tmp/caf\u00e9 & co", L"W/\"x\"", 1),
    };
    {
        CHTTPCache cache(files.Path("httpcache.xml"));
        for (const CachedObject& object : objects)
            cache.Store(object);
    }
    EXPECT_EQ(files.Read("httpcache.xml"),
              "<objects>\r\n"
              "<object>\r\n<url>http://127.0.0.1/a?x=1&amp;y=&lt;2&gt;</url>\r\n<localPath/>\r\n"
              "<entityTag>\"tag \"with\" quotes\"</entityTag>\r\n"
              "<modifiedTime>2019-05-01T10:00:00Z</modifiedTime>\r\n</object>\r\n"
              "<object>\r\n<url>http://127.0.0.1/gr\xc3\xbc\xc3\x9f" "e/\xe6\x97\xa5</url>\r\n"
              "<localPath>/tmp/caf\xc3\xa9 &amp; co</localPath>\r\n<entityTag>W/\"x\"</entityTag>\r\n"
              "<modifiedTime>1970-01-01T00:00:01Z</modifiedTime>\r\n</object>\r\n"
              "</objects>\r\n");
    struct stat info {};
    ASSERT_EQ(stat(files.Native("httpcache.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(TestFiles::NamesIn(files.Native("")), std::vector<std::string>{"httpcache.xml"}); // no temporary left

    CHTTPCache reloaded(files.Path("httpcache.xml"));
    EXPECT_EQ(Describe(reloaded, objects[0]),
              L"http://127.0.0.1/a?x=1&y=<2>||\"tag \"with\" quotes\"|" + std::to_wstring(kMay2019));
    EXPECT_EQ(Describe(reloaded, objects[1]),
              L"http://127.0.0.1/gr\u00fc\u00dfe/\u65e5|/tmp/caf\u00e9 & co|W/\"x\"|1");
}

TEST(HTTPCache, LookupStoreAndRemoveKeys)
{
    CacheTestFiles files;
    CHTTPCache cache(files.Path("httpcache.xml"));
    cache.Store(Object(L"u1", L"", L"", 0));  // no time: nothing stored
    EXPECT_EQ(Describe(cache, Object(L"u1", L"", L"", 0)), L"none");
    EXPECT_EQ(files.Read("httpcache.xml"), "");

    cache.Store(Object(L"u1", L"", L"e1", 5));
    cache.Store(Object(L"u1", L"/p", L"e2", 6));
    cache.Store(Object(L"u2", L"/q", L"e3", 7));
    EXPECT_EQ(Describe(cache, Object(L"u1", L"", L"", 0)), L"u1||e1|5");
    EXPECT_EQ(Describe(cache, Object(L"u1", L"/p", L"", 0)), L"u1|/p|e2|6");
    EXPECT_EQ(Describe(cache, Object(L"U1", L"/p", L"", 0)), L"none");  // exact, case-sensitive
    // By path the URL is not compared when storing: the entry is taken over.
    cache.Store(Object(L"u3", L"/p", L"e4", 8));
    EXPECT_EQ(Describe(cache, Object(L"u1", L"/p", L"", 0)), L"none");
    EXPECT_EQ(Describe(cache, Object(L"u3", L"/p", L"", 0)), L"u3|/p|e4|8");

    // Removal keeps the others in order and reaches the file with the next save.
    const std::string saved = files.Read("httpcache.xml");
    cache.Remove(Object(L"u3", L"/p", L"", 0));
    EXPECT_EQ(Describe(cache, Object(L"u3", L"/p", L"", 0)), L"none");
    EXPECT_EQ(files.Read("httpcache.xml"), saved);
    cache.Save();
    const std::string text = files.Read("httpcache.xml");
    EXPECT_EQ(text.find("/p"), std::string::npos);
    EXPECT_LT(text.find("e1"), text.find("e3"));
}

TEST(HTTPCache, ReadsAnyNamesAndDamagedFiles)
{
    const std::string a = "<object><url>a</url><localPath>/a</localPath><entityTag>ea</entityTag>"
                          "<modifiedTime>2019-05-01T10:00:00Z</modifiedTime></object>\r\n";
    const std::string b = "<object><url>b</url><localPath>/b</localPath><entityTag>eb</entityTag>"
                          "<modifiedTime>1970-01-01T00:00:02Z</modifiedTime></object>\r\n";
    struct Case {
        const char* name;
        std::string text;
        const wchar_t* a;  // what Lookup finds for each key
        const wchar_t* b;
    };
    const std::wstring foundA = L"a|/a|ea|" + std::to_wstring(kMay2019);
    const Case cases[] = {
        {"well formed", "<objects>\r\n" + a + b + "</objects>\r\n", foundA.c_str(), L"b|/b|eb|2"},
        {"other names, extra and missing children, HTTP date",
         "<r><x><extra>1</extra><localPath>/a</localPath><url>a</url>"
         "<modifiedTime>Wed, 01 May 2019 10:00:00 GMT</modifiedTime></x><y><url>b</url><localPath>/b</localPath></y></r>",
         L"a|/a||1556704800", L"b|/b||0"},
        {"cut short in the second object", "<objects>\r\n" + a + b.substr(0, 40), foundA.c_str(), L"none"},
        {"root end tag missing", "<objects>\r\n" + a + b, foundA.c_str(), L"b|/b|eb|2"},
        {"inner end tag missing",
         "<objects>\r\n<object><url>a</url><localPath>/a</object>\r\n" + b + "</objects>", L"none", L"b|/b|eb|2"},
        {"end tags of another name", "<objects>\r\n" + a + "<object><url>b</uri></object>\r\n</objects>",
         foundA.c_str(), L"none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheTestFiles files;
        files.Write("httpcache.xml", c.text);
        CHTTPCache cache(files.Path("httpcache.xml"));
        EXPECT_EQ(Describe(cache, Object(L"a", L"/a", L"", 0)), c.a);
        EXPECT_EQ(Describe(cache, Object(L"b", L"/b", L"", 0)), c.b);
    }
}

TEST(HTTPCache, FileWithoutElementsIsReadAgainLater)
{
    for (const char* text : {"", "not markup at all", "<!-- nothing -->"}) {
        SCOPED_TRACE(text);
        CacheTestFiles files;
        files.Write("httpcache.xml", text);
        LogCapture log;
        CHTTPCache cache(files.Path("httpcache.xml"));
        EXPECT_EQ(Describe(cache, Object(L"a", L"", L"", 0)), L"none");
        EXPECT_TRUE(log.Contains("holds no element"));
        files.Write("httpcache.xml", "<objects><object><url>a</url></object></objects>");
        EXPECT_EQ(Describe(cache, Object(L"a", L"", L"", 0)), L"a|||0");
    }
}

TEST(HTTPCache, DamagedFileIsLoggedAndReplacedByTheNextSave)
{
    CacheTestFiles files;
    files.Write("httpcache.xml", "<objects><object><url>a</url></object><object><url>b");
    LogCapture log;
    CHTTPCache cache(files.Path("httpcache.xml"));
    cache.Store(Object(L"c", L"", L"", 3));
    EXPECT_TRUE(log.Contains("is damaged"));
    EXPECT_TRUE(log.Contains("1 entries kept"));
    EXPECT_EQ(files.Read("httpcache.xml"),
              "<objects>\r\n<object>\r\n<url>a</url>\r\n<localPath/>\r\n<entityTag/>\r\n<modifiedTime/>\r\n"
              "</object>\r\n<object>\r\n<url>c</url>\r\n<localPath/>\r\n<entityTag/>\r\n"
              "<modifiedTime>1970-01-01T00:00:03Z</modifiedTime>\r\n</object>\r\n</objects>\r\n");
}

TEST(HTTPCache, FailedSaveKeepsTheEntriesInMemory)
{
    CacheTestFiles files;
    ASSERT_EQ(mkdir(files.Native("httpcache.xml").c_str(), 0700), 0);  // cannot be replaced by a file
    LogCapture log;
    CHTTPCache cache(files.Path("httpcache.xml"));
    cache.Store(Object(L"a", L"", L"e", 1));
    EXPECT_TRUE(log.Contains("not written"));
    EXPECT_EQ(Describe(cache, Object(L"a", L"", L"", 0)), L"a||e|1");
    EXPECT_EQ(TestFiles::NamesIn(files.Native("")), std::vector<std::string>{"httpcache.xml"});
}

TEST(HTTPCache, ProcessCacheLivesInTheDataFolder)
{
    CacheTestFiles files;
    const ScopedEnv home("QELTO_AGENT_HOME", files.Native("home").c_str());
    CHTTPCache::GetInstance()->Store(Object(L"a", L"", L"e", 1));
    EXPECT_NE(files.Read("home/httpcache.xml").find("<url>a</url>"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(files.Native("home").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
