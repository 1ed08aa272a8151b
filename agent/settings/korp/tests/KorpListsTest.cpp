#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/byid/tests/AppLog.h"
#include "agent/settings/korp/PrvAugments.h"
#include "core/base/TextConversion.h"
#include "core/data/ConfigRecords.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace W = WEQConfigurationModule;

namespace {

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

bool Logged(const std::string& line)
{
    return AppLog::Text().find(line) != std::string::npos;
}

// The bridge's lists as the passes fill them.
class FakeLists : public W::IKorpLists {
public:
    bool ReasonCodesHasCachedData() override { return reasonCodesCached; }
    void CacheReasonCodesData() override { reasonCodesCached = true; }
    void ClearReasonCodes(int) override { codes.clear(); }
    void AddReasonCode(const W::SReasonCode& code) override { codes.push_back(code); }
    void SetDefaultReasonCode(int32_t code, int type) override { defaults.emplace_back(code, type); }
    void SaveReasonCodes() override {}
    bool GreetingsHasCachedData() override { return false; }
    void CacheGreetingsData() override {}
    void ClearGreetingsModel() override { greetings.clear(); }
    void AddGreeting(const W::SGreeting& greeting) override { greetings.push_back(greeting); }
    void SaveGreetings() override {}
    int GetFileDuration(const std::string& path) override
    {
        return path.find("unknown") == std::string::npos ? 1500 : -1;
    }
    bool ScreenPopsHasCachedData() override { return false; }
    void CacheScreenPopsData() override {}
    void ClearScreenPops() override { pops.clear(); }
    void AddScreenPop(const W::SScreenPop& pop) override { pops.push_back(pop); }
    void SaveScreenPopList() override {}
    void DownloadGreetingFiles(const std::vector<Utils::CStringW>& urls) override { downloads = urls; }
    Utils::CStringW ConfigurationAddress() override { return L"https://korp.example/configurations/"; }

