#include "manager/config/ConfigurationCache.h"

#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

using namespace Config;
using Utils::CStringW;

namespace {

CStringParameter Parameter(const wchar_t* name, const wchar_t* value, const wchar_t* alias = L"",
                           const wchar_t* category = L"")
{
    CStringParameter parameter;
    parameter.name = name;
    parameter.value = value;
    parameter.alias = alias;
    parameter.category = category;
    return parameter;
}

CConfigData Data(const wchar_t* version, const std::vector<CStringParameter>& parameters)
{
    CConfigData data;
    data.version = version;
    for (const CStringParameter& parameter : parameters)
        data.parameters.Add(parameter);
    return data;
}

// The names of the cached sources with, for each, its parameters as
// "name=value" texts.
std::string Describe(CConfigurationCache& cache, const std::vector<std::wstring>& names)
{
    std::wostringstream out;
    for (const std::wstring& name : names) {
        CConfigData data;
        if (cache.GetSourceData(name.c_str(), data) != 0)
            continue;
        out << name << L"(" << data.version.GetString() << L")";
        for (unsigned i = 0; i < data.parameters.GetCount(); ++i) {
            const CStringParameter& p = *data.parameters.GetAt(static_cast<int>(i));
            out << L" " << p.name.GetString() << L"=" << p.value.GetString();
        }
        out << L";";
    }
    const std::wstring text = out.str();
    return std::string(text.begin(), text.end());
}

class ConfigurationCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        const std::string folder = dir.Path() + "/";
        cache.SetCachePath(CStringW(std::wstring(folder.begin(), folder.end())));
    }

    std::string FilePath() const { return dir.Path() + "/configcache.xml"; }

    // A fresh cache loaded from the file.
    std::string Reload(const std::vector<std::wstring>& names)
    {
        CConfigurationCache loaded;
        const std::string folder = dir.Path() + "/";
        loaded.SetCachePath(CStringW(std::wstring(folder.begin(), folder.end())));
        EXPECT_EQ(0, loaded.LoadCache());
        EXPECT_FALSE(loaded.IsDirty());
        return Describe(loaded, names);
    }

    TempDir dir;
    CConfigurationCache cache;
};

const char kGolden[] =
    "<ConfigCache xmlns=\"http://www.qelto.com/endpointAPI\">\r\n"
    "<source>\r\n<name>ScriptAdaptor</name>\r\n<data>\r\n"
    "\t<version>3</version>\r\n"
    "\t<parameter>\r\n\t\t<name>SipPort</name>\r\n\t\t<value>5060</value>\r\n\t</parameter>\r\n"
    "\t<parameter>\r\n\t\t<name>Empty</name>\r\n\t\t<value></value>\r\n\t</parameter>\r\n"
    "</data>\r\n</source>\r\n"
    "<source>\r\n<name>ProfileAdaptor</name>\r\n<data>\r\n"
    "\t<version>1.0</version>\r\n"
    "</data>\r\n</source>\r\n"
    "</ConfigCache>";

TEST_F(ConfigurationCacheTest, WritesTheFileLayoutAndReadsItBack)
{
    cache.SetSourceData(L"ScriptAdaptor",
                        Data(L"3", {Parameter(L"SipPort", L"5060", L"port", L"sip"), Parameter(L"Empty", L"")}));
    cache.SetSourceData(L"ProfileAdaptor", Data(L"1.0", {}));
    EXPECT_TRUE(cache.IsDirty());
    ASSERT_EQ(0, cache.SaveCache());
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_EQ(kGolden, TestFiles::ReadFileText(FilePath()));
    EXPECT_EQ("ScriptAdaptor(3) SipPort=5060 Empty=;ProfileAdaptor(1.0);",
              Reload({L"ScriptAdaptor", L"ProfileAdaptor"}));
}

TEST_F(ConfigurationCacheTest, MarkupInTextsRoundTrips)
{
    const wchar_t* value = L"a</value>b <c> & \"d\" 'e' &amp;";
    cache.SetSourceData(L"S<&>", Data(L"v</version>", {Parameter(L"n</name>", value), Parameter(L"after", L"x")}));
    cache.SetSourceData(L"next", Data(L"2", {Parameter(L"p", L"q")}));
    ASSERT_EQ(0, cache.SaveCache());
    EXPECT_EQ(std::string::npos, TestFiles::ReadFileText(FilePath()).find("a</value>"));

    CConfigurationCache loaded;
    const std::string folder = dir.Path() + "/";
    loaded.SetCachePath(CStringW(std::wstring(folder.begin(), folder.end())));
    ASSERT_EQ(0, loaded.LoadCache());
    CConfigData data;
    ASSERT_EQ(0, loaded.GetSourceData(L"S<&>", data));
    EXPECT_EQ(data.version, L"v</version>");
    ASSERT_EQ(2u, data.parameters.GetCount());
    EXPECT_EQ(data.parameters.GetAt(0)->name, L"n</name>");
    EXPECT_EQ(data.parameters.GetAt(0)->value, value);
    EXPECT_EQ(data.parameters.GetAt(1)->value, L"x");
    EXPECT_EQ("next(2) p=q;", Describe(loaded, {L"next"}));
}

