#include "manager/config/LanguageFiles.h"

#include "ScriptFileTesting.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

using namespace Config;
using Utils::CStringW;

namespace {


const char* const kServer = "https://files.example/lang/";

std::string LanguageText(const std::string& name)
{
    return "<mls><string name=\"languageName\"><value>" + name + "</value></string>"
           "<string name=\"ok\"><value>OK</value></string></mls>";
}

class LanguageFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_settings.customerData = Wide(m_dir.Path() + "/customer/");
        for (const char* name : {"Deutsch", "Dansk", "Suomi", "Norsk", "Polski", "Eesti", "English", "Englarge"})
            Serve(std::string(name) + ".xml", LanguageText(name));
        Serve("nameless.xml", "<mls><string name=\"ok\"><value>OK</value></string></mls>");
    }

    void Serve(const std::string& file, const std::string& body) { m_server.files[kServer + file].body = body; }

    // Downloads the list and gives what was published.
    std::string Download(const char* list, bool largeFont)
    {
        const CFileServer from{L"files.example", true, L"/lang/"};
        DownloadLanguageFiles(Wide(list), from, largeFont, m_settings, m_server.Fetch(), m_resources);
        return m_settings.stored[largeFont ? Param::LargeFontFile : Param::LanguagesResourceList];
    }

    std::string LangFolder() const { return m_dir.Path() + "/customer/lang"; }

    TempDir m_dir;
    FakeFileServer m_server{m_dir.Path()};
    FakeScriptFileSettings m_settings;
    Utils::CArray<CResourceInfo> m_resources;
};

TEST_F(LanguageFilesTest, ListLimitsAndNames)
{
    const std::string builtIn = "English=res://mls/Mlf_English.xml";
    struct Case {
        const char* list;
        bool largeFont;
        int32_t limit; // MaxNumberOfAdditionalLanguages; -1: not set
        std::string published;
        int requests;
    };
    const Case cases[] = {
        // Four additional languages besides the built-in one; the rest is not downloaded.
        {"Deutsch.xml;Dansk.xml,Suomi.xml;Norsk.xml;Polski.xml;Eesti.xml", false, 4,
         builtIn + ",Deutsch=lang/Deutsch.xml,Dansk=lang/Dansk.xml,Suomi=lang/Suomi.xml,Norsk=lang/Norsk.xml", 4},
        // Files that are not listed (English, Englarge, no name, missing) do not use up the room.
        {"English.xml;Englarge.xml;nameless.xml;missing.xml;Deutsch.xml;Dansk.xml", false, 1,
         builtIn + ",Deutsch=lang/Deutsch.xml", 5},
        // The large-font list accepts Englarge, never English, and takes two.
        {"English.xml;Englarge.xml;Deutsch.xml;Dansk.xml", true, 4,
         "Englarge=lang/Englarge.xml,Deutsch=lang/Deutsch.xml", 3},
        {"Deutsch.xml;Deutsch.xml;Dansk.xml", false, 10, builtIn + ",Deutsch=lang/Deutsch.xml,Dansk=lang/Dansk.xml", 2},
        {"Deutsch.xml", false, 0, builtIn, 0},
        {"Deutsch.xml", false, -1, builtIn, 0},
        {"Deutsch.xml;Dansk.xml", false, 1000, builtIn + ",Deutsch=lang/Deutsch.xml,Dansk=lang/Dansk.xml", 2},
        {"", true, 4, "", 0},
    };
    for (const Case& c : cases) {
        m_server.requests.clear();
        m_settings.stored.clear();
        m_settings.ints.clear();
        if (c.limit >= 0)
            m_settings.ints[Param::MaxNumberOfAdditionalLanguages] = c.limit;
        EXPECT_EQ(Download(c.list, c.largeFont), c.published) << c.list;
        EXPECT_EQ(static_cast<int>(m_server.requests.size()), c.requests) << c.list;
        EXPECT_EQ(m_settings.stored.size(), 1u) << c.list;
        const auto listed = std::count(c.published.begin(), c.published.end(), '=');
        EXPECT_EQ(m_resources.GetCount(), static_cast<unsigned>(listed)) << c.list;
    }
    // Unlisted files are stored all the same.
    EXPECT_EQ(ReadFileText(LangFolder() + "/English.xml"), LanguageText("English"));
    EXPECT_EQ(ReadFileText(LangFolder() + "/nameless.xml").find("languageName"), std::string::npos);
}

