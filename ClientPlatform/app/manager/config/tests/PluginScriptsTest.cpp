#include "manager/config/PluginScripts.h"

#include "ScriptFileTesting.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Config;
using Utils::CStringW;

namespace {


class PluginScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_settings.applicationData = Wide(m_dir.Path() + "/app/");
        std::filesystem::create_directories(Folder());
    }

    std::string Folder() const { return m_dir.Path() + "/app/plugins/com.qelto.endpoint"; }
    void Put(const std::string& name) { std::ofstream(Folder() + "/" + name) << "old " << name; }

    void Download(const char* list)
    {
        DownloadEcmaScripts(Wide(list), m_inUse, m_settings, m_server.Fetch());
    }

    TempDir m_dir;
    FakeFileServer m_server{m_dir.Path()};
    FakeScriptFileSettings m_settings;
    const CFileServer m_inUse{L"files.example", true, L"/cfg/"};
};

TEST_F(PluginScriptsTest, WhereEntriesAreDownloadedFrom)
{
    const struct {
        const char* entry;
        const char* server;
        bool secure;
        const char* directory;
        const char* file;
    } cases[] = {
        {"x.js", "files.example", true, "/cfg/", "x.js"},
        {"/x.js", "files.example", true, "/cfg/", "x.js"},
        {"/lib/ui/x.js", "files.example", true, "/cfg/lib/ui/", "x.js"},
        {"lib/x.js", "files.example", true, "/cfg/lib/", "x.js"},
        {"https://cdn.example:8443/lib/x.js", "cdn.example:8443", true, "/cfg/lib/", "x.js"},
        {"http://cdn.example/x.js", "cdn.example", false, "/cfg/", "x.js"},
        {"httpd.js", "files.example", true, "/cfg/", "httpd.js"},
        {"sub\\x.js", "files.example", true, "/cfg/", "sub\\x.js"},
    };
    for (const auto& c : cases) {
        CFileServer from;
        CStringW file;
        LocatePluginScript(Wide(c.entry), m_inUse, from, file);
        EXPECT_EQ(Utf8(from.server), c.server) << c.entry;
        EXPECT_EQ(from.secure, c.secure) << c.entry;
        EXPECT_EQ(Utf8(from.directory), c.directory) << c.entry;
        EXPECT_EQ(Utf8(file), c.file) << c.entry;
    }
}

TEST_F(PluginScriptsTest, PrunesThenDownloadsUpToTheLimit)
{
    m_settings.ints[Param::MaxNumberOfEcmaScripts] = 3;
    for (const char* url : {"https://files.example/cfg/a.js", "https://files.example/cfg/lib/b.js",
                            "http://cdn.example/cfg/c.js", "https://files.example/cfg/d.js",
                            "https://files.example/cfg/e.js"})
        m_server.files[url].body = std::string("script ") + url;
    Put("old.js");
    Put("e.js");
    Put("A.js");
    std::filesystem::create_directories(Folder() + "/sub");
    Put("sub/inner.js");

    LogCapture log;
    Download("a.js;/lib/b.js;missing.js,http://cdn.example/c.js;d.js;e.js;a.js");

    // The limit counts the failed download; d.js and c.js are not fetched.
    EXPECT_EQ(m_server.Urls(), (std::vector<std::string>{"https://files.example/cfg/a.js",
                                                         "https://files.example/cfg/lib/b.js",
                                                         "https://files.example/cfg/missing.js"}));
    EXPECT_TRUE(log.Contains("Unable to get the script file"));
    EXPECT_TRUE(log.Contains("Directory sub"));
    // e.js is named, so it stays; old.js and A.js are not.
    EXPECT_EQ(FilesBelow(Folder()), (std::vector<std::string>{"a.js", "b.js", "e.js", "sub/inner.js"}));
    EXPECT_EQ(ReadFileText(Folder() + "/b.js"), "script https://files.example/cfg/lib/b.js");
    EXPECT_EQ(m_server.requests[0].cacheFile, Folder() + "/a.js");

    // An empty list changes nothing; "0" allows no download but still prunes.
    Download("");
    EXPECT_EQ(FilesBelow(Folder()), (std::vector<std::string>{"a.js", "b.js", "e.js", "sub/inner.js"}));
    m_settings.ints[Param::MaxNumberOfEcmaScripts] = 0;
    m_server.requests.clear();
    Download("b.js");
    EXPECT_TRUE(m_server.requests.empty());
    EXPECT_EQ(FilesBelow(Folder()), (std::vector<std::string>{"b.js", "sub/inner.js"}));
}

TEST_F(PluginScriptsTest, FilesStayInThePluginFolder)
{
    m_settings.ints[Param::MaxNumberOfEcmaScripts] = 10;
    for (const char* url : {"https://files.example/cfg/../up.js", "https://evil.example/cfg/etc/abs.js",
                            "https://files.example/cfg/..\\..\\win.js", "https://files.example/cfg/.."})
        m_server.files[url].body = "script";
    LogCapture log;
    Download("/../up.js;https://evil.example/etc/abs.js;..\\..\\win.js;..;x/");
    EXPECT_EQ(FilesBelow(m_dir.Path() + "/app"),
              (std::vector<std::string>{"plugins/com.qelto.endpoint/abs.js", "plugins/com.qelto.endpoint/up.js",
                                        "plugins/com.qelto.endpoint/win.js"}));
    EXPECT_EQ(m_server.requests.size(), 3u);
    EXPECT_TRUE(log.Contains("Refused the file name of '..'"));
}

TEST_F(PluginScriptsTest, RemoveAndPruneKeepFolders)
{
    Put("a.js");
    Put("b.js");
    std::filesystem::create_directories(Folder() + "/sub");
    Put("sub/inner.js");
    PruneEcmaScripts(L"x/b.js;b.js", Wide(Folder()));
    EXPECT_EQ(FilesBelow(Folder()), (std::vector<std::string>{"b.js", "sub/inner.js"}));

    LogCapture log;
    RemoveScriptFiles(Wide(Folder()));
    EXPECT_EQ(FilesBelow(Folder()), (std::vector<std::string>{"sub/inner.js"}));
    EXPECT_TRUE(log.Contains("Deleting all files in ecmaScript folder"));

    // A folder that cannot be listed: nothing happens.
    RemoveScriptFiles(Wide(m_dir.Path() + "/none"));
    PruneEcmaScripts(L"a.js", CStringW());
}

} // namespace