TEST_F(ConfigurationCacheTest, DamagedFilesKeepTheSourcesBeforeTheDamage)
{
    const std::string head = "<ConfigCache xmlns=\"http://www.qelto.com/endpointAPI\">\r\n"
                             "<source><name>A</name><data><version>1</version>"
                             "<parameter><name>a</name><value>1</value></parameter></data></source>\r\n";
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"whole", head + "<source><name>B</name><data><version>2</version></data></source></ConfigCache>",
         "A(1) a=1;B(2);"},
        {"second source lacks </data>",
         head + "<source><name>B</name><data><version>2</version></source></ConfigCache>", "A(1) a=1;"},
        {"missing </data> does not borrow the next source's",
         head + "<source><name>B</name><data><version>2</version></source>"
                "<source><name>C</name><data><version>3</version></data></source>",
         "A(1) a=1;"},
        {"truncated inside a value",
         head + "<source><name>B</name><data><version>2</version><parameter><name>b</name><value>ab", "A(1) a=1;"},
        {"truncated inside a tag", head + "<source><na", "A(1) a=1;"},
        {"empty-element forms",
         "<source><name>A</name><data><version/>"
         "<parameter><name>a</name><value/></parameter>"
         "<parameter><name/><value>2</value></parameter></data></source>",
         "A() a= =2;"},
        {"value without end tag ends the parameter list",
         "<source><name>A</name><data><version>1</version>"
         "<parameter><name>a</name><value>1</parameter>"
         "<parameter><name>b</name><value>2</value></parameter></data></source>"
         "<source><name>B</name><data><version>2</version></data></source>",
         "A(1);B(2);"},
        {"a longer tag is not taken for the one searched",
         "<source><name>A</name><data><version>1</version>"
         "<parameter><names>x</names><name>a</name><value>1</value></parameter></data></source>",
         "A(1) a=1;"},
        {"empty file", "", ""},
        {"no markup", "garbage & < >", ""},
    };
    for (const Case& c : cases) {
        TestFiles::WriteFileText(FilePath(), c.text);
        EXPECT_EQ(c.expected, Reload({L"A", L"B", L"C"})) << c.what;
    }
}

TEST_F(ConfigurationCacheTest, LoadedParametersHaveNoAliasOrCategory)
{
    const CConfigData full = Data(L"1", {Parameter(L"p", L"v", L"alias", L"cat")});
    cache.SetSourceData(L"S", full);
    ASSERT_EQ(0, cache.SaveCache());

    CConfigurationCache loaded;
    const std::string folder = dir.Path() + "/";
    loaded.SetCachePath(CStringW(std::wstring(folder.begin(), folder.end())));
    ASSERT_EQ(0, loaded.LoadCache());
    CConfigData data;
    ASSERT_EQ(0, loaded.GetSourceData(L"S", data));
    EXPECT_TRUE(data.parameters.GetAt(0)->alias.IsEmpty());
    EXPECT_TRUE(data.parameters.GetAt(0)->category.IsEmpty());
    EXPECT_EQ(0, loaded.SetSourceData(L"S", full));
    EXPECT_TRUE(loaded.IsDirty());
}