    bool reasonCodesCached = false;
    std::vector<W::SReasonCode> codes;
    std::vector<std::pair<int32_t, int>> defaults;
    std::vector<W::SGreeting> greetings;
    std::vector<W::SScreenPop> pops;
    std::vector<Utils::CStringW> downloads;
};

class KorpLists : public ::testing::Test {
protected:
    void SetUp() override { W::SetKorpLists(&lists); }
    void TearDown() override
    {
        W::SetKorpLists(nullptr);
        W::SetGreetingsFolder("");
    }
    FakeLists lists;
};

TEST(ParseEscapedRecords, SplitsAtUnescapedSeparators)
{
    const struct {
        const wchar_t* text;
        std::vector<W::TextRecord> records;
    } cases[] = {
        {L"name=Sales, url=a\\,b;url=d", {{{L"name", L"Sales"}, {L"url", L"a,b"}}, {{L"url", L"d"}}}},
        {L"url=a\\;b", {{{L"url", L"a;b"}}}},
        {L" URL = x ;;", {{{L"url", L"x"}}}},
        {L"k=a\\=b=c,k=last", {{{L"k", L"last"}}}},
        {L"x\\=y=1", {{{L"x\\=y", L"1"}}}},
        {L"noseparator,=empty key;", {}},
        {L"path=c:\\dir", {{{L"path", L"c:\\dir"}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::ParseEscapedRecords(c.text), c.records) << Utf8(c.text);
}

TEST_F(KorpLists, ReasonCodes)
{
    const struct {
        const wchar_t* text;
        int type;
        std::vector<std::pair<const wchar_t*, int>> codes; // code and flags
        const char* logged;
    } cases[] = {
        {L"1:Lunch,2:Break", 0, {{L"1", 4}, {L"2", 0}}, nullptr},
        {L"0:Default,5:Lunch", 1, {{L"0", 4}, {L"5", 0}}, nullptr},
        {L"3:Old,4:B,3:New", 0, {{L"3", 4}, {L"4", 0}}, nullptr},
        {L"100:Meeting,1:A", 0, {{L"1", 4}}, "Code must be less than or equal to 99 [100:Meeting]"},
        {L"100:Meeting", 2, {{L"100", 4}}, nullptr},
        {L"-1:Neg,1:A", 2, {{L"1", 4}}, "The code must be a non-negative number [-1:Neg]"},
        {L"x:Word,1:A", 2, {{L"1", 4}}, "The code must be a number [x:Word]"},
        {L"nocolon,1:A", 2, {{L"1", 4}}, "Reason code has a wrong format"},
    };
    for (const auto& c : cases) {
        W::SetReasonCodesFromString(c.text, c.type);
        ASSERT_EQ(lists.codes.size(), c.codes.size()) << Utf8(c.text);
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(lists.codes[i].value, Utils::CStringW(c.codes[i].first)) << Utf8(c.text);
            EXPECT_EQ(lists.codes[i].readOnly, c.codes[i].second) << Utf8(c.text);
            EXPECT_EQ(lists.codes[i].type, c.type);
        }
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
    }
    EXPECT_EQ(lists.codes.size(), 1u);
    EXPECT_EQ(lists.codes[0].description, L"A");
    W::SetReasonCodesFromString(L"3:Old,4:B,3:New", 0);
    EXPECT_EQ(lists.codes[0].description, L"New") << "the later description, in the first position";
    EXPECT_TRUE(lists.reasonCodesCached);

    lists.codes.clear();
    W::SetReasonCodesFromString(L"abc", 0);
    EXPECT_TRUE(lists.codes.empty());
    W::SetDefaultReasonCode(L"7", 1);
    W::SetDefaultReasonCode(L"seven", 1);
    EXPECT_EQ(lists.defaults, (std::vector<std::pair<int32_t, int>>{{7, 1}}));
    EXPECT_TRUE(Logged("Invalid reason code: seven"));
}

TEST_F(KorpLists, Greetings)
{
    TempDir folder;
    std::filesystem::create_directories(folder.Path() + "/KORP");
    for (const char* name : {"KORP/hello.lbc", "shared.lbc", "notes.wav", "unknown.lbc"})
        std::ofstream(folder.Path() + "/" + name) << "x";
    std::ofstream(folder.Path() + "/../x.lbc") << "x";
    W::SetGreetingsFolder(folder.Path());

    const struct {
        const wchar_t* text;
        bool kept;
        const char* file; // under the folder
        int autoPlay;
        const char* logged;
    } cases[] = {
        {L"description=Hi,filePath=hello.lbc,autoPlay=agent-ready", true, "/KORP/hello.lbc", 1, nullptr},
        {L"description=Shared,filePath=shared.lbc,autoPlay=SOMETIMES", true, "/shared.lbc", 0,
         "Unknown auto play value, default value will be used: SOMETIMES"},
        {L"description=Wav,filePath=notes.wav", false, nullptr, 0, "Greetings file must be a *.lbc file: "},
        {L"description=Unknown,filePath=unknown.lbc", false, nullptr, 0,
         "Unknown greeting duration. Greeting will not be added"},
        {L"description=Up,filePath=../x.lbc", false, nullptr, 0,
         "Greetings file name is not a plain file name: ../x.lbc"},
        {L"description= ,kxz= ,filePath=shared.lbc", false, nullptr, 0,
         "Greeting description or KXZ must be specified."},
        {L"kxz=5001,filePath=shared.lbc", true, "/shared.lbc", 0, nullptr},
    };
    for (const auto& c : cases) {
        lists.greetings.clear();
        W::SetGreetingsFromString(c.text);
        ASSERT_EQ(lists.greetings.size(), c.kept ? 1u : 0u) << Utf8(c.text);
        if (c.kept) {
            EXPECT_EQ(lists.greetings[0].filePath, folder.Path() + c.file);
            EXPECT_EQ(lists.greetings[0].duration, 1500);
            EXPECT_EQ(lists.greetings[0].autoPlay, c.autoPlay);
        }
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
    }
    std::filesystem::remove(folder.Path() + "/../x.lbc");
}

TEST_F(KorpLists, GreetingRulesWaitForTheirFiles)
{
    TempDir folder;
    std::filesystem::create_directories(folder.Path() + "/KORP");
    W::SetGreetingsFolder(folder.Path());
    W::SetGreetingsFilesFromString(L"hello.lbc,https://files.example/bye.lbc,,bad name.lbc");
    EXPECT_EQ(lists.downloads, (std::vector<Utils::CStringW>{L"https://korp.example/configurations/hello.lbc",
                                                             L"https://files.example/bye.lbc"}));
    W::SetGreetingsFromString(L"description=Hi,filePath=hello.lbc");
    EXPECT_TRUE(lists.greetings.empty()) << "waits for the download";

    std::ofstream(folder.Path() + "/KORP/hello.lbc") << "x";
    W::onKORPGreetingsFilesDownloaded({"hello.lbc", "bye.lbc"});
    EXPECT_TRUE(Logged("Downloaded Greetings files: hello.lbc, bye.lbc"));
    ASSERT_EQ(lists.greetings.size(), 1u);
    EXPECT_EQ(lists.greetings[0].filePath, folder.Path() + "/KORP/hello.lbc");
}

TEST_F(KorpLists, RelativeUrlsFollowTheConfigurationAddress)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* resolved;
    };
    for (const Case& c : {Case{L"ca.pem", L"https://korp.example/configurations/ca.pem"},
                          Case{L"https://files.example/ca.pem", L"https://files.example/ca.pem"},
                          Case{L"file:///certs/me.p12", L"file:///certs/me.p12"}})
        EXPECT_EQ(W::ResolveKorpUrl(c.url), c.resolved) << Utils::WideToUtf8(c.url).GetString();
    W::SetKorpLists(nullptr);
    EXPECT_EQ(W::ResolveKorpUrl(L"ca.pem"), L"ca.pem") << "no client, no address";
}

TEST_F(KorpLists, ScreenPops)
{
    W::SetScreenPopsFromString(
        L"name=Crm,url=http://crm/?q=1,trigger=incoming-answered,type=nonsense,"
        L"thirdpartyComplete=yes;name=NoUrl;url=http://k,triggerOnlyForKXZ=1;"
        L"url=http://kxz,TRIGGERONLYFORKXZ=1,kxz=77,type=InternalBrowser,trigger=OUTGOINGTRANSFER");
    ASSERT_EQ(lists.pops.size(), 2u);
    EXPECT_EQ(lists.pops[0].name, L"Crm");
    EXPECT_EQ(lists.pops[0].url, L"http://crm/?q=1");
    EXPECT_EQ(lists.pops[0].trigger, 2);
    EXPECT_EQ(lists.pops[0].type, 2) << "an unknown type keeps the default";
    EXPECT_FALSE(lists.pops[0].thirdpartyComplete);
    EXPECT_EQ(lists.pops[1].name, L"New Rule");
    EXPECT_TRUE(lists.pops[1].triggerOnlyForKXZ);
    EXPECT_EQ(lists.pops[1].kxz, L"77");
    EXPECT_EQ(lists.pops[1].type, 3);
    EXPECT_EQ(lists.pops[1].trigger, 7);
    EXPECT_TRUE(W::AreScreenPopsFromKORP());
    EXPECT_TRUE(Logged("Screen Pop 'url' parameter is missed or empty!"));
    EXPECT_TRUE(Logged("Screen Pop 'kxz'parameter is missed or empty!"));
    EXPECT_TRUE(
        Logged("Unable to apply \"thirdpartyComplete\" field for screen pop. Default value will be used instead."));
    W::ClearScreenPopsFromKORP();

    const struct {
        const wchar_t* word;
        int trigger;
        int type;
    } words[] = {{L"incoming-ringing", 1, -1},
                 {L"OutgoingConference", 8, -1},
                 {L"application", -1, 1},
                 {L"external-browser", -1, 2},
                 {L"", -1, -1}};
    for (const auto& w : words) {
        EXPECT_EQ(W::ScreenPopTriggerFromText(w.word), w.trigger) << Utf8(w.word);
        EXPECT_EQ(W::ScreenPopTypeFromText(w.word), w.type) << Utf8(w.word);
    }
}

TEST_F(KorpLists, AugmentScreenPopsAddToTheList)
{
    lists.pops.resize(1);
    lists.pops[0].name = L"Package";
    CConfigData data;
    for (const auto& [name, value] :
         {std::pair{L"OTHER", L"1"}, std::pair{L"AUGMENT_PRV_SCREENPOPS", L"name=Local,url=http://l;url="}}) {
        CStringParameter parameter;
        parameter.name = name;
        parameter.value = value;
        data.parameters.Add(parameter);
    }
    W::SetPRVAugmentSettings(data);
    ASSERT_EQ(lists.pops.size(), 2u) << "added after the list's own, the record without url dropped";
    EXPECT_EQ(lists.pops[0].name, L"Package");
    EXPECT_EQ(lists.pops[1].url, L"http://l");
    EXPECT_FALSE(W::AreScreenPopsFromKORP());
    EXPECT_TRUE(Logged("PRV Augment Parameter OTHER is not supported on Tumk "));
    EXPECT_FALSE(Logged("PRV Augment Parameter AUGMENT_PRV_SCREENPOPS is not supported"));
    EXPECT_EQ(W::FindPRVAugmentParameterId(L"augment_prv_screenpops"), -1);
}

} // namespace