TEST_F(LanguageFilesTest, DisplayName)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"<a><s><value>x</value></s><s name=\"\"/><s name=\"languageName\"><value>Deutsch</value></s></a>", "Deutsch"},
        {"<a><s name=\"other\"/><s name=\"languageName\"><value>Deutsch</value></s></a>", ""},
        {"<a><s name=\"languageName\"><v>Deutsch</v></s></a>", ""},
        {"<a><s name=\"languageName\"><value>Deutsch</value></s>", ""},
        {"not xml", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(ReadLanguageDisplayName(Wide(c.text))), c.name) << c.text;
}

TEST_F(LanguageFilesTest, UnchangedFileIsServedFromTheStoredCopy)
{
    m_settings.ints[Param::MaxNumberOfAdditionalLanguages] = 4;
    const std::string expected = "English=res://mls/Mlf_English.xml,Deutsch=lang/Deutsch.xml";
    ASSERT_EQ(Download("Deutsch.xml", false), expected);
    ASSERT_EQ(Download("Deutsch.xml", false), expected);

    ASSERT_EQ(m_server.requests.size(), 2u);
    EXPECT_EQ(m_server.requests[0].cacheFile, LangFolder() + "/Deutsch.xml");
    EXPECT_EQ(m_server.requests[1].ifNoneMatch, "\"v1\"");
    EXPECT_EQ(m_server.requests[1].status, 304);

    // A changed file is transferred and replaces the stored one.
    FakeFileServer::File& file = m_server.files[std::string(kServer) + "Deutsch.xml"];
    file = {LanguageText("Deutsch (neu)"), L"\"v2\""};
    EXPECT_EQ(Download("Deutsch.xml", false), "English=res://mls/Mlf_English.xml,Deutsch (neu)=lang/Deutsch.xml");
    EXPECT_EQ(m_server.requests.back().status, 200);
    EXPECT_EQ(ReadFileText(LangFolder() + "/Deutsch.xml"), file.body);
}

TEST_F(LanguageFilesTest, FilesStayInTheLanguageFolder)
{
    m_settings.ints[Param::MaxNumberOfAdditionalLanguages] = 10;
    Serve("../../up.xml", LanguageText("Up"));
    Serve("sub\\win.xml", LanguageText("Win"));
    Serve("..", LanguageText("Dots"));
    Serve("dir/", LanguageText("Dir"));
    LogCapture log;
    EXPECT_EQ(Download("../../up.xml;sub\\win.xml;..;dir/", false),
              "English=res://mls/Mlf_English.xml,Up=lang/up.xml,Win=lang/win.xml");
    EXPECT_EQ(m_server.Urls(), (std::vector<std::string>{std::string(kServer) + "../../up.xml",
                                                         std::string(kServer) + "sub\\win.xml"}));
    EXPECT_EQ(FilesBelow(m_dir.Path()), (std::vector<std::string>{"customer/lang/up.xml", "customer/lang/win.xml",
                                                                 "httpcache.xml"}));
    EXPECT_TRUE(log.Contains("Refused the file name of '..'"));
}

TEST_F(LanguageFilesTest, FileThatIsNotStoredIsNotListed)
{
    m_settings.ints[Param::MaxNumberOfAdditionalLanguages] = 4;
    // A fetch that answers without leaving the file at the cache path.
    const CachedFileFetch fetchOnly = [](const CFileServer&, const CStringW&, const CStringW&, CStringW& text) {
        text = Wide(LanguageText("Deutsch"));
        return true;
    };
    LogCapture log;
    DownloadLanguageFiles(L"Deutsch.xml", CFileServer{}, false, m_settings, fetchOnly, m_resources);
    EXPECT_EQ(m_settings.stored[Param::LanguagesResourceList], "English=res://mls/Mlf_English.xml");
    EXPECT_TRUE(log.Contains("was downloaded but not stored"));
    EXPECT_TRUE(log.Contains("Unable to get the language file"));

    // Without a customer-data folder nothing is downloaded; the built-in language is still published.
    m_settings.customerData.Empty();
    DownloadLanguageFiles(L"Deutsch.xml", CFileServer{}, false, m_settings, m_server.Fetch(), m_resources);
    EXPECT_TRUE(m_server.requests.empty());
    EXPECT_EQ(m_settings.stored[Param::LanguagesResourceList], "English=res://mls/Mlf_English.xml");
}

} // namespace