TEST_F(ConfigurationCacheTest, ResultCodesAndDirtyRules)
{
    CConfigData data;
    EXPECT_EQ(14, cache.GetSourceData(L"", data));
    EXPECT_EQ(8, cache.GetSourceData(L"S", data));
    EXPECT_EQ(14, cache.SetSourceData(L"", data));
    EXPECT_FALSE(cache.IsDirty());

    const CConfigData first = Data(L"1", {Parameter(L"a", L"1"), Parameter(L"b", L"2"), Parameter(L"a", L"3")});
    EXPECT_EQ(0, cache.SetSourceData(L"S", first));
    EXPECT_TRUE(cache.IsDirty());
    ASSERT_EQ(0, cache.SaveCache());

    EXPECT_EQ(0, cache.SetSourceData(L"S", first)); // identical data
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_EQ(8, cache.GetSourceData(L"s", data)); // names are case sensitive

    struct Change {
        const char* what;
        CConfigData data;
    };
    const Change changes[] = {
        {"version", Data(L"2", {Parameter(L"a", L"1"), Parameter(L"b", L"2"), Parameter(L"a", L"3")})},
        {"alias", Data(L"2", {Parameter(L"a", L"1", L"x"), Parameter(L"b", L"2"), Parameter(L"a", L"3")})},
        {"category", Data(L"2", {Parameter(L"a", L"1", L"x", L"c"), Parameter(L"b", L"2"), Parameter(L"a", L"3")})},
        {"count", Data(L"2", {Parameter(L"a", L"1", L"x", L"c")})},
    };
    for (const Change& c : changes) {
        ASSERT_EQ(0, cache.SaveCache());
        EXPECT_EQ(0, cache.SetSourceData(L"S", c.data));
        EXPECT_TRUE(cache.IsDirty()) << c.what;
        ASSERT_EQ(0, cache.GetSourceData(L"S", data));
        EXPECT_TRUE(data == c.data) << c.what;
    }

    // Removing: the first match in every source; dirty only when one went.
    cache.SetSourceData(L"S", first);
    cache.SetSourceData(L"T", Data(L"1", {Parameter(L"a", L"9")}));
    ASSERT_EQ(0, cache.SaveCache());
    cache.RemoveParameter(Parameter(L"a", L"1", L"x"));
    cache.RemoveParameterByName(L"A");
    EXPECT_FALSE(cache.IsDirty());
    cache.RemoveParameter(Parameter(L"b", L"2"));
    EXPECT_TRUE(cache.IsDirty());
    ASSERT_EQ(0, cache.SaveCache());
    cache.RemoveParameterByName(L"a");
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ("S(1) a=3;T(1);", Describe(cache, {L"S", L"T"}));

    // By text: the first parameter holding it in every source, whatever its
    // name; another text leaves the cache clean.
    cache.SetSourceData(L"S", Data(L"1", {Parameter(L"a", L"srv"), Parameter(L"b", L"srv"), Parameter(L"c", L"x")}));
    cache.SetSourceData(L"T", Data(L"1", {Parameter(L"d", L"srv")}));
    ASSERT_EQ(0, cache.SaveCache());
    cache.RemoveParameterByText(L"SRV");
    EXPECT_FALSE(cache.IsDirty());
    cache.RemoveParameterByText(L"srv");
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ("S(1) b=srv c=x;T(1);", Describe(cache, {L"S", L"T"}));

    ASSERT_EQ(0, cache.SaveCache());
    cache.ClearCache();
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ(8, cache.GetSourceData(L"S", data));
}

TEST_F(ConfigurationCacheTest, LoadWithoutFileIsNoErrorAndKeepsDirty)
{
    cache.SetSourceData(L"S", Data(L"1", {}));
    EXPECT_EQ(0, cache.LoadCache());
    EXPECT_TRUE(cache.IsDirty());
}

TEST_F(ConfigurationCacheTest, UnopenableFileFailsLoadAndSave)
{
    // A folder in place of the cache file can be neither read nor replaced.
    ASSERT_EQ(0, mkdir(FilePath().c_str(), 0700));
    cache.SetSourceData(L"S", Data(L"1", {Parameter(L"p", L"v")}));
    EXPECT_EQ(1, cache.LoadCache());
    EXPECT_EQ("S(1) p=v;", Describe(cache, {L"S"}));
    EXPECT_EQ(1, cache.SaveCache());
    EXPECT_TRUE(cache.IsDirty());
    struct stat info;
    EXPECT_NE(0, stat((FilePath() + ".tmp").c_str(), &info)); // nothing left behind
}

TEST_F(ConfigurationCacheTest, SaveIntoMissingFolderFailsAndKeepsDirty)
{
    const std::string folder = dir.Path() + "/missing/";
    cache.SetCachePath(CStringW(std::wstring(folder.begin(), folder.end())));
    cache.SetSourceData(L"S", Data(L"1", {}));
    EXPECT_EQ(1, cache.SaveCache());
    EXPECT_TRUE(cache.IsDirty());
}

TEST_F(ConfigurationCacheTest, SavedFileIsPrivateAndReplacesTheOldOne)
{
    TestFiles::WriteFileText(FilePath(), "old");
    ASSERT_EQ(0, chmod(FilePath().c_str(), 0644));

    cache.SetSourceData(L"S", Data(L"1", {}));
    ASSERT_EQ(0, cache.SaveCache());
    struct stat info;
    ASSERT_EQ(0, stat(FilePath().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_EQ("S(1);", Reload({L"S"}));
}

} // namespace
